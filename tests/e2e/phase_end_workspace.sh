#!/usr/bin/env bash
# A phase ends while the user is on another workspace than the window: the
# window comes to the workspace the user is on and becomes the active window,
# the user's workspace stays, and the window is marked urgent until it is
# active. The requests are watched on the root window: the window's move to
# the current desktop, then an activation as a pager sends it (source 2) with
# a timestamp. On openbox with two desktops: at the end of work with the
# window shown on desktop 0 and the user on desktop 1, and at the end of rest
# with the window minimised on desktop 1 and the user on desktop 0. On i3
# (a tiling window manager whose workspaces come and go), when installed.
# Usage: tests/e2e/phase_end_workspace.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

new_work_folder
fail_log="$work/out.txt"

current_desktop() { xprop -root _NET_CURRENT_DESKTOP | awk '{print $NF}'; }
desktop_is() { [ "$(current_desktop)" = "$1" ]; }
desktop_is_not() { [ "$(current_desktop)" != "$1" ]; }
desktop_count_is() { [ "$(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{print $NF}')" = "$1" ]; }
# Asks for two desktops until openbox has them (a request before openbox
# reads its input is lost).
two_desktops() { desktop_count_is 2 || { xdotool set_num_desktops 2; false; }; }
# i3 answers on its socket once it manages the screen.
i3_up() { i3-msg -t get_version >/dev/null 2>&1; }
window_desktop() { xprop -id "$window" _NET_WM_DESKTOP 2>/dev/null | awk '/=/{print $NF}'; }

# The window on the user's desktop $1 and active, the user still there.
on_desktop_and_active() {
  [ "$(current_desktop)" = "$1" ] && [ "$(window_desktop)" = "$1" ] && is_active "$window"
}

# On i3 a workspace left empty goes, and the numbers of those after it move
# down: the user's workspace is the one named 2.
on_users_desktop_and_active() {
  if [ "$1" = i3 ]; then
    i3-msg -t get_workspaces | grep -q '"name":"2","visible":true,"focused":true' &&
      on_desktop_and_active "$(current_desktop)"
  else
    on_desktop_and_active "$2"
  fi
}

# The user is on the other workspace: on i3 the one named 2 (its number
# moves down should the first one go), on openbox another desktop than $2.
user_moved() {
  if [ "$1" = i3 ]; then
    i3-msg -t get_workspaces | grep -q '"name":"2","visible":true,"focused":true'
  else
    desktop_is_not "$2"
  fi
}

# Starts the watch on the window's requests and hints; its lines in $watch_log.
start_watch() {
  watch_log="$work/watch.$1"
  perl "$e2e_dir/x_probe.pl" watch "$window" >"$watch_log" 2>&1 &
  watcher=$!
  pids+=("$watcher")
  sleep 0.5  # the watcher's selections are in place
}

# The urgency hint was set and is clear again. The watcher reads the hints
# after each change: where the window manager activates the window at once,
# both changes may be read as clear.
urgency_set_and_cleared() {
  awk '/^hints/{n++; last=$2} /^hints 1/{set=1} END{exit !((set || n >= 2) && last == 0)}' "$watch_log"
}

# After a phase end: what the watcher saw. $1 names the case, $2 is the
# desktop the window should have been moved to.
check_watch() {
  local what=$1 to=$2
  poll 10 urgency_set_and_cleared || { cat "$watch_log" >&2; fail "$what: the urgency hint was not set, then cleared"; }
  kill "$watcher" 2>/dev/null || true
  echo "$what, seen on the root: $(tr '\n' ',' <"$watch_log")"
  grep -Eq '^active 2 [1-9][0-9]*$' "$watch_log" || fail "$what: no activation from a pager source with a timestamp"
  grep -q "^desktop $to 2\$" "$watch_log" || fail "$what: no move to desktop $to"
  # The move comes before the activation.
  [ "$(grep -nm1 '^desktop' "$watch_log" | cut -d: -f1)" -lt "$(grep -nm1 '^active' "$watch_log" | cut -d: -f1)" ] ||
    fail "$what: the activation came before the move"
}

