#!/bin/sh
# `make package` into a temporary build folder, then the .deb's fields and files, and lintian,
# desktop-file-validate and appstreamcli on it when they are installed (make test installs them).
# Then `make package` again, later, in another folder, with another umask and time zone: the two
# packages are the same bytes.
# Usage: package_test.sh SOURCE_FOLDER
set -u
source_folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tools below (lintian) leave files in the temporary folder: give them one that goes too.
mkdir "$work/tmp"
TMPDIR=$work/tmp
export TMPDIR
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# make_package FOLDER: the .deb's path in `package`. This runs inside `make test`: the outer
# make's job server is not this make's.
make_package() {
  echo "make package at $(date -u '+%H:%M:%S'), umask $(umask), TZ ${TZ:-unset}"
  if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source_folder" package PACKAGE_BUILD="$1" \
      >"$1.log" 2>&1; then
    tail -n 40 "$1.log"
    echo "FAIL: make package"
    exit 1
  fi
  set -- "$1"/marlo-and-wren_*.deb
  [ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: no single marlo-and-wren .deb in the build folder"; exit 1; }
  package=$1
}
make_package "$work/build"
deb=$package
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = marlo-and-wren ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
echo "Depends: $depends"
case "$depends" in
  *"timgm6mb-soundfont | fluid-soundfont-gm | musescore-general-soundfont"*) ;;
  *) fail "Depends lacks the soundfont" ;;
esac
# Found by dpkg-shlibdeps from the program's libraries.
for library in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0; do
  case "$depends" in *"$library "*) ;; *) fail "Depends lacks $library" ;; esac
done

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x $(basename "$deb")"; exit 1; }
for file in usr/games/marlo-and-wren \
    usr/share/games/marlo-and-wren/images/menu.bmp \
    "usr/share/games/marlo-and-wren/SOUNDS/Marlo and Wren Theme Song.mid" \
    usr/share/applications/marlo-and-wren.desktop \
    usr/share/icons/hicolor/48x48/apps/marlo-and-wren.png \
    usr/share/icons/hicolor/64x64/apps/marlo-and-wren.png \
    usr/share/icons/hicolor/128x128/apps/marlo-and-wren.png \
    usr/share/icons/hicolor/192x192/apps/marlo-and-wren.png \
    usr/share/icons/hicolor/256x256/apps/marlo-and-wren.png \
    usr/share/icons/hicolor/512x512/apps/marlo-and-wren.png \
    usr/share/man/man6/marlo-and-wren.6.gz \
    usr/share/doc/marlo-and-wren/copyright; do
  [ -f "$work/root/$file" ] || fail "the package lacks $file"
done
# Nothing in it names the folders it was built from.
named=$(grep -rlF -e "$work" -e "$source_folder" "$work/root")
[ -z "$named" ] || fail "these files name the build or the source folder: $named"
set -- "$work"/root/usr/share/metainfo/*.metainfo.xml
[ $# -eq 1 ] && [ -f "$1" ] || fail "the package holds no single metainfo file"
metainfo=$1

missing=""
if command -v lintian >/dev/null 2>&1; then
  # Informational tags are left to show; errors and warnings fail.
  lintian --fail-on error,warning --info "$deb" || fail "lintian"
else
  missing="$missing lintian"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  out=$(desktop-file-validate "$work/root/usr/share/applications/marlo-and-wren.desktop" 2>&1)
  [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  missing="$missing desktop-file-validate"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
  missing="$missing appstreamcli"
fi

# The second build starts at least a second after the first (the first takes longer), so every
# file in it has another time.
(umask 027 && TZ=Pacific/Kiritimati make_package "$work/build2" && echo "$package" >"$work/second")
[ -s "$work/second" ] || { echo "FAIL: the second make package"; exit 1; }
second=$(cat "$work/second")
if cmp -s "$deb" "$second"; then
  echo "two builds give the same package, $(sha256sum <"$deb" | cut -c1-16)"
else
  fail "two builds give different packages"
  # What differs: the members' headers, the archives' listings, the files.
  for n in 1 2; do
    mkdir "$work/diff$n"
    [ $n -eq 1 ] && d=$deb || d=$second
    ar tv "$d" >"$work/diff$n/members"
    (cd "$work/diff$n" && ar x "$d" && mkdir data && tar xf data.tar.* -C data &&
      TZ=UTC tar --full-time -tvf data.tar.* >listing && tar xf control.tar.* -C data)
  done
  diff "$work/diff1/members" "$work/diff2/members"
  diff "$work/diff1/listing" "$work/diff2/listing" | head -n 20
  diff -r "$work/diff1/data" "$work/diff2/data" | head -n 20
fi

[ $failed -eq 0 ] || exit 1
if [ -n "$missing" ]; then
  echo "not checked, not installed:$missing"
  exit 77
fi
echo "package checks passed"
