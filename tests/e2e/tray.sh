#!/usr/bin/env bash
# The notification-area icon of the real program under Xvfb, in trayer (an
# XEmbed tray host) with openbox: a left click hides and shows the window, a
# double click toggles it once, the tray host going away and coming back gets
# the icon back, a right click asks whether to end and "是的" (the first
# button, Return) ends the program with exit code 0.
# Usage: tests/e2e/tray.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop tray

start_program / >"$work/out.txt" 2>&1

box() { shown_titled "信息 :" | head -n1; }

wait_for "main window" main_window
wait_for "tray icon" icon_window
echo "window $(main_window), icon $(icon_window)"

click_icon 1
wait_gone main_window
echo "left click: hidden"
outlast_double_click
click_icon 1
wait_for "window shown again" main_window
echo "left click: shown"
outlast_double_click
click_icon --repeat 2 --delay 80 1
wait_gone main_window
settle "$(icon_window)"
# Nothing to wait for: the window must stay hidden.
sleep 1
[ -z "$(main_window)" ] || fail "a double click showed the window again"
echo "double click: hidden once"
outlast_double_click
click_icon 1
wait_for "window shown again" main_window

kill "$tray"; wait "$tray" 2>/dev/null || true
wait_gone icon_window
start_trayer
wait_for "tray icon in the new tray" icon_window
echo "tray host back: icon $(icon_window)"

click_icon 3
wait_for "exit box" box
# The box found can be gone by the time the key is sent (seen once in a
# loaded parallel run: BadWindow on the send); look it up again and retry
# until one send lands.
answer_box() { local b; b=$(box); [ -n "$b" ] && xdotool key --window "$b" Return 2>/dev/null; }
poll 10 answer_box || fail "could not send Return to the exit box within 10 s"
expect_end 10 '"是的"'
echo "\"是的\": ended with exit code 0"