# $1: the window manager (openbox or i3).
run_with() {
  local wm=$1 folder="$work/$1"
  mkdir "$folder"
  install_program "$folder"
  gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=0.1\r\n休息时间=0.1\r\n工作结束提示=假\r\n休息结束提示=假' >"$ini"
  start_program "$folder" >"$work/out.txt" 2>&1
  window=$(first_window)
  wait_for_height "$window" 30 507 || fail "$wm: the window did not grow to 507 pixels: $(xwininfo -id "$window" | grep -E "Width|Height|upper-left Y"; xprop -id "$window" WM_NORMAL_HINTS)"
  settle "$window"
  activate "$window"
  local home
  home=$(current_desktop)

  # Work of 6 s, the user gone to another workspace.
  start_watch "$wm-work"
  click_on "$window" run
  if [ "$wm" = i3 ]; then i3-msg -q workspace 2; else xdotool set_desktop 1; fi
  poll 5 user_moved "$wm" "$home" || fail "$wm: the user's desktop did not change"
  local user
  user=$(current_desktop)
  ! xwininfo -id "$window" | grep -q IsViewable || fail "$wm: the window is still in sight on the other desktop"
  poll 20 on_users_desktop_and_active "$wm" "$user" || {
    echo "desktop $(current_desktop), window's $(window_desktop), active $(xdotool getactivewindow), window $window" >&2
    [ "$wm" != i3 ] || i3-msg -t get_workspaces >&2
    fail "$wm: the window not on the user's desktop, or not active, 20 s after the end of work"
  }
  echo "$wm, end of work: window on the user's desktop $user and active"
  check_watch "$wm, end of work" "$user"

  if [ "$wm" = openbox ]; then
    # Rest of 6 s, the window minimised on desktop 1, the user on desktop 0.
    start_watch "$wm-rest"
    click_on "$window" run
    xdotool windowminimize "$window"
    poll 10 bash -c "xwininfo -id $window | grep -q IsUnMapped" || fail "the window was not minimised"
    xdotool set_desktop 0
    poll 5 desktop_is 0 || fail "the user's desktop did not change back"
    poll 20 on_desktop_and_active 0 ||
      fail "the minimised window not on desktop 0, or not active, 20 s after the end of rest"
    echo "$wm, end of rest: the minimised window restored on the user's desktop 0 and active"
    check_watch "$wm, end of rest" 0
    # A phase end on the window's own desktop moves nothing.
    start_watch "$wm-same"
    click_on "$window" run
    wait_seconds=20 wait_for "the end of work on the window's desktop" \
      bash -c "grep -q '^active' $watch_log && echo yes"
    poll 10 on_desktop_and_active 0 || fail "the window is not active after the end of work on its desktop"
    sleep 0.5
    kill "$watcher" 2>/dev/null || true
    ! grep -q '^desktop' "$watch_log" || fail "a move to the desktop the window was on"
    echo "$wm, end of work on the window's desktop: activated, not moved"
  fi
  # i3 binds no key to a close: the skin's close button.
  send_click "$window" close
  expect_end 30 "the close button"
}

start_openbox
poll 20 two_desktops || fail "openbox did not make two desktops"
run_with openbox
kill "${pids[0]}"

if command -v i3 >/dev/null; then
  printf 'font pango:monospace 8\n' >"$work/i3.config"
  i3 -c "$work/i3.config" >"$work/i3.log" 2>&1 &
  pids+=($!)
  poll 30 i3_up || { cat "$work/i3.log" >&2; fail "i3 did not manage display $DISPLAY within 30 s"; }
  run_with i3
else
  echo "i3 is not installed: tried on openbox only"
fi
echo "PASS"
