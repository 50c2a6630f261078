#!/usr/bin/env bash
# End to end: a "Korvinta.ini" saved by a Linux editor, with LF line ends.
# Its settings are read (the introduction was switched off, so the window
# grows at once; the work box shows 30), and changes through the window keep
# every other line and its LF, while a line the program adds gets CR LF.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop

linux_file='[基本设置]\n软件主旨不再提示=真\n工作时间=30\n休息时间=10\n'
gbk "$linux_file" >"$ini"

start_program "$work"
window=$(first_window)

# With the introduction shown the window stays 117 pixels high until the
# user enters, which nothing here does; read as switched off, it grows alone.
wait_for_height "$window" 30 507 || fail "the window did not grow at once: the introduction was not switched off"
expect_ini "$linux_file" "starting changed the settings file"

# End, then 5: the box showed 30 from the file, so 305 is stored in place.
click_on "$window" panel
click_on "$window" work_minutes
xdotool key --clearmodifiers End
xdotool type --delay 150 5
expect_ini '[基本设置]\n软件主旨不再提示=真\n工作时间=305\n休息时间=10\n' \
  "typing 5 after the work minutes read from the file did not store 305 in its line"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 45
expect_ini '[基本设置]\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n' \
  "typing 45 over the work minutes did not store 45 in its line"

# A key the file does not have yet: a new line with CR LF right under the header.
click_on "$window" tray_option
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n' \
  "checking the tray option did not add its line under the header"

close_program
expect_ini '[基本设置]\r\n开始工作时缩到托盘=真\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n' \
  "closing changed the settings file"
echo "PASS"
