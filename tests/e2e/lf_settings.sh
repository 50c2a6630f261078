#!/usr/bin/env bash
# End to end: a "Korvinta.ini" saved by a Linux editor, with LF line ends.
# Its settings are read (the introduction was switched off, so the window
# grows at once; the work box shows 30), and changes through the window keep
# every other line and its LF, while a line the program adds gets CR LF.
# Argument 1: the built korvinta. Runs itself again inside xvfb-run.
set -euo pipefail

if [ -z "${KORVINTA_E2E_DISPLAY_UP:-}" ]; then
  exe=$(readlink -f "$1")
  export KORVINTA_E2E_DISPLAY_UP=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$exe"
fi

exe=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cp "$exe" "$work/korvinta"
ini="$work/Korvinta.ini"
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

fail() { echo "FAIL: $*" >&2; exit 1; }

# GBK bytes of a text given in UTF-8 with printf escapes.
gbk() { printf '%b' "$1" | iconv -f UTF-8 -t CP936; }

height_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }

# Waits up to $2 seconds for the window to be $3 pixels high.
wait_for_height() {
  local window=$1 seconds=$2 wanted=$3 i
  for ((i = 0; i < seconds * 10; i++)); do
    [ "$(height_of "$window")" = "$wanted" ] && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the INI file to hold exactly the GBK bytes of $1.
expect_ini() {
  local expected i
  expected=$(mktemp)
  gbk "$1" >"$expected"
  for ((i = 0; i < 30; i++)); do
    cmp -s "$expected" "$ini" && { rm -f "$expected"; return 0; }
    sleep 0.1
  done
  echo "expected:" >&2; od -c "$expected" >&2
  echo "found:" >&2; od -c "$ini" >&2 || true
  rm -f "$expected"
  fail "$2"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

# Panel positions (window coordinates): the settings switch, the middle of the
# work-minutes box and of the check box "开始工作时缩到托盘".
switch_x=683 switch_y=467
minutes_x=167 minutes_y=421
tray_x=494 tray_y=421

linux_file='[基本设置]\n软件主旨不再提示=真\n工作时间=30\n休息时间=10\n'
gbk "$linux_file" >"$ini"

(cd "$work" && exec ./korvinta) &
program=$!
pids+=("$program")
window=$(xdotool search --sync --onlyvisible --name '^Korvinta$' | head -n 1)

# With the introduction shown the window stays 117 pixels high until the
# user enters, which nothing here does; read as switched off, it grows alone.
wait_for_height "$window" 10 507 || fail "the window did not grow at once: the introduction was not switched off"
sleep 0.5
expect_ini "$linux_file" "starting changed the settings file"

# End, then 5: the box showed 30 from the file, so 305 is stored in place.
click "$window" $switch_x $switch_y
click "$window" $minutes_x $minutes_y
xdotool key --clearmodifiers End
xdotool type --delay 150 5
expect_ini '[基本设置]\n软件主旨不再提示=真\n工作时间=305\n休息时间=10\n' \
  "typing 5 after the work minutes read from the file did not store 305 in its line"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 45
expect_ini '[基本设置]\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n' \
  "typing 45 over the work minutes did not store 45 in its line"

# A key the file does not have yet: a new line with CR LF right under the header.
click "$window" $tray_x $tray_y
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n' \
  "checking the tray option did not add its line under the header"

xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
status=0
wait "$program" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n' \
  "closing changed the settings file"
echo "PASS"
