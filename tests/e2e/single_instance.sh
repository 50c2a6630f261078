#!/usr/bin/env bash
# One instance per settings file, with no session bus: a second start from the
# same folder ends with exit code 0 at once, shows no window and no icon of
# its own, and brings the running instance's window to the front: when it is
# minimised, and when it is hidden to the tray icon. The first instance keeps
# writing its settings. Under Xvfb with openbox and trayer.
# Usage: tests/e2e/single_instance.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

new_work_folder
install_program "$work"
fail_log="$work/out.txt"
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

start_desktop tray
start_grown_with_tray_icon '[基本设置]\r\n软件主旨不再提示=真'

# The files of the claim: a private folder, the lock and the socket in it.
claims="$XDG_RUNTIME_DIR/korvinta"
[ "$(stat -c %a "$claims")" = 700 ] || fail "the instance folder is not private: $(stat -c %a "$claims")"
[ "$(find "$claims" -name '*.lock' | wc -l)" = 1 ] || fail "no lock file in $claims"
[ "$(find "$claims" -type s -name '*.socket' | wc -l)" = 1 ] || fail "no socket in $claims"

count() { "$@" | wc -l; }
icons() {
  local w width
  for w in $(xdotool search --class '^korvinta$' 2>/dev/null); do
    width=$(width_of "$w")
    [ -n "$width" ] && [ "$width" -lt 64 ] && [ "$width" -gt 4 ] && xwininfo -id "$w" | grep -q IsViewable && echo "$w"
  done
  true
}
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/{print $3}'; true; }
normal() { [ "$(wm_state)" = Normal ] && echo yes; true; }

# second_start <how>: a second start from the same folder ends with 0 within
# ten seconds, and the first instance's window comes to the front.
second_start() {
  local how=$1 second code=0
  (cd "$work" && exec "$work/korvinta") >"$work/second.txt" 2>&1 &
  second=$!
  pids+=("$second")
  poll 10 second_ended "$second" || fail "the second start still runs after 10 s ($how)"
  wait "$second" || code=$?
  [ "$code" -eq 0 ] || fail "the second start ended with exit code $code ($how)"
  wait_for "the first window shown ($how)" main_window
  wait_for "the first window not minimised ($how)" normal
  poll 10 is_active "$window" || fail "the first window is not the active one ($how)"
  [ "$(count titled_korvinta)" -eq 1 ] || fail "$(count titled_korvinta) windows titled Korvinta ($how)"
  [ "$(count icons)" -eq 1 ] || fail "$(count icons) tray icons ($how)"
  echo "$how: the second start ended with 0; one window, one icon; the first window in front"
}
second_ended() { ! kill -0 "$1" 2>/dev/null; }

# Minimised by the window manager.
xdotool windowminimize "$window"
wait_gone main_window
second_start "minimised"

# Hidden to the tray icon by a left click on it.
settle "$(icon_window)"
click_icon 1
wait_gone main_window
second_start "hidden to the tray icon"

# The first instance still writes its settings.
settle "$window"
click_on "$window" panel
click_on "$window" tray_option
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n软件主旨不再提示=真' \
  "the first instance did not store \"开始工作时缩到托盘\" after the second start"
echo "the first instance stores its settings"
close_program

# With the first one gone, a start is the first again and runs.
start_program "$work" >"$work/out.txt" 2>&1
wait_for "main window of the next start" main_window
window=$(main_window)
close_program
echo "PASS"
