#!/usr/bin/env bash
# End to end: the window closed while a handler still waits inside it. A right
# click on a ringtone button shows "默认" for a second and lets messages run
# meanwhile; the window is closed within that second by Alt+F4, by the skin's
# close button, and by "是的" in the exit box of the notification-area icon.
# Each time the program ends as a close always does: exit code 0 and the exit
# routine run once (counted by a breakpoint in gdb), and gdb shows that the
# window went while the reset's wait still ran.
# Usage: tests/e2e/close_while_waiting.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"
# Sanitizer builds: report memory errors, not the leaks of the libraries below.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
fail_log="$work/gdb.txt"
wait_seconds=60  # the program starts under gdb

start_desktop tray

cat >"$work/count-exit.gdb" <<'EOF'
set pagination off
set confirm off
handle SIGPIPE nostop noprint pass
break ProgramShutdown
commands
silent
printf "exit routine ran\n"
continue
end
python
def reset_waiting():
    names, frame = [], gdb.newest_frame()
    while frame:
        names.append(frame.name() or "")
        frame = frame.older()
    return any("ResetRingtone" in n for n in names) and any("WaitPumping" in n for n in names)
end
break DestroyWindowNow
commands
silent
python print("window destroyed %s the reset's wait" % ("inside" if reset_waiting() else "outside"))
continue
end
run
printf "exit code %d\n", $_exitcode
EOF

exit_box() { xdotool search --onlyvisible --name '^信息 :$' 2>/dev/null | head -n 1; }

# Starts the program (introduction off, so the window grows at once) under
# gdb, opens the settings panel; leaves the window id in $window.
start_with_panel() {
  gbk '[基本设置]\r\n软件主旨不再提示=真' >"$ini"
  (cd "$work" && exec gdb -q -batch -x count-exit.gdb ./korvinta) >"$work/gdb.txt" 2>&1 &
  program=$!
  pids+=("$program")
  wait_for "main window" main_window
  window=$(main_window)
  wait_for_height "$window" 30 507 || fail "the window did not grow at once"
  click_on "$window" panel
}

# Waits for the program's end; checks the exit code, the exit routine, that
# the first window to go went inside the reset's wait, and that the reset ran
# (its key is stored empty).
expect_normal_end() {
  local how=$1 key=$2
  wait_for_end 30
  [ -n "$code" ] || fail "$how: the program did not end within 30 s"
  grep -q 'received signal' "$work/gdb.txt" && fail "$how: $(grep 'received signal' "$work/gdb.txt")"
  grep -qx 'exit code 0' "$work/gdb.txt" || fail "$how: no normal end with exit code 0"
  [ "$(grep -cx 'exit routine ran' "$work/gdb.txt")" = 1 ] || fail "$how: the exit routine did not run exactly once"
  [ "$(grep -m1 '^window destroyed' "$work/gdb.txt")" = "window destroyed inside the reset's wait" ] ||
    fail "$how: the close did not land inside the reset's wait"
  ini_text | grep -qx "$key=" || fail "$how: the reset did not store $key empty"
  echo "$how: window gone inside the wait, exit code 0, exit routine once"
}

# Each close follows the right click at once: the program reads its input in
# order, so the close reaches it while the reset's second runs.

# Alt+F4 right after the right click.
start_with_panel
activate "$window"
send_click "$window" work_ringtone 3
xdotool key --clearmodifiers alt+F4
expect_normal_end "Alt+F4 during the reset" 工作结束铃音

# The skin's close button right after the right click.
start_with_panel
send_click "$window" rest_ringtone 3
send_click "$window" close
expect_normal_end "close button during the reset" 休息结束铃音

# The tray icon's exit box, opened inside the wait, answered "是的" (Return):
# the unload then runs inside the rest of the wait.
start_with_panel
wait_for "tray icon" icon_point
read -r icon_x icon_y <<<"$(icon_point)"
send_click "$window" work_ringtone 3
xdotool mousemove "$icon_x" "$icon_y" click 3
wait_for "exit box" exit_box
activate "$(exit_box)"
xdotool key --clearmodifiers Return
expect_normal_end "tray exit during the reset" 工作结束铃音
echo "PASS"
