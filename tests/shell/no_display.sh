#!/bin/sh
# Runs the game with no display at all: it must say why in one line on stderr and fail.
# A login session has a runtime folder; without one the Wayland library adds its own complaint.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" "$1" 2>&1 >/dev/null)
rc=$?
printf 'exit code %s, stderr:\n%s\n' "$rc" "$err"
[ "$rc" -ne 0 ] || { echo "expected a failure exit code"; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "expected one line on stderr"; exit 1; }
printf '%s\n' "$err" | grep -q 'no display: DISPLAY is not set' || { echo "expected the reason"; exit 1; }
