#!/usr/bin/env bash
# Started from the desktop's menu, a problem that stops the game is shown in a message box as
# well as on stderr: a bad option, and the game's pictures not found at all. Each case waits for
# the box on an X server of its own, closes it with Enter and needs the game's exit code.
# $1 is the game, $2 the leak checker's options, $3 this project's stop-on-error script.
source "$3"
export LSAN_OPTIONS="$2"
game=$1
work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 600); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "FAIL: step 'start Xvfb': no display number"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")

# The box's window, once it is mapped; empty while there is none.
box() { xwininfo -root -tree 2>/dev/null | awk '/"Marlo and Wren"/ {print $1; exit}'; }

# case NAME EXPECTED_EXIT EXPECTED_TEXT GAME ARGS...
case_() {
  local name=$1 expected=$2 text=$3
  shift 3
  GIO_LAUNCHED_DESKTOP_FILE="$work/marlo-and-wren.desktop" "$@" 2>"$work/stderr" </dev/null &
  local pid=$! window=
  for _ in $(seq 1200); do
    window=$(box)
    [[ -n $window ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: step '$name': the game ended with no message box"; cat "$work/stderr"; exit 1; }
    sleep 0.1
  done
  [[ -n $window ]] || { echo "FAIL: step '$name': no message box within two minutes"; kill "$pid"; exit 1; }
  xdotool key --window "$window" Return
  local rc=0
  wait "$pid" || rc=$?
  echo "$name: message box $window, exit code $rc, stderr: $(head -1 "$work/stderr")"
  [[ $rc -eq $expected ]] || { echo "FAIL: step '$name': exit code $rc, expected $expected"; exit 1; }
  grep -q "$text" "$work/stderr" || { echo "FAIL: step '$name': stderr does not say '$text'"; exit 1; }
  [[ -z $(box) ]] || { echo "FAIL: step '$name': the box is still there after the game ended"; exit 1; }
}

case_ "a bad option" 2 "unknown option '--bogus'" "$game" --bogus
case_ "a bad value" 2 "window-scale" "$game" --window-scale 0
# The program alone in a folder of its own has no pictures beside it.
mkdir "$work/alone"
cp "$game" "$work/alone/"
case_ "no pictures folder" 1 "pictures are missing" "$work/alone/${game##*/}" --window

# From a terminal or a script (no launcher named), stderr alone says it and no box waits.
rc=0
"$game" --bogus 2>"$work/stderr" </dev/null || rc=$?
[[ $rc -eq 2 && -z $(box) ]] || { echo "FAIL: step 'not from the menu': exit code $rc, or a box was shown"; exit 1; }
echo "not from the menu: exit code $rc, no box"
