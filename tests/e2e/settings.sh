#!/usr/bin/env bash
# End to end: the introduction, "不再提示", the grow to full height, and
# settings written to "Korvinta.ini" as they change and shown again after a
# restart, which skips the introduction as "不再提示" asked.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop

# Starts the program, lets the introduction be typed, checks "不再提示" and
# enters with "进入使用！"; leaves the window id in $window and the pid in $program.
start_and_enter() {
  start_program "$work"
  window=$(first_window)
  [ "$(height_of "$window")" = 117 ] || fail "the window does not open at its design height"
  # The offer stays hidden while the introduction is typed (about nine
  # seconds). A grow would take its first step 10 ms after the click, well
  # within a second settle.
  click_on "$window" intro_enter
  settle "$window"
  [ "$(height_of "$window")" = 117 ] || fail "the window grew before the introduction was typed"
  poll 40 never_again_checked || fail "\"不再提示\" was not stored within 40 s"
  [ "$(height_of "$window")" = 117 ] || fail "checking \"不再提示\" grew the window"
  enter_past_intro "$window"
  settle "$window"
}

# Clicks "不再提示" (shown once the introduction is typed) and tells whether
# the file holds it checked.
never_again_checked() {
  click_on "$window" intro_never
  ini_text | grep -qx '软件主旨不再提示=真' && return 0
  outlast_double_click
  return 1
}

# Starts the program again: the stored "不再提示" skips the introduction, so
# the window grows at once.
start_without_intro() {
  start_program "$work"
  window=$(first_window)
  wait_for_height "$window" 30 507 || fail "the stored 软件主旨不再提示=真 did not skip the introduction"
  settle "$window"
}

# First start in an empty folder: only the checked "不再提示" is stored.
start_and_enter
expect_ini '[基本设置]\r\n软件主旨不再提示=真' "starting and entering stored more than \"不再提示\""
click_on "$window" panel
click_on "$window" work_minutes
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 4
expect_ini '[基本设置]\r\n工作时间=4\r\n软件主旨不再提示=真' "typing 4 over 52 did not store 4"
xdotool type --delay 150 5
expect_ini '[基本设置]\r\n工作时间=45\r\n软件主旨不再提示=真' "typing 5 did not store 45"
click_on "$window" tray_option
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n工作时间=45\r\n软件主旨不再提示=真' \
  "checking the tray option did not store 真"
close_program

# A restart shows both values: a 6 typed at the end of the box gives 456, and
# a click on the check box unchecks it.
start_without_intro
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n工作时间=45\r\n软件主旨不再提示=真' \
  "the restart changed the settings file"
click_on "$window" panel
click_on "$window" work_minutes
xdotool key --clearmodifiers End
xdotool type --delay 150 6
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\r\n工作时间=456\r\n软件主旨不再提示=真' \
  "the restart did not show 45 in the work box"
click_on "$window" tray_option
expect_ini '[基本设置]\r\n开始工作时缩到托盘=假\r\n工作时间=456\r\n软件主旨不再提示=真' \
  "the restart did not show the tray option checked"
close_program
echo "PASS"
