#!/usr/bin/env bash
# The tray host goes away while the window is hidden in it, in trayer (an
# XEmbed tray host) with openbox: the window comes back minimised, with a
# taskbar entry the window manager can restore it from, and the icon comes
# back with the next tray host. Twice: hidden by "马上缩到托盘 >>" during a
# long work phase, then by a left click on the icon of the new tray host.
# Restored from minimised, the window is hidden and shown by the icon again
# (not shown minimised).
# Usage: tests/e2e/tray_host_lost.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop tray

start_grown_with_tray_icon '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=99999'

# What the window manager knows of the window: its WM_STATE ("Normal",
# "Iconic", empty when withdrawn) and whether it lists it as a client.
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/{print $3}'; true; }
listed() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$window")" && echo yes; true; }
iconic() { [ "$(wm_state)" = Iconic ] && echo yes; true; }
withdrawn() { [ -z "$(wm_state)" ] && [ -z "$(listed)" ] && echo yes; true; }

# Ends the tray host: the window hidden in it comes back minimised and can
# be restored; a new tray host gets the icon back.
lose_tray_host() {
  local how=$1
  kill "$tray"
  wait "$tray" 2>/dev/null || true
  wait_gone icon_window
  wait_for "the window minimised after the tray host went ($how)" iconic
  [ -n "$(listed)" ] || fail "no taskbar entry for the window ($how)"
  xwininfo -id "$window" | grep -q IsUnMapped || fail "the window is not minimised ($how)"
  echo "$how, tray host gone: window minimised, listed by the window manager"
  xdotool windowactivate "$window"
  wait_for "the window restored by the window manager ($how)" main_window
  echo "$how: restored from the taskbar entry"
  start_trayer
  wait_for "tray icon in the new tray ($how)" icon_window
  echo "$how: icon back in the new tray host"
}

# A long work phase, hidden to the tray by the action button.
click_on "$window" run
click_on "$window" to_tray
wait_gone main_window
wait_for "the window withdrawn to the tray" withdrawn
echo "working, \"马上缩到托盘 >>\": hidden to the tray"
lose_tray_host "action button"

# Hidden by a left click on the icon of the new tray host.
settle "$(icon_window)"
click_icon 1
wait_gone main_window
wait_for "the window withdrawn to the tray" withdrawn
echo "left click on the icon: hidden"
lose_tray_host "left click"

# The icon of the third tray host still hides and shows the window.
settle "$(icon_window)"
click_icon 1
wait_gone main_window
outlast_double_click
click_icon 1
wait_for "window shown again" main_window
echo "left clicks on the icon: hidden and shown"
close_program
echo "PASS"
