#!/usr/bin/env bash
# Takes the README's screenshot from the real game: Level 1 a moment into play, the game in its
# 640x480 window on a bare X server of its own (Xvfb, as `make test` installs it).
# Usage: scripts/screenshot.sh [GAME [OUT.png]]   (defaults: build/marlo-and-wren, docs/screenshot.png)
source "$(dirname "${BASH_SOURCE[0]}")/stop-on-error.sh"
game=${1:-build/marlo-and-wren}
out=${2:-docs/screenshot.png}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run make build-test first" >&2; exit 1; }
done
[[ -x $game ]] || { echo "no game at $game: run make build first" >&2; exit 1; }

work=$(mktemp -d)
server=
player=
finish() {
  [[ -n $player ]] && kill "$player" 2>/dev/null && wait "$player" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -br 3>"$work/display" 2>/dev/null &
server=$!
until [[ -s $work/display ]]; do
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(head -n 1 "$work/display") SDL_AUDIODRIVER=dummy

# What the screen shows now, as one number: the mean of its pixels.
screen_mean() { import -window root ppm:- | convert - -format '%[fx:mean]' info:; }
# Waits, up to a minute, for the screen to stop being $1.
wait_change() {
  for _ in $(seq 600); do
    [[ $(screen_mean) != "$1" ]] && return 0
    sleep 0.1
  done
  echo "the screen did not change" >&2
  exit 1
}

"$game" --window >"$work/game.log" 2>&1 &
player=$!
wait_change "$(screen_mean)"   # the title
sleep 1                        # its pictures settle in
title=$(screen_mean)
xdotool key Return
wait_change "$title"           # Level 1
xdotool keydown Up
sleep 0.6
xdotool keyup Up keydown Right
sleep 0.8
xdotool keyup Right
import -window root "$out"
echo "wrote $out"
