#!/usr/bin/env bash
# Cross-builds SDL2 and SDL2_mixer for 64-bit Windows once, into PREFIX, from Debian's sources
# (fetched into SOURCES). A PREFIX already holding both is kept. SDL_mixer plays MIDI with its
# own Timidity: FluidSynth and the other codecs' libraries would be DLLs of their own, and the
# native Windows MIDI cannot be tested here.
source "$(dirname "${BASH_SOURCE[0]}")/stop-on-error.sh"

sources=${1:?usage: $0 SOURCES PREFIX [JOBS]}
prefix=${2:?usage: $0 SOURCES PREFIX [JOBS]}
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64-x86_64.cmake

[[ -f "$prefix/bin/SDL2.dll" && -f "$prefix/bin/SDL2_mixer.dll" ]] && exit 0

bash "$here/scripts/sdl-sources.sh" "$sources"
sources=$(cd "$sources" && pwd)
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
work=$prefix.build
rm -rf "$work"

# Neither the sources' folder (SDL's assertions name their files) nor the time of the link goes
# into the DLLs, so that two builds in two folders give the same bytes.
cross() {
  local name=$1
  shift
  cmake -S "$sources/$name" -B "$work/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DMW_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-D_FILE_OFFSET_BITS=64 -ffile-prefix-map=$sources=." \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp" \
    -Wno-dev "$@" >"$work/$name.log"
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log"
  cmake --install "$work/$name" >>"$work/$name.log"
}

mkdir -p "$work"
cross SDL2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
cross SDL2_mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF -DSDL2MIXER_MIDI_NATIVE=OFF \
  -DSDL2MIXER_MIDI_TIMIDITY=ON -DSDL2MIXER_WAVE=ON
rm -rf "$work"
