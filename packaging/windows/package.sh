#!/usr/bin/env bash
# Lays the game out from the Windows build's install, strips its exe and DLLs (their debug
# information kept in OUT/debug, for crash reports), and writes the zip and the installer into
# OUT. Two runs over one build give the same zip, byte for byte: its members are sorted, and
# their times are the commit's (SOURCE_DATE_EPOCH when set).
#   package.sh BUILD OUT VERSION SOURCE ICON
set -euo pipefail

build=${1:?usage: $0 BUILD OUT VERSION SOURCE ICON}
out=${2:?} version=${3:?} source=${4:?} icon=$(realpath "${5:?}")
package=marlo-and-wren-$version
stage=$out/stage/$package
objcopy=x86_64-w64-mingw32-objcopy

# objcopy writes this time into the files it makes, in place of the time it ran.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null ||
  stat -c %Y "$source/CMakeLists.txt")}

rm -rf "$out/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
mkdir -p "$out/debug"
for binary in marlo-and-wren.exe SDL2.dll SDL2_mixer.dll; do
  "$objcopy" --only-keep-debug "$stage/$binary" "$out/debug/$binary.debug"
  "$objcopy" --strip-all "$stage/$binary"
done

chmod -R u=rwX,go=rX "$out/stage"
find "$out/stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zip=$out/$package-win64.zip
rm -f "$zip"
# zip keeps local times: in UTC they are the same on every machine.
(cd "$out/stage" && find "$package" | LC_ALL=C sort | TZ=UTC zip -qX9 -@ "$zip")

# The installer's side picture: the lake of Level 1 under its sun, with the game's icon.
wizard=$out/stage/wizard.bmp
convert "$build/images/l1.bmp" -crop 250x480+390+0 +repage -resize '164x314!' \
  \( "$icon[4]" -resize 128x128 \) -gravity center -geometry +0-30 -composite \
  -type TrueColor "BMP3:$wizard"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DICON="$icon" -DWIZARD="$wizard" \
  -DOUTFILE="$out/$package-setup.exe" "$source/packaging/windows/installer.nsi"
