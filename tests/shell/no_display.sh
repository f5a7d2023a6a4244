#!/bin/sh
# Runs the game with no display at all, and with one that no X server answers, on a machine with
# no desktop login (no runtime folder): each time it must say why in one line on stderr and fail.
# $1 is the game, $2 the leak checker's options.
export LSAN_OPTIONS="$2"
# Neither the player's settings nor what their game remembers.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state"
check() {
  expected=$1
  shift
  err=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" 2>&1 >/dev/null)
  rc=$?
  printf '%s: exit code %s, stderr:\n%s\n' "$*" "$rc" "$err"
  [ "$rc" -eq 1 ] || { echo "FAIL: $*: expected exit code 1"; exit 1; }
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "FAIL: $*: expected one line on stderr"; exit 1; }
  printf '%s\n' "$err" | grep -q "$expected" || { echo "FAIL: $*: expected '$expected'"; exit 1; }
}
check 'no display: DISPLAY is not set' env -u DISPLAY "$1"
number=59
while [ -e /tmp/.X11-unix/X$number ]; do number=$((number + 1)); done
check "no X server answers at :$number" env DISPLAY=:$number "$1"
