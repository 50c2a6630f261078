#!/usr/bin/env bash
# The StatusNotifierItem host ends while its watcher lives on (as on KDE, where
# kded keeps the watcher and plasmashell is the host): status-notifier-watcher
# and gtk-sni-tray-standalone on a private session bus under Xvfb with openbox.
# The window hidden in the host's icon comes back minimised, with a taskbar
# entry, as when an XEmbed tray goes; a new host gets the icon back, and its
# left clicks hide and show the window. Exits 77 (skipped) when the watcher or
# the host is not installed.
# Usage: tests/e2e/tray_sni_host_lost.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
require_sni_tools
run_under_xvfb "$@"

new_work_folder
install_program "$work"
fail_log="$work/out.txt"
start_session_bus

watcher_property() {
  dbus-send --session --print-reply --reply-timeout=2000 --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q 'boolean true' && echo yes; true; }
no_host() { watcher_property IsStatusNotifierHostRegistered | grep -q 'boolean false' && echo yes; true; }
item() { watcher_property RegisteredStatusNotifierItems | awk -F'"' '/string/{print $2}' | head -n1; }

start_desktop
status-notifier-watcher >"$work/watcher.txt" 2>&1 &
watcher=$!
pids+=("$watcher")
watcher_answers() { watcher_property IsStatusNotifierHostRegistered >/dev/null; }
wait_until 10 "the StatusNotifierItem watcher on the bus" watcher_answers

start_host() {
  gtk-sni-tray-standalone --top --end --size 30 >>"$work/host.txt" 2>&1 &
  host=$!
  pids+=("$host")
  wait_for_output 10 "StatusNotifierItem host registered" host_registered
}
# The host's bar, and the icon at its end.
click_host_icon() {
  local w bar="" icon_x icon_y
  for w in $(xdotool search --onlyvisible --pid "$host" 2>/dev/null); do
    [ "$(width_of "$w")" -gt 100 ] && bar=$w
  done
  [ -n "$bar" ] || fail "no host bar"
  read -r icon_x icon_y < <(xwininfo -id "$bar" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x+w-h/2, y+h/2}')
  xdotool mousemove "$icon_x" "$icon_y" click "$1"
}
start_host

gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=99999' >"$ini"
start_program "$work" >"$work/out.txt" 2>&1
wait_for "main window" main_window
window=$(main_window)
wait_for_height "$window" 30 507 || fail "the window did not grow to 507 pixels"
wait_for "icon registered with the watcher" item
settle "$window"

wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/{print $3}'; true; }
listed() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$window")" && echo yes; true; }
iconic() { [ "$(wm_state)" = Iconic ] && echo yes; true; }

# end_host <how>: the host ends, the watcher stays; the hidden window comes
# back minimised and can be restored; a new host gets the icon back.
end_host() {
  local how=$1
  kill "$host"
  wait "$host" 2>/dev/null || true
  wait_for_output 10 "the watcher to drop the host ($how)" no_host
  kill -0 "$watcher" || fail "the watcher ended with the host"
  wait_for "the window minimised after the host went ($how)" iconic
  [ -n "$(listed)" ] || fail "no taskbar entry for the window ($how)"
  echo "$how, host gone, watcher alive: window minimised, listed by the window manager"
  xdotool windowactivate "$window"
  wait_for "the window restored by the window manager ($how)" main_window
  echo "$how: restored from the taskbar entry"
  start_host
  wait_for "icon registered with the watcher again ($how)" item
  echo "$how: icon back with the new host"
}

# Hidden by "马上缩到托盘 >>" during a long work phase.
click_on "$window" run
click_on "$window" to_tray
wait_gone main_window
echo "working, \"马上缩到托盘 >>\": hidden to the icon"
end_host "action button"

# Hidden by a left click on the icon of the new host.
sleep 1
click_host_icon 1
wait_gone main_window
echo "left click on the new host's icon: hidden"
end_host "left click"

sleep 1
click_host_icon 1
wait_gone main_window
outlast_double_click
click_host_icon 1
wait_for "window shown again" main_window
echo "left clicks on the third host's icon: hidden and shown"
close_program
echo "PASS"
