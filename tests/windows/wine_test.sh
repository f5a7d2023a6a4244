#!/usr/bin/env bash
# The Windows build under Wine, each part in a Wine prefix and (where a window is needed) an X
# server of its own inside a temporary folder:
#   wine_test.sh PART WINDOWS_BUILD DEMO_FOLDER
# with PART one of unit, walkthrough, window, folders, problems, user-zoe, user-sarka, installer,
# installer-pages.
# unit runs the cross-built tests; the others take the game from the zip or the installer.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/stop-on-error.sh"

part=${1:?usage: $0 PART WINDOWS_BUILD DEMO_FOLDER}
build=$(cd "${2:?}" && pwd)
demos=$(cd "${3:?}" && pwd)
# Meaningless under Wine: a count of /proc/self/fd, and folders of symbolic links. The held
# song's test waits for 0.6 s of a sustained note, which freepats' square lead does not hold.
skipped='^(Bitmap\.EveryLoadClosesItsFile|MissingFileTest\..*|OutputTest\.AHeldSongWaitsAndGoesOnWhereItStopped)$'
# What the exe may import besides SDL's two DLLs: Windows' own.
system_dlls='^(KERNEL32|USER32|WINMM|msvcrt|ADVAPI32|GDI32|SHELL32|ole32|OLEAUT32)\.dll$'
frame_ms=30

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
tmp=$(mktemp -d)
xvfb=
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
# Players whose user names hold letters outside ASCII, in and outside the code page.
case "$part" in
  user-zoe) export USER=Zoë ;;
  user-sarka) export USER=Šárka ;;
esac
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

start_x() {
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  until [[ -s "$tmp/display" ]]; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
  done
  export DISPLAY=:$(head -n 1 "$tmp/display")
}

# The zip unpacked into FOLDER (a temporary one by default); game is the exe in it.
unzip_game() {
  local into=${1:-$tmp/zip}
  mkdir -p "$into"
  unzip -q "$build"/marlo-and-wren-*-win64.zip -d "$into"
  game=$(echo "$into"/marlo-and-wren-*/marlo-and-wren.exe)
}

# The RMS amplitude of seconds 1 to 4 of the disk audio driver's file, once it holds them (waited
# for up to two minutes).
song_rms() {
  local audio=$1 pid=$2 bytes_per_second=$((44100 * 2 * 2)) waits=0
  until (($(stat -c %s "$audio" 2>/dev/null || echo 0) >= 4 * bytes_per_second)); do
    kill -0 "$pid" 2>/dev/null || fail "the game ended on the title"
    ((++waits < 1200)) || fail "no four seconds of sound in $audio"
    sleep 0.1
  done
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$audio" -n trim 1 3 stat 2>&1 |
    sed -n 's/^RMS *amplitude: *//p'
}

# Every line of the file ends in CRLF.
crlf_lines() {
  local lines crlf
  lines=$(tr -cd '\n' <"$1" | wc -c)
  crlf=$(grep -c $'\r$' "$1" || true)
  ((lines > 0 && crlf == lines)) || fail "$1: $crlf of $lines lines end in CRLF"
}

# The share of pixels (in thousandths) of a screenshot's area that match a picture's, within the
# rounding of the game's 16-bit surface.
matching() {
  local shot=$1 picture=$2 area=$3 total differ
  total=$(($(echo "$area" | sed 's/x/ * /; s/+.*//')))
  differ=$(compare -metric AE -fuzz 3% -extract "$area" "$shot" "$picture" null: 2>&1 || true)
  echo $((1000 - ${differ%%.*} * 1000 / total))
}

# Waits (up to a minute) for the window's screenshot to match the picture in the area.
wait_for_picture() {
  local window=$1 picture=$2 area=$3 shot=$4 share=0
  for _ in $(seq 600); do
    import -window "$window" "$shot" 2>/dev/null && share=$(matching "$shot" "$picture" "$area")
    ((share >= 900)) && return 0
    sleep 0.1
  done
  fail "$shot matches $(basename "$picture") in only $share of 1000 pixels"
}

