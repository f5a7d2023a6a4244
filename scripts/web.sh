#!/usr/bin/env bash
# `make web`: the game for the browser, built with Debian's emscripten into BUILD (build-web).
# SDL2 and SDL2_mixer are built from Debian's source packages once, into BUILD/deps; emscripten's
# own cache is BUILD/emcache. The pictures, sounds and the song's patches come from the host's
# generator in HOST (build, the Release build, made here when missing; the browser tests give
# their own build-test). With `test`, the browser tests' driver is installed too.
#   scripts/web.sh BUILD JOBS HOST [test]
source "$(dirname "${BASH_SOURCE[0]}")/stop-on-error.sh"
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-web}")
jobs=${2:-2}
host=${3:-build}

bash scripts/setup.sh web
# emcc runs its JavaScript parts on node, which finds Debian's acorn only here.
export NODE_PATH=/usr/share/nodejs
# Debian's cache holds emscripten's system libraries, built, where only root may write. emcc is
# pointed at a tree of links to it in the build folder, so that whatever it writes there (its lock,
# to begin with) stays inside; made again for another version of emscripten.
export EM_CACHE=$build/emcache
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
if [[ ! -f $EM_CACHE/debian-version.txt || $(cat "$EM_CACHE/debian-version.txt") != "$emscripten_version" ]]; then
  mkdir -p "$build"
  rm -rf "$EM_CACHE"
  cp -rs /usr/share/emscripten/cache/. "$EM_CACHE"
  rm -f "$EM_CACHE/cache.lock"
  echo "$emscripten_version" > "$EM_CACHE/debian-version.txt"
fi

# SDL2 and SDL2_mixer: only what the game uses (the mixer: WAVE and Timidity's MIDI), static, and
# without threads, which a page has only with shared memory that plain hosting does not give.
deps=$build/deps
prefix=$deps/prefix
sdl_flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix")
sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF)
mixer_flags=(-DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_MIDI_FLUIDSYNTH=OFF
  -DSDL2MIXER_MIDI_TIMIDITY=ON -DSDL2MIXER_WAVE=ON)
wanted="$(emcc --version | sed -n 1p) ${sdl_flags[*]} ${sdl2_flags[*]} ${mixer_flags[*]}"
if [[ ! -f $deps/built.txt || $(cat "$deps/built.txt") != "$wanted" ]]; then
  rm -rf "$deps"
  mkdir -p "$deps"
  bash scripts/sdl-sources.sh "$deps/sources"
  echo "Building SDL2 for the browser (a few minutes, once)"
  emcmake cmake -S "$deps/sources/SDL2" -B "$deps/sdl2" "${sdl_flags[@]}" "${sdl2_flags[@]}" \
    > "$deps/sdl2-configure.log"
  cmake --build "$deps/sdl2" -j "$jobs" > "$deps/sdl2-build.log"
  cmake --install "$deps/sdl2" > /dev/null
  echo "Building SDL2_mixer for the browser"
  emcmake cmake -S "$deps/sources/SDL2_mixer" -B "$deps/mixer" "${sdl_flags[@]}" "${mixer_flags[@]}" \
    > "$deps/mixer-configure.log"
  cmake --build "$deps/mixer" -j "$jobs" > "$deps/mixer-build.log"
  cmake --install "$deps/mixer" > /dev/null
  echo "$wanted" > "$deps/built.txt"
fi

if [[ ! -f $host/CMakeCache.txt ]]; then
  cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF > /dev/null
fi
cmake --build "$host" -j "$jobs" --target assets windows-patches
host=$(realpath "$host")

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF \
  -DMW_WEB_PREFIX="$prefix" -DMW_WEB_ASSETS="$host" \
  -DMW_WEB_PATCHES="$host/windows-patches/timidity"
cmake --build "$build" -j "$jobs"

if [[ ${4:-} == test ]]; then
  # The browser tests' driver, at the version the lock file pins.
  driver=$build/driver
  if ! cmp -s tests/web/package-lock.json "$driver/installed.json"; then
    rm -rf "$driver"
    mkdir -p "$driver"
    cp tests/web/package.json tests/web/package-lock.json "$driver/"
    (cd "$driver" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    cp tests/web/package-lock.json "$driver/installed.json"
  fi
fi
