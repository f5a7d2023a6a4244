#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows into OUT, with the pictures, sounds, icon and patches
# of a host build (its `assets` and `windows-patches` built), and SDL2 and SDL2_mixer cross-built
# once into OUT/sdl from Debian's sources:
#   windows-build.sh HOST_BUILD OUT JOBS [CMAKE_OPTION...]
source "$(dirname "${BASH_SOURCE[0]}")/stop-on-error.sh"

host=${1:?usage: $0 HOST_BUILD OUT JOBS [CMAKE_OPTION...]}
out=${2:?usage: $0 HOST_BUILD OUT JOBS [CMAKE_OPTION...]}
jobs=${3:?usage: $0 HOST_BUILD OUT JOBS [CMAKE_OPTION...]}
shift 3
here=$(cd "$(dirname "$0")/.." && pwd)
host=$(cd "$host" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)

bash "$here/scripts/windows-sdl.sh" "$out/sdl-sources" "$out/sdl" "$jobs"
cmake -S "$here" -B "$out" -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DMW_WINDOWS_PREFIX="$out/sdl" \
  -DMW_HOST_BUILD="$host" -DMW_SDL_SOURCES="$out/sdl-sources" "$@"
cmake --build "$out" -j "$jobs"
