#!/usr/bin/env bash
# Ending from the tray while a ringtone's file dialog is open, in trayer (an
# XEmbed tray host) with openbox: "是的" in the exit box closes the dialog
# unanswered with the window it belongs to, the program ends with exit code 0
# and the ringtone's key is not written. For both ringtone buttons.
# Usage: tests/e2e/tray_exit_file_dialog.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop tray

exit_box() { shown_titled "信息 :" | head -n 1; }
# The open-file dialog with the ringtone's title ($title).
file_dialog() { shown_titled "$title" | head -n 1; }

for ringtone in 工作 休息; do
  if [ $ringtone = 工作 ]; then button=work_ringtone; else button=rest_ringtone; fi
  title="选择一首${ringtone}结束时提示的铃音（右击 铃音 按钮可恢复默认铃音）："
  start_grown_with_tray_icon '[基本设置]\r\n软件主旨不再提示=真'
  click_on "$window" panel
  send_click "$window" $button
  wait_for "the file dialog of ${ringtone}结束铃音" file_dialog
  echo "${ringtone}结束铃音: file dialog $(file_dialog) open"

  click_icon 3
  wait_for "exit box" exit_box
  activate "$(exit_box)"
  xdotool key --clearmodifiers Return
  expect_end 10 "\"是的\" with the file dialog open"
  expect_ini '[基本设置]\r\n软件主旨不再提示=真' "the settings file changed"
  echo "${ringtone}结束铃音: \"是的\" closed the dialog, exit code 0, nothing written"
done
echo "PASS"