# The id of the first window whose name matches, once there is one (waited for up to two
# minutes). xdotool's search fails when a window it looks at goes away meanwhile (the installer's,
# as it ends): it is asked again.
wait_for_window() {
  local id
  for _ in $(seq 1200); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1) || true
    [[ -n "$id" ]] && echo "$id" && return 0
    sleep 0.1
  done
  fail "no window named $1"
}

# Waits (up to a minute) for the window to be of the size WxH.
wait_for_size() {
  local window=$1 size=$2 now=
  for _ in $(seq 600); do
    now=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    [[ "$now" == "$size" ]] && return 0
    sleep 0.1
  done
  fail "the window is $now, not $size"
}

expected_line="replayed $(cat "$demos/walkthrough.sum")"
replay_line() {
  local exe=$1
  shift
  SDL_AUDIODRIVER=dummy "$wine" "$exe" --window --replay "$(windows_path "$demos/walkthrough.demo")" "$@" \
    2>"$tmp/replay.err" | tr -d '\r' | tail -n 1
}

# Waits (up to a minute) for the screen to show another page than the last one, drawn whole (two
# screenshots alike), and keeps it as NAME.png.
next_page() {
  local name=$1 shot=$tmp/shot.png
  for _ in $(seq 600); do
    import -window root "$shot"
    if [[ $(compare -metric AE "$shot" "$tmp/page.png" null: 2>&1) != 0 ]]; then
      sleep 0.2
      import -window root "$tmp/again.png"
      if [[ $(compare -metric AE "$shot" "$tmp/again.png" null: 2>&1) == 0 ]]; then
        cp "$shot" "$tmp/page.png"
        cp "$shot" "$shots/$name.png"
        return 0
      fi
    fi
    sleep 0.1
  done
  fail "the installer did not go on to its page $name"
}

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The values of the game's Add/Remove Programs entry, one "name=value" a line in UTF-8 (reg
# query writes in the console's code page, reg export in UTF-16).
entry_values() {
  "$wine" reg export "$uninstall_key\marlo-and-wren" "$(windows_path "$tmp/entry.reg")" /y >/dev/null
  iconv -f UTF-16 -t UTF-8 "$tmp/entry.reg" | tr -d '\r' |
    sed -n 's/^"\([A-Za-z]*\)"=\(dword:\)\?"\?\(.*\)"\?$/\1=\3/p' | sed 's/"$//; s/\\\\/\\/g'
}
# Exactly one entry for the game, for the copy in the folder.
check_entry() {
  local folder=$1 values wanted
  values=$(entry_values)
  for wanted in "DisplayName=Marlo and Wren" "DisplayVersion=$version" \
    "DisplayIcon=$folder\marlo-and-wren.exe,0" \
    "Publisher=The Marlo and Wren developers" "InstallLocation=$folder" \
    "NoModify=00000001" "NoRepair=00000001"; do
    grep -qxF "$wanted" <<<"$values" || fail "the entry has no $wanted: $values"
  done
  ((16#$(sed -n 's/^EstimatedSize=//p' <<<"$values") > 1000)) || fail "the entry has no size: $values"
  "$wine" reg export "$uninstall_key" "$(windows_path "$tmp/all.reg")" /y >/dev/null
  local entries
  entries=$(iconv -f UTF-16 -t UTF-8 "$tmp/all.reg" | grep -c '^"DisplayName"="Marlo and Wren"' || true)
  ((entries == 1)) || fail "$entries entries in Add/Remove Programs"
}

case "$part" in
  unit)
    cd "$build"
    # Under a full test run, Wine has been seen to end a test's process at once with no output
    # (one test in 459, never again in repeated runs): a second try tells that from a real
    # failure, which the scripted tests repeat exactly.
    ctest --output-on-failure -j 4 --timeout 300 --repeat until-pass:2 -E "$skipped"
    ;;

  walkthrough)
    mkdir -p "$build/screenshots"
    unzip_game
    for f in SDL2.dll SDL2_mixer.dll README.txt images/menu.bmp SOUNDS timidity/timidity.cfg \
      licenses/SDL2.txt licenses/freepats.txt licenses/GPL-2.txt; do
      [[ -e "$(dirname "$game")/$f" ]] || fail "the zip has no $f"
    done
    x86_64-w64-mingw32-objdump -p "$game" | sed -n 's/^\s*DLL Name: //p' | while read -r dll; do
      [[ "$dll" == SDL2.dll || "$dll" == SDL2_mixer.dll || "$dll" =~ $system_dlls ]] ||
        fail "the exe needs $dll"
    done
    start_x
    # From another folder than the game's, at the recorded pace.
    cd "$tmp"
    started=$(date +%s%N)
    line=$(replay_line "$game")
    elapsed_ms=$((($(date +%s%N) - started) / 1000000))
    printf 'Linux:   %s\nWindows: %s\n' "$expected_line" "$line"
    [[ "$line" == "$expected_line" ]] || fail "the lines differ: $(cat "$tmp/replay.err")"
    frames=$(echo "$line" | awk '{print $2}')
    least_ms=$((frames * frame_ms * 95 / 100))
    echo "the replay of $frames frames took $elapsed_ms ms (at least $least_ms expected)"
    ((elapsed_ms >= least_ms)) || fail "the replay ran too fast"
    # A problem that stops the game goes to stderr and to the log.
    if "$wine" "$game" --replay 'C:\no-such.demo' >/dev/null 2>"$tmp/fatal.err"; then
      fail "a missing demo did not stop the game"
    fi
    log=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/marlo-and-wren/marlo-and-wren.log')
    grep -q 'no-such.demo' "$tmp/fatal.err" || fail "stderr does not name the missing demo"
    grep -q 'no-such.demo' "$log" || fail "the log does not name the missing demo"
    # Started as Explorer starts it, with nowhere to print: a message box, and the log.
    rm "$log"
    "$wine" start /unix "$game" --replay 'C:\other.demo'
    box=$(xdotool search --sync --name '^Marlo and Wren$' | head -n 1)
    import -window root "$build/screenshots/message-box.png"
    for _ in $(seq 300); do grep -q 'other.demo' "$log" 2>/dev/null && break; sleep 0.1; done
    grep -q 'other.demo' "$log" || fail "the log of a game with nowhere to print is empty"
    xdotool windowfocus --sync "$box" key Return
    "$wineserver" -w
    ;;

  window)
    unzip_game
    start_x
    shots=$build/screenshots
    mkdir -p "$shots"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" "$wine" "$game" --window \
      >"$tmp/game.out" 2>&1 &
    game_pid=$!
    window=$(xdotool search --sync --name '^Marlo and Wren$' | head -n 1)
    images=$(dirname "$game")/images
    wait_for_picture "$window" "$images/menu.bmp" 640x480+0+0 "$shots/title.png"
    # The song starts a second into the title; three seconds of it are well above silence.
    rms=$(song_rms "$tmp/audio.raw" "$game_pid")
    echo "the title's song: RMS amplitude $rms"
    awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || fail "the song is not heard (RMS $rms)"
    # Alt+Enter switches to full screen and back, as F11 does, and starts no game.
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for_size "$window" 1024x768
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for_size "$window" 640x480
    wait_for_picture "$window" "$images/menu.bmp" 640x480+0+0 "$shots/title-again.png"
    xdotool windowfocus --sync "$window" key Return
    wait_for_picture "$window" "$images/l1.bmp" 640x140+0+280 "$shots/level1.png"
    # A close request, as Windows sends it (WM_CLOSE), ends the game with 0.
    "$wine" taskkill /im marlo-and-wren.exe >/dev/null
    status=0
    wait "$game_pid" || status=$?
    ((status == 0)) || fail "the game ended with $status after a close request: $(cat "$tmp/game.out")"
    ;;

  folders)
    # Unpacked where players unpack it, and started as Explorer starts it (no console): the title,
    # the song, and a log that names the folder letter for letter. A sound taken out of each copy
    # has the log name its path.
    start_x
    shots=$build/screenshots
    mkdir -p "$shots"
    log=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local)/marlo-and-wren/marlo-and-wren.log
    n=0
    for folder in 'Spiele für Zoë' 'Łódź ゲーム' 'Games'; do
      n=$((n + 1))
      unzip_game "$WINEPREFIX/drive_c/Spiele/$folder"
      rm "$(dirname "$game")/SOUNDS/beatL1.wav"
      rm -f "$tmp/audio.raw"
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$tmp/audio.raw")" "$wine" start /unix "$game" --window
      window=$(wait_for_window '^Marlo and Wren$')
      # The game of this prefix, not another test's.
      game_pid=
      for pid in $(pgrep -f 'marlo-and-wren\.exe'); do
        if grep -qzx "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null; then game_pid=$pid; fi
      done
      [[ -n "$game_pid" ]] || fail "no game running in $folder"
      wait_for_picture "$window" "$(dirname "$game")/images/menu.bmp" 640x480+0+0 "$shots/folder-$n.png"
      rms=$(song_rms "$tmp/audio.raw" "$game_pid")
      echo "$folder: the title's song at RMS amplitude $rms"
      awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || fail "$folder: the song is not heard (RMS $rms)"
      "$wine" taskkill /im marlo-and-wren.exe >/dev/null
      "$wineserver" -w
      grep -qF "C:\\Spiele\\$folder\\marlo-and-wren-" "$log" || fail "$folder: the log does not name it: $(cat "$log")"
      if grep -q '?' "$log"; then fail "$folder: the log has a ? for a letter: $(cat "$log")"; fi
      crlf_lines "$log"
    done
    ;;

  problems)
    # Started without a console, a problem that stops the game is a message box, and the exit
    # code says it failed: a bad option, and a copy of the game without its pictures.
    start_x
    shots=$build/screenshots
    mkdir -p "$shots"
    unzip_game
    log_folder=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local)/marlo-and-wren
    # A second copy, started while the first plays, writes a log of its own.
    "$wine" "$game" --window --speed 55 >/dev/null 2>&1 &
    first=$!
    window=$(wait_for_window '^Marlo and Wren$')
    if "$wine" "$game" --replay 'C:\no-such.demo' >/dev/null 2>&1; then fail "a missing demo did not stop the game"; fi
    grep -q "'--speed' takes" "$log_folder/marlo-and-wren.log" || fail "the first copy's log was emptied"
    grep -q 'no-such.demo' "$log_folder/marlo-and-wren-2.log" || fail "the second copy has no log of its own"
    "$wine" taskkill /im marlo-and-wren.exe >/dev/null
    wait "$first" || fail "the first copy did not end with 0"
    "$wineserver" -w
    cp -r "$(dirname "$game")" "$tmp/no-pictures"
    rm -r "$tmp/no-pictures/images"
    n=0
    for started in "$game --bogus" "$game --window-scale 0" "$tmp/no-pictures/marlo-and-wren.exe"; do
      n=$((n + 1))
      read -r exe option <<<"$started"
      rm -f "$log_folder/marlo-and-wren.log"
      # shellcheck disable=SC2086 # no option for the last
      "$wine" start /wait /unix "$exe" $option &
      starter=$!
      box=$(wait_for_window '^Marlo and Wren$')
      import -window root "$shots/problem-$n.png"
      xdotool windowfocus --sync "$box" key Return
      status=0
      wait "$starter" || status=$?
      echo "${started##*/}: a message box, and exit code $status"
      ((status != 0)) || fail "${started##*/} ended with 0"
    done
    grep -q "pictures are missing" "$log_folder/marlo-and-wren.log" ||
      fail "the log does not say the pictures are missing: $(cat "$log_folder/marlo-and-wren.log")"
    ;;

  user-*)
    # A player whose user name has letters outside ASCII: the settings written, changed and read
    # back, never written over; what the game remembers kept through the session's end and read
    # back at the next start; no folder made under a garbled name.
    users=$WINEPREFIX/drive_c/users
    [[ -d "$users/$USER" ]] || fail "Wine made no profile for $USER: $(ls "$users")"
    unzip_game
    profile="C:\\users\\$USER"
    settings=$users/$USER/AppData/Roaming/marlo-and-wren/settings.toml
    said=$("$wine" "$game" --write-settings | tr -d '\r')
    [[ "$said" == "marlo-and-wren: wrote $profile\\AppData\\Roaming\\marlo-and-wren"[/\\]settings.toml ]] ||
      fail "--write-settings said: $said"
    [[ -f "$settings" ]] || fail "no $settings"
    crlf_lines "$settings"
    sed -i 's/^fullscreen = \["F11"\]/fullscreen = ["F9"]/' "$settings"
    cp "$settings" "$tmp/changed.toml"
    "$wine" "$game" --keys | tr -d '\r' | grep -q '^fullscreen: \["F9"\]$' ||
      fail "the changed settings are not read back"
    if "$wine" "$game" --write-settings >/dev/null 2>"$tmp/err"; then fail "--write-settings wrote over the file"; fi
    grep -q "there already" "$tmp/err" || fail "--write-settings said: $(cat "$tmp/err")"
    cmp -s "$settings" "$tmp/changed.toml" || fail "--write-settings changed the file"
    "$wine" "$game" --write-settings --settings "$profile\\Spiele für $USER\\settings.toml" >/dev/null ||
      fail "--write-settings --settings did not write"
    [[ -f "$users/$USER/Spiele für $USER/settings.toml" ]] || fail "no settings in Spiele für $USER"
    [[ "$(ls "$users")" == "$(printf 'Public\n%s' "$USER")" ]] || fail "folders in users: $(ls "$users")"

    # Wine's desktop, started above without a display, must end before one is there.
    "$wineserver" -w
    start_x
    state=$users/$USER/AppData/Local/marlo-and-wren/state.toml
    "$wine" "$game" >"$tmp/game.out" 2>&1 &
    game_pid=$!
    window=$(wait_for_window '^Marlo and Wren$')
    wait_for_size "$window" 1024x768
    xdotool windowfocus --sync "$window" key m key F9
    wait_for_size "$window" 640x480
    # The session ends under the game (log-off, shut-down): what it keeps is written.
    "$wine" wineboot --end-session
    status=0
    wait "$game_pid" || status=$?
    ((status == 0)) || fail "the game ended with $status at the session's end: $(cat "$tmp/game.out")"
    kept=$(tr -d '\r' <"$state")
    grep -qx 'muted = true' <<<"$kept" || fail "the mute is not kept: $kept"
    grep -qx 'fullscreen = false' <<<"$kept" || fail "the window is not kept: $kept"
    # The next start comes in the window, and silent.
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" "$wine" "$game" >"$tmp/game.out" 2>&1 &
    game_pid=$!
    window=$(wait_for_window '^Marlo and Wren$')
    wait_for_size "$window" 640x480
    rms=$(song_rms "$tmp/audio.raw" "$game_pid")
    awk -v r="$rms" 'BEGIN { exit !(r == 0) }' || fail "the mute is not read back (RMS $rms)"
    "$wine" taskkill /im marlo-and-wren.exe >/dev/null
    wait "$game_pid" || fail "the game did not end with 0"
    echo "$USER: settings written, changed, read back and kept; the mute and the window kept"
    ;;

  installer)
    start_x
    # Into a folder of letters outside any code page, whose parent the installer makes too.
    folder='C:\Spiele\Łódź ゲーム'
    installed="$WINEPREFIX/drive_c/Spiele/Łódź ゲーム"
    version=$(basename "$build"/marlo-and-wren-*-setup.exe | sed 's/^marlo-and-wren-//; s/-setup.exe$//')
    menu_entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Marlo and Wren.lnk"
    # NSIS takes /D= only unquoted, as the last word of its command line: cmd passes it on so.
    "$wine" cmd /c "$(windows_path "$(echo "$build"/marlo-and-wren-*-setup.exe)") /S /D=$folder"
    "$wineserver" -w
    [[ -f "$installed/marlo-and-wren.exe" ]] || fail "nothing installed in $folder"
    [[ -f "$menu_entry" ]] || fail "no Start menu entry"
    check_entry "$folder"
    # The installer and the uninstaller it wrote show the game's own icons, all of its sizes.
    wrestool -x -t 14 "$installed/marlo-and-wren.exe" >"$tmp/game.ico"
    for exe in "$build"/marlo-and-wren-*-setup.exe "$installed/uninstall.exe"; do
      wrestool -x -t 14 "$exe" >"$tmp/other.ico"
      cmp -s "$tmp/game.ico" "$tmp/other.ico" || fail "$(basename "$exe") has another icon than the game"
    done
    line=$(cd "$tmp" && replay_line "$installed/marlo-and-wren.exe" --replay-fast)
    [[ "$line" == "$expected_line" ]] || fail "the installed game replayed: $line"
    # Run again, it offers the same folder, and installs over the first copy.
    "$wine" "$build"/marlo-and-wren-*-setup.exe /S
    "$wineserver" -w
    [[ ! -e "$WINEPREFIX/drive_c/Program Files/Marlo and Wren" ]] || fail "a second copy in Program Files"
    check_entry "$folder"
    line=$(cd "$tmp" && replay_line "$installed/marlo-and-wren.exe" --replay-fast)
    [[ "$line" == "$expected_line" ]] || fail "the upgraded game replayed: $line"
    "$wine" "$installed/uninstall.exe" /S
    "$wineserver" -w
    [[ ! -e "$WINEPREFIX/drive_c/Spiele" ]] || fail "left behind: $(find "$WINEPREFIX/drive_c/Spiele")"
    [[ ! -e "$menu_entry" ]] || fail "the Start menu entry is left"
    if "$wine" reg query "$uninstall_key\marlo-and-wren" >/dev/null 2>&1; then fail "the uninstaller is still registered"; fi
    ;;

  installer-pages)
    # Clicked through as a player would, on a desktop with a window manager.
    start_x
    openbox --sm-disable >/dev/null 2>&1 &
    shots=$build/screenshots/installer
    rm -rf "$shots"
    mkdir -p "$shots"
    import -window root "$tmp/page.png"
    "$wine" "$build"/marlo-and-wren-*-setup.exe &
    setup=$(wait_for_window '^Marlo and Wren Setup$')
    next_page 1-welcome
    xdotool windowfocus --sync "$setup" key Return
    next_page 2-folder
    xdotool windowfocus --sync "$setup" key ctrl+a type 'C:\Spiele\Zoës Spiele'
    xdotool windowfocus --sync "$setup" key Return
    next_page 3-installed
    installed="$WINEPREFIX/drive_c/Spiele/Zoës Spiele"
    [[ -f "$installed/marlo-and-wren.exe" ]] || fail "nothing installed in the folder typed"
    xdotool windowfocus --sync "$setup" key Return
    next_page 4-finish
    # Finish, with "Play Marlo and Wren now" ticked, starts the game.
    xdotool windowfocus --sync "$setup" key Return
    wait_for_window '^Marlo and Wren$' >/dev/null
    "$wine" taskkill /im marlo-and-wren.exe >/dev/null
    "$wineserver" -w
    import -window root "$tmp/page.png"
    "$wine" "$installed/uninstall.exe" &
    uninstall=$(wait_for_window '^Marlo and Wren Uninstall')
    next_page 5-uninstall
    xdotool windowfocus --sync "$uninstall" key Return
    next_page 6-uninstalled
    xdotool windowfocus --sync "$uninstall" key Return
    "$wineserver" -w
    [[ ! -e "$WINEPREFIX/drive_c/Spiele" ]] || fail "left behind: $(find "$WINEPREFIX/drive_c/Spiele")"
    ;;

  *) fail "no part $part" ;;
esac
echo "windows $part: passed"
