#!/usr/bin/env bash
# The notification-area icon of the real program on a StatusNotifierItem host:
# a private session bus with status-notifier-watcher and gtk-sni-tray-standalone
# under Xvfb with openbox. The host asks the icon for its menu on a right click
# instead of telling the program, so the icon carries a menu of one item,
# "退出 Korvinta", and choosing it asks whether to end. A left click still hides
# and shows the window. The icon answers each D-Bus call while the exit box is
# open: a ContextMenu call by hand and the menu's "clicked" event return at
# once with the box up, and "是的" (Return) then ends the program with exit
# code 0. Exits 77 (skipped) when the watcher or the host is not installed.
# Usage: tests/e2e/tray_sni.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
require_sni_tools
begin_e2e "$@"
start_session_bus

# call <timeout ms> <destination> <path> <interface.method> [arguments...]:
# a D-Bus call that waits for its reply; fails when none comes in time.
call() {
  local timeout=$1 dest=$2 path=$3 method=$4
  shift 4
  dbus-send --session --print-reply --reply-timeout="$timeout" --dest="$dest" "$path" "$method" "$@"
}
watcher_property() {
  call 2000 org.kde.StatusNotifierWatcher /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher "string:$1" 2>/dev/null
}
host_registered() { watcher_property IsStatusNotifierHostRegistered | grep -q 'boolean true' && echo yes; true; }
# The bus name of the one registered item ("name" or "name/path" forms).
item() { watcher_property RegisteredStatusNotifierItems | awk -F'"' '/string/{print $2}' | sed 's,/.*,,' | head -n1; }

start_desktop
status-notifier-watcher >"$work/watcher.txt" 2>&1 &
pids+=($!)
watcher_answers() { watcher_property IsStatusNotifierHostRegistered >/dev/null; }
wait_until 10 "the StatusNotifierItem watcher on the bus" watcher_answers
gtk-sni-tray-standalone --top --end --size 30 >"$work/host.txt" 2>&1 &
host=$!
pids+=("$host")
wait_for_output 10 "StatusNotifierItem host registered" host_registered

start_program / >"$work/out.txt" 2>&1
box() { shown_titled "信息 :" | head -n1; }
# Gives the exit box the keyboard and presses the key $1 there: a box opened
# from a D-Bus call comes up without the focus.
answer_box() {
  activate "$(box)"
  xdotool key --clearmodifiers "$1"
}
wait_for "main window" main_window
wait_for "icon registered with the watcher" item
name=$(item)
menu=$(call 2000 "$name" /StatusNotifierItem org.freedesktop.DBus.Properties.Get \
  string:org.kde.StatusNotifierItem string:Menu | awk -F'"' '/object path/{print $2}')
[ -n "$menu" ] && [ "$menu" != /NO_DBUSMENU ] || fail "the icon shows no menu (Menu = '$menu')"
echo "item $name, menu $menu"

# The host's bar and, at its end, the icon.
bar=""
for w in $(xdotool search --onlyvisible --pid "$host" 2>/dev/null); do
  [ "$(width_of "$w")" -gt 100 ] && bar=$w
done
[ -n "$bar" ] || fail "no host bar"
read -r icon_x icon_y < <(xwininfo -id "$bar" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width:/{w=$2} /Height:/{h=$2} END{print x+w-h/2, y+h/2}')
click_host_icon() { xdotool mousemove "$icon_x" "$icon_y" click "$1"; }

click_host_icon 1
wait_gone main_window
outlast_double_click
click_host_icon 1
wait_for "window shown again" main_window
echo "left click: hidden and shown"
outlast_double_click

# A right click: the host shows the icon's menu; its item asks whether to end.
popup() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$host" 2>/dev/null); do
    [ "$w" != "$bar" ] && [ "$(height_of "$w")" -gt 10 ] && echo "$w"
  done
  true
}
click_host_icon 3
wait_for "the icon's menu" popup
menu_window=$(popup | head -n1)
menu_width=$(width_of "$menu_window")
menu_height=$(height_of "$menu_window")
xdotool mousemove --window "$menu_window" $((menu_width / 2)) $((menu_height / 2)) click 1
wait_for "exit box from the menu" box
answer_box Escape
wait_gone box
kill -0 "$program" 2>/dev/null || fail "closing the exit box ended the program"
echo "right click, menu item: exit box; closed, the program runs on"

# A ContextMenu call by hand: its reply comes while the box stays open. The box
# is answered only after the reply, so a reply held by the box would time out.
call 5000 "$name" /StatusNotifierItem org.kde.StatusNotifierItem.ContextMenu int32:0 int32:0 >/dev/null ||
  fail "no reply to ContextMenu"
wait_for "exit box from ContextMenu" box
answer_box Escape
wait_gone box
echo "ContextMenu: answered, exit box shown"

# As the host does: AboutToShow and GetLayout, then the item's "clicked" event.
call 5000 "$name" "$menu" com.canonical.dbusmenu.AboutToShow int32:0 >/dev/null || fail "no reply to AboutToShow"
layout=$(call 5000 "$name" "$menu" com.canonical.dbusmenu.GetLayout int32:0 int32:-1 array:string:) ||
  fail "no reply to GetLayout"
# The root's children are variants holding (id, properties, children).
id=$(awk '/variant +struct/{getline; print $2; exit}' <<<"$layout")
grep -q '"退出 Korvinta"' <<<"$layout" || fail "no item \"退出 Korvinta\" in: $layout"
[ -n "$id" ] && [ "$id" != 0 ] || fail "no item id in: $layout"
call 5000 "$name" "$menu" com.canonical.dbusmenu.Event int32:"$id" string:clicked variant:int32:0 uint32:0 >/dev/null ||
  fail "no reply to the item's clicked event"
wait_for "exit box from the menu's event" box
echo "menu item $id clicked over D-Bus: answered, exit box shown"
answer_box Return
expect_end 10 '"是的"'
echo "\"是的\": ended with exit code 0"
