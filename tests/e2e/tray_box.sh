#!/usr/bin/env bash
# The notification-area icon keeps answering while a confirmation box is open,
# in trayer (an XEmbed tray host) with openbox. With the exit box open a left
# click on the icon hides and shows the window, a further right click opens no
# second box, and the box still holds the window: a click on the window's
# close button does nothing. With the box that asks to end a work phase early
# open, a left click toggles the window too, and a right click asks whether to
# end the program: "是的" (Return) ends it with exit code 0.
# Usage: tests/e2e/tray_box.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop tray

start_program / >"$work/out.txt" 2>&1

boxes() { shown_titled "信息 :"; }
box() { boxes | head -n1; }
# A left click hides the window, the next one shows it; the box stays open.
toggle_twice() {
  click_icon 1
  wait_gone main_window
  [ -n "$(box)" ] || fail "hiding the window closed the box ($1)"
  outlast_double_click
  click_icon 1
  wait_for "window shown again" main_window
  [ -n "$(box)" ] || fail "showing the window closed the box ($1)"
  outlast_double_click
  echo "left clicks with the $1 open: hidden and shown"
}
box_count() { boxes | wc -l; }

wait_for "main window" main_window
wait_for "tray icon" icon_window
window=$(main_window)

click_icon 3
wait_for "exit box" box
toggle_twice "exit box"

# A further right click, then a left click: once the window is hidden, the
# right click before it has been handled too.
click_icon 3
settle "$(icon_window)"
click_icon 1
wait_gone main_window
[ "$(box_count)" -eq 1 ] || fail "a second right click opened another box"
echo "further right click: no second box"
outlast_double_click
click_icon 1
wait_for "window shown again" main_window
settle "$window"

# The close button of the window: held by the box, it asks nothing. The
# toggle after it shows that the click has been handled.
click_on "$window" close
click_icon 1
wait_gone main_window
kill -0 "$program" 2>/dev/null || fail "the close button ended the program while the box was open"
[ "$(box_count)" -eq 1 ] || fail "the box went away"
echo "close button with the box open: nothing"
outlast_double_click
click_icon 1
wait_for "window shown again" main_window

# The window shown again hands the keyboard to the box; Escape closes it
# without a button, and the program runs on without a box.
focused_box() { [ "$(xdotool getwindowfocus)" = "$(box)" ] && echo yes; true; }
wait_for "the keyboard at the box" focused_box
xdotool key Escape
wait_gone box
kill -0 "$program" 2>/dev/null || fail "closing the exit box ended the program"
echo "exit box closed: the program runs on"

# The introduction, then the window grows to show the run button.
enter_past_intro "$window"
settle "$window"

# Start work, then ask to end it early.
click_on "$window" run
outlast_double_click
send_click "$window" run
wait_for "early-end box" box
toggle_twice "early-end box"

# A right click asks whether to end the program over the early-end box;
# "是的" ends it.
click_icon 3
two_boxes() { [ "$(box_count)" -eq 2 ]; }
poll 10 two_boxes || fail "no exit box over the early-end box within 10 s"
exit_box=""
for w in $(boxes); do
  [ "$(xprop -id "$w" WM_TRANSIENT_FOR | awk '{print $NF}')" != "$(printf "0x%x" "$window")" ] && exit_box=$w
done
[ -n "$exit_box" ] || fail "no box held by the early-end box"
focused_exit_box() { [ "$(xdotool getwindowfocus)" = "$exit_box" ] && echo yes; true; }
wait_for "the keyboard at the exit box" focused_exit_box
xdotool key Return
expect_end 10 '"是的"'
echo "\"是的\" over the early-end box: ended with exit code 0"
