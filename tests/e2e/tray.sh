#!/usr/bin/env bash
# The notification-area icon of the real program under Xvfb, in trayer (an
# XEmbed tray host) with openbox: a left click hides and shows the window, a
# double click toggles it once, the tray host going away and coming back gets
# the icon back, a right click asks whether to end and "是的" (the first
# button, Return) ends the program with exit code 0.
# Usage: tests/e2e/tray.sh path/to/korvinta
set -euo pipefail

korvinta=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$korvinta" "$work/korvinta"
export work

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
set -euo pipefail
fail() { echo "FAIL: $*" >&2; cat "$work/out.txt" >&2 || true; exit 1; }
pids=()
trap "kill \${pids[*]} 2>/dev/null || true" EXIT

openbox >/dev/null 2>&1 & pids+=($!)
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >/dev/null 2>&1 &
  tray=$!; pids+=($tray)
}
start_tray
sleep 0.5

cd /
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$work/korvinta" >"$work/out.txt" 2>&1 &
pid=$!; pids+=($pid)

width_of() { xwininfo -id "$1" 2>/dev/null | awk "/Width:/{print \$2}"; }
# The main window when it is shown (the tray icon shares its name).
main_window() {
  for w in $(xdotool search --onlyvisible --pid "$pid" --name "^Korvinta\$" 2>/dev/null); do
    [ "$(width_of "$w")" -gt 100 ] && { echo "$w"; return; }
  done
  true
}
# The icon docked in the tray: the program window of tray-icon size.
icon_window() {
  for w in $(xdotool search --class "^korvinta\$" 2>/dev/null); do
    local width; width=$(width_of "$w")
    [ -n "$width" ] && [ "$width" -lt 64 ] && [ "$width" -gt 4 ] && xwininfo -id "$w" | grep -q "IsViewable" && { echo "$w"; return; }
  done
  true
}
wait_for() {  # wait_for <what> <command...>: up to 10 s for the command to print something
  local what=$1; shift
  for _ in $(seq 100); do
    [ -n "$("$@")" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what within 10 s"
}
wait_gone() {
  for _ in $(seq 100); do
    [ -z "$("$@")" ] && return 0
    sleep 0.1
  done
  fail "$* still there after 10 s"
}
click_icon() {  # click_icon <xdotool click arguments...>
  local w; w=$(icon_window)
  [ -n "$w" ] || fail "no tray icon to click"
  local x y
  x=$(xwininfo -id "$w" | awk "/Absolute upper-left X/{print \$4}")
  y=$(xwininfo -id "$w" | awk "/Absolute upper-left Y/{print \$4}")
  xdotool mousemove $((x + 8)) $((y + 8)) click "$@"
}
box() { xdotool search --onlyvisible --pid "$pid" --name "^信息 :\$" 2>/dev/null | head -n1; }

wait_for "main window" main_window
wait_for "tray icon" icon_window
echo "window $(main_window), icon $(icon_window)"

click_icon 1
wait_gone main_window
echo "left click: hidden"
sleep 0.6  # a second press this soon would count as a double click
click_icon 1
wait_for "window shown again" main_window
echo "left click: shown"
sleep 0.6  # not part of a double click with the next press
click_icon --repeat 2 --delay 80 1
wait_gone main_window
sleep 1
[ -z "$(main_window)" ] || fail "a double click showed the window again"
echo "double click: hidden once"
sleep 0.6
click_icon 1
wait_for "window shown again" main_window

kill "$tray"; wait "$tray" 2>/dev/null || true
wait_gone icon_window
start_tray
wait_for "tray icon in the new tray" icon_window
echo "tray host back: icon $(icon_window)"

click_icon 3
wait_for "exit box" box
xdotool key --window "$(box)" Return
code=""
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e; wait "$pid"; code=$?; set -e
    break
  fi
  sleep 0.1
done
[ -n "$code" ] || fail "the program did not end within 10 s of \"是的\""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "\"是的\": ended with exit code 0"
'
