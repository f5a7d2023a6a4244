#!/usr/bin/env bash
# Puts the sources of SDL2 and SDL2_mixer, as Debian ships them, into DEST (SDL2/ and
# SDL2_mixer/), for the cross-builds. apt is given deb-src entries for the archives it already
# uses, in a sources list, package lists and cache of its own for these calls only: the machine's
# apt configuration is left as it is. A DEST already filled is kept.
source "$(dirname "${BASH_SOURCE[0]}")/stop-on-error.sh"

dest=${1:?usage: $0 DEST}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
if [[ -f "$dest/SDL2/CMakeLists.txt" && -f "$dest/SDL2_mixer/CMakeLists.txt" ]]; then
  exit 0
fi

# dpkg-source unpacks what apt-get source fetches.
if ! command -v dpkg-source >/dev/null 2>&1; then
  echo "$0: dpkg-source is missing (Debian's dpkg-dev package)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
# The same archives, suites and components as the machine's binary entries.
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Target-Of: deb' |
  sort -u | while read -r uri suite component; do
  printf 'deb-src %s %s %s\n' "$uri" "$suite" "$component"
done >"$work/sources.list"
if [[ ! -s "$work/sources.list" ]]; then
  echo "$0: apt names no archive to take the sources from" >&2
  exit 1
fi

apt_options=(
  -o "Dir::Etc::SourceList=$work/sources.list"
  -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" -qq update
(cd "$work" && apt-get "${apt_options[@]}" -qq source libsdl2 libsdl2-mixer)

# Each unpacks into a folder named after its version: moved whole to a stable name, so that a
# half-done run leaves nothing that passes for done.
for pair in "SDL2:libsdl2-[0-9]*" "SDL2_mixer:libsdl2-mixer-[0-9]*"; do
  name=${pair%%:*}
  found=$(find "$work" -maxdepth 1 -type d -name "${pair#*:}" | head -n 1)
  [[ -n "$found" ]] || { echo "$0: apt-get source gave no ${pair#*:} folder" >&2; exit 1; }
  rm -rf "${dest:?}/$name"
  mv "$found" "$dest/$name"
done
