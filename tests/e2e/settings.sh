#!/usr/bin/env bash
# End to end: the introduction, "不再提示", the grow to full height, and
# settings written to "Korvinta.ini" as they change and shown again after a
# restart, which skips the introduction as "不再提示" asked.
# Argument 1: the built korvinta. Runs itself again inside xvfb-run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

new_work_folder
install_program "$work"

start_openbox
sleep 1

# Starts the program, lets the introduction be typed, checks "不再提示" and
# enters with "进入使用！"; leaves the window id in $window and the pid in $program.
start_and_enter() {
  start_program "$work"
  window=$(first_window)
  [ "$(height_of "$window")" = 117 ] || fail "the window does not open at its design height"
  # The offer stays hidden while the introduction is typed (about nine seconds).
  click "$window" 662 88
  sleep 1
  [ "$(height_of "$window")" = 117 ] || fail "the window grew before the introduction was typed"
  local i
  for ((i = 0; i < 60; i++)); do
    click "$window" 584 88
    ini_text | grep -qx '软件主旨不再提示=真' && break
    sleep 0.5
  done
  [ "$(height_of "$window")" = 117 ] || fail "checking \"不再提示\" grew the window"
  enter_past_intro "$window"
  sleep 0.5
}

# Starts the program again: the stored "不再提示" skips the introduction, so
# the window grows at once.
start_without_intro() {
  start_program "$work"
  window=$(first_window)
  wait_for_height "$window" 10 507 || fail "the stored 软件主旨不再提示=真 did not skip the introduction"
  sleep 0.5
}

# Panel positions (window coordinates): the settings switch, the middle of the
# work-minutes box and of the check box "开始工作时缩到托盘".
switch_x=683 switch_y=467
minutes_x=167 minutes_y=421
tray_x=494 tray_y=421

# First start in an empty folder: only the checked "不再提示" is stored.
start_and_enter
expect_ini '[基本设置]\r\n软件主旨不再提示=真' "starting and entering stored more than \"不再提示\""
click "$window" $switch_x $switch_y
click "$window" $minutes_x $minutes_y
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 4
expect_ini '[基本设置]\r\n工作时间=4\r\n软件主旨不再提示=真' "typing 4 over 52 did not store 4"
xdotool type --delay 150 5
expect_ini '[基本设置]\r\n工作时间=45\r\n软件主旨不再提示=真' "typing 5 did not store 45"
click "$window" $tray_x $tray_y
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n工作时间=45\r\n软件主旨不再提示=真' \
  "checking the tray option did not store 真"
close_program

# A restart shows both values: a 6 typed at the end of the box gives 456, and
# a click on the check box unchecks it.
start_without_intro
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n工作时间=45\r\n软件主旨不再提示=真' \
  "the restart changed the settings file"
click "$window" $switch_x $switch_y
click "$window" $minutes_x $minutes_y
xdotool key --clearmodifiers End
xdotool type --delay 150 6
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n工作时间=456\r\n软件主旨不再提示=真' \
  "the restart did not show 45 in the work box"
click "$window" $tray_x $tray_y
expect_ini '[基本设置]\r\n开始工作时缩到托盘=假\r\n工作时间=456\r\n软件主旨不再提示=真' \
  "the restart did not show the tray option checked"
close_program
echo "PASS"
