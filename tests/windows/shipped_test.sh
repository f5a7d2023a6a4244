#!/usr/bin/env bash
# What the Windows zip ships, read back from its files (no Wine needed): the exe's manifest,
# binaries without debug sections and their debug information beside the build, text files with
# CRLF line ends, and a zip that packing the same build again gives byte for byte.
#   shipped_test.sh WINDOWS_BUILD SOURCE VERSION ICON
set -euo pipefail

build=$(cd "${1:?usage: $0 WINDOWS_BUILD SOURCE VERSION ICON}" && pwd)
source=${2:?} version=${3:?} icon=${4:?}
package=marlo-and-wren-$version
zip=$build/$package-win64.zip
binaries=(marlo-and-wren.exe SDL2.dll SDL2_mixer.dll)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

unzip -q "$zip" -d "$tmp/zip"
game=$tmp/zip/$package

# The manifest, as Windows reads it: resource 1 of type 24.
manifest=$(wrestool -x --raw -t 24 -n 1 "$game/marlo-and-wren.exe") || fail "the exe has no manifest"
for wanted in '<dpiAwareness[^>]*>PerMonitorV2' '<dpiAware[^>]*>true/pm' \
  'level="asInvoker"' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '35138b9a-5d96-4fbd-8e2d-a2440225f93a' '4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38' \
  '1f676c76-80e1-4239-95bb-83d0f6d0da78' '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a'; do
  grep -q "$wanted" <<<"$manifest" || fail "the manifest lacks $wanted"
done
echo "the manifest: per-monitor v2, Windows 7 to 11, common controls 6, asInvoker"

# The time every member of the zip carries, in seconds.
times=$(TZ=UTC zipinfo -T "$zip" | grep -o ' [0-9]\{8\}\.[0-9]\{6\} ' | tr -d ' ' | sort -u)
[[ $(wc -l <<<"$times") == 1 ]] || fail "the zip's members have times $(echo $times)"
zip_time=$(date -u -d "${times:0:8} ${times:9:2}:${times:11:2}:${times:13:2}" +%s)

# No debug sections (nor symbols) in what ships, and the zip's time in the place of the time it was made; the
# debug information is beside the build, where it still tells a crash's address its source line.
for binary in "${binaries[@]}"; do
  sections=$(x86_64-w64-mingw32-objdump -h "$game/$binary" | awk '$2 ~ /^\.debug/ {print $2}')
  [[ -z "$sections" ]] || fail "$binary ships $(echo $sections)"
  stamp=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$game/$binary" | awk -F'\t+' '$1 == "Time/Date" {print $2}')
  # zip's times go by two seconds.
  ((($(date -u -d "$stamp" +%s) - zip_time) / 2 == 0)) ||
    fail "$binary carries the time it was made, $stamp, not the zip's $times"
  debug=$build/debug/$binary.debug
  x86_64-w64-mingw32-objdump -h "$debug" | grep -q '\.debug_info' ||
    fail "no debug information in $debug"
done
debug=$build/debug/marlo-and-wren.exe.debug
address=$(x86_64-w64-mingw32-nm "$debug" | awk '$3 == "_Z10shell_mainiPPc" {print $1}')
[[ -n "$address" ]] || fail "$debug has no shell_main"
where=$(x86_64-w64-mingw32-addr2line -e "$debug" "0x$address")
[[ "$where" == */shell/shell.cpp:* ]] || fail "shell_main's address gives $where"
echo "shipped without debug sections; shell_main is $where in the debug file"

# Text a player opens in Notepad: CRLF on every line.
for file in "$game/README.txt" "$game"/licenses/*.txt; do
  text=${file#"$game"/}
  lines=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file" || true)
  ((lines > 0 && crlf == lines)) || fail "$text: $crlf of $lines lines end in CRLF"
done
[[ -f "$game/licenses/SDL2.txt" && -f "$game/licenses/GPL-2.txt" ]] || fail "licences are missing"
echo "README.txt and $(ls "$game/licenses" | wc -l) licences end their lines in CRLF"

# Names in order, and the same bytes when packed again.
names=$(zipinfo -1 "$zip")
[[ "$names" == "$(LC_ALL=C sort <<<"$names")" ]] || fail "the zip's members are not sorted"
bash "$source/packaging/windows/package.sh" "$build" "$tmp/again" "$version" "$source" "$icon"
cmp "$zip" "$tmp/again/$package-win64.zip" || fail "packed again, the zip differs"
echo "the zip: members at $times, sorted, the same bytes when packed again"
echo "windows shipped: passed"
