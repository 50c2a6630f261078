#!/usr/bin/env bash
# One left click on the tray icon of a minimised window shows it, restored
# and active, in trayer (an XEmbed tray host) with openbox: the window
# minimised by the skin's "_" button, and the window that came back minimised
# when its tray host went, after a new tray host took the icon. The next
# click hides it as before.
# Usage: tests/e2e/tray_minimised.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

new_work_folder
install_program "$work"
fail_log="$work/out.txt"

start_desktop tray
start_grown_with_tray_icon '[基本设置]\r\n软件主旨不再提示=真'

wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/{print $3}'; true; }
iconic() { [ "$(wm_state)" = Iconic ]; }
restored_and_active() { [ "$(wm_state)" = Normal ] && xwininfo -id "$window" | grep -q IsViewable && is_active "$window"; }

# One click on the icon of the minimised window ($1 says how it came there).
first_click_restores() {
  settle "$(icon_window)"
  click_icon 1
  poll 10 restored_and_active ||
    fail "$1: one click on the icon left the window $(wm_state), active $(xdotool getactivewindow 2>/dev/null)"
  echo "$1: one click on the icon, window restored and active"
  outlast_double_click
  click_icon 1
  wait_gone main_window
  echo "$1: the next click hides it"
  outlast_double_click
  click_icon 1
  wait_for "window shown again" main_window
}

click_on "$window" minimise
poll 10 iconic || fail "the skin's \"_\" did not minimise the window"
first_click_restores "\"_\""

# Hidden in the tray, which goes: the window comes back minimised.
click_icon 1
wait_gone main_window
kill "$tray"
wait "$tray" 2>/dev/null || true
wait_gone icon_window
poll 30 iconic || fail "the window did not come back minimised when the tray host went"
start_trayer
wait_for "tray icon in the new tray" icon_window
first_click_restores "tray host back"

close_program
echo "PASS"
