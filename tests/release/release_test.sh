#!/bin/sh
# The generator and the game built the Release way, as `make build` builds them (the compiler
# from the environment, GCC on Debian, no sanitizers), in a folder of their own: the generator
# writes the files whose sums are kept, and the game replays the walkthrough to its summary.
# Usage: release_test.sh SOURCE_FOLDER BUILD_FOLDER
set -u
source_folder=$1
build=$2
mkdir -p "$build"
log=$build/build.log
# The test build's compiler and flags stay out of it; this runs inside `make test`, whose job
# server is not this build's.
if ! env -u CC -u CXX -u CFLAGS -u CXXFLAGS -u LDFLAGS -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    sh -c 'cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF &&
           cmake --build "$2" -j "$3" --target marlo-and-wren assets' \
    sh "$source_folder" "$build" "${JOBS:-$(nproc)}" >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "FAIL: the Release build"
  exit 1
fi
grep '^CMAKE_CXX_COMPILER:' "$build/CMakeCache.txt"
failed=0

cmake -DGENERATOR="$build/tools/assets/mw-assets" -DFOLDER="$build/manifest-check" \
  -DMANIFEST="$source_folder/tools/assets/assets.sha256" \
  -P "$source_folder/tools/assets/manifest.cmake" ||
  { echo "FAIL: the Release generator's files against the manifest"; failed=1; }

demo=$source_folder/tests/demo/walkthrough
out=$(cd "$build" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./marlo-and-wren --window \
  --replay "$demo.demo" --replay-fast)
expected="replayed $(cat "$demo.sum")"
if [ "$out" = "$expected" ]; then
  echo "$out"
else
  echo "FAIL: the Release game replays the walkthrough to"
  echo "  $out"
  echo "where the summary kept with it is"
  echo "  $expected"
  failed=1
fi
exit $failed
