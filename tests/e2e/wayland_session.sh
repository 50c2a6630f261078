#!/usr/bin/env bash
# A Wayland desktop that also offers X (XDG_SESSION_TYPE=wayland, WAYLAND_DISPLAY
# and DISPLAY set, Qt's Wayland plugin installed): the program runs on X, where
# it can place, raise and un-minimise its window.
# 1. weston's headless backend with XWayland: the program's process has Qt's X
#    platform and not the Wayland one and xdotool finds its window on XWayland;
#    a platform the user names (QT_QPA_PLATFORM) is still used. XWayland under
#    a headless weston has no seat and ends on XTEST input, and on a loaded
#    machine its software buffers for the grow's many resizes can outrun the
#    compositor ("can't send file descriptor"), so here the window only shows
#    the introduction and nothing is clicked.
# 2. Xvfb with openbox as the X display beside a headless weston: the window
#    grows; a short work phase after "马上缩到托盘 >>" with no tray host (the
#    window is minimised) and a short rest phase under another window; each
#    phase end brings the window back to the front.
# Usage: tests/e2e/wayland_session.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"

# A Wayland session: weston, headless, in a runtime folder of its own; with
# --xwayland its X display becomes DISPLAY.
start_weston() {
  export XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=headless-backend.so --socket=korvinta-e2e --width=1024 --height=768 --idle-time=0 \
    --log="$work/weston.log" "$@" >/dev/null 2>&1 &
  pids+=($!)
  export WAYLAND_DISPLAY=korvinta-e2e
  wait_until 10 "weston socket" test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
  if [ "${1:-}" = --xwayland ]; then
    wait_for_output 10 "XWayland display from weston" xwayland_display
    DISPLAY=$(xwayland_display)
    export DISPLAY
  fi
  echo "weston: WAYLAND_DISPLAY=$WAYLAND_DISPLAY DISPLAY=$DISPLAY"
}
# The X display weston's XWayland listens on, from its log; empty before.
xwayland_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log"; }

# Qt's platform plugins mapped into the program.
platforms() { awk '{print $6}' "/proc/$program/maps" 2>/dev/null | grep -oE 'libq(xcb|wayland[a-z-]*)\.so' | sort -u | tr '\n' ' '; true; }
# The first shown window titled Korvinta.
main_window() {
  local shown
  shown=$(xdotool search --all --onlyvisible --pid "$program" --name '^Korvinta$' 2>/dev/null || true)
  echo "${shown%%$'\n'*}"
}
stop_program() { kill "$program"; wait "$program" 2>/dev/null || true; }

if [ -z "${KORVINTA_E2E_DISPLAY_UP:-}" ]; then
  exe=$(readlink -f "$1")
  new_work_folder
  install_program "$work"
  fail_log="$work/out.txt"
  unset QT_QPA_PLATFORM
  start_weston --xwayland

  start_program "$work" >"$work/out.txt" 2>&1
  wait_for "window on XWayland" main_window
  window=$(main_window)
  echo "platform plugins: $(platforms)"
  [[ "$(platforms)" == *libqxcb* ]] || fail "the program does not run on X: $(platforms)"
  [[ "$(platforms)" != *libqwayland* ]] || fail "the program loaded Qt's Wayland plugin: $(platforms)"
  [ "$(height_of "$window")" = 117 ] || fail "the window on XWayland is not at its design height"
  echo "XWayland: window $window, $(width_of "$window") x $(height_of "$window")"
  stop_program

  # The user's own choice is kept.
  QT_QPA_PLATFORM=wayland start_program "$work" >"$work/out.txt" 2>&1
  on_wayland() { [[ "$(platforms)" == *libqwayland* ]]; }
  poll 10 on_wayland || fail "QT_QPA_PLATFORM=wayland was not used within 10 s: $(platforms)"
  echo "QT_QPA_PLATFORM=wayland: $(platforms)"
  stop_program

  cleanup
  trap - EXIT
  run_under_xvfb "$exe"
fi

# Part 2, on the private Xvfb.
exe=$1
new_work_folder
install_program "$work"
fail_log="$work/out.txt"
unset QT_QPA_PLATFORM
start_weston
start_desktop

# Phases of six seconds: long enough for the clicks and checks inside them
# on a loaded machine.
gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=0.1\r\n休息时间=0.1' >"$ini"
start_program "$work" >"$work/out.txt" 2>&1
wait_for "main window" main_window
window=$(main_window)
[[ "$(platforms)" == *libqxcb* && "$(platforms)" != *libqwayland* ]] || fail "not on X: $(platforms)"
wait_for_height "$window" 30 507 || fail "the window did not grow to 507 pixels"

# Shown, not minimised, and the active window.
in_front() {
  xwininfo -id "$window" | grep -q IsViewable && [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && echo yes
  true
}

# Work for six seconds; "马上缩到托盘 >>" with no tray host minimises the window.
click_on "$window" run
click_on "$window" to_tray
wait_gone in_front
xwininfo -id "$window" | grep -q IsUnMapped || fail "the window was not minimised"
echo "work: minimised with no tray host"
wait_for "window back at the end of work" in_front
echo "end of work: window $window shown and active"

# Rest for six seconds under another window, shown before the rest starts
# and brought to the front once it runs.
xmessage -geometry 900x600+0+0 "over Korvinta" &
pids+=($!)
xmessage_window() { xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1; }
wait_for "the covering window" xmessage_window
cover=$(xmessage_window)
activate "$window"
click_on "$window" run
activate "$cover"
[ -z "$(in_front)" ] || fail "the other window is not in front"
echo "rest: window $cover in front"
wait_for "window back at the end of rest" in_front
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
[[ "$stacking" == *"$(printf '0x%x' "$cover")"*"$(printf '0x%x' "$window")"* ]] ||
  fail "the window is not above the other one: $stacking"
echo "end of rest: window $window active again, above window $cover"
close_program
echo "PASS: on X in a Wayland session, the window comes back at each phase end"
