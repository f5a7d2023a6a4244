#!/usr/bin/env bash
# Installs the Debian packages the game (and, for `test`, its tests) need, when any is missing.
source "$(dirname "${BASH_SOURCE[0]}")/stop-on-error.sh"

# `run` is what building and playing need; `package` adds what building the Debian package
# needs, `windows` what the Windows build needs, `web` what the browser build needs; `test` adds
# the tests' tools (the default).
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libx11-dev libtomlplusplus-dev patch timgm6mb-soundfont
  libcairo2-dev libfontconfig-dev fonts-dejavu-core espeak-ng
)
package_packages=(file)
# The Windows build: the cross-compiler, SDL's sources (dpkg-dev unpacks them), the song's
# patches, the zip and the installer (with its side picture); Wine runs it in the tests.
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev freepats nsis zip imagemagick
  wine wine64
)
# The browser build: dpkg-dev unpacks SDL's sources; Chromium is for the browser tests.
web_packages=(emscripten nodejs dpkg-dev freepats chromium)
# Debian's nodejs leaves npm to a package of its own, which other builds of nodejs bring along.
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
test_packages=(
  clang libclang-rt-dev clang-format clang-tidy libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-xserver-utils imagemagick libgl1-mesa-dri sox unzip icoutils openbox
  lintian desktop-file-utils appstream
)
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${run_packages[@]}" "${windows_packages[@]}") ;;
  web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|package|windows|web|test]" >&2; exit 2 ;;
esac

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
else
  missing=("${packages[@]}")
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "This system has no apt-get. Install these packages (Debian names) by hand, then run make again:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "Installing packages needs root or sudo: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
