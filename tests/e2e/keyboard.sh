#!/usr/bin/env bash
# The keyboard alone, under Xvfb with openbox: Tab reaches the settings
# switch and Space opens the panel; Tab reaches a prompt check box and Space
# unchecks it (stored at once); Shift+Tab goes back to the run button and
# Space starts a work phase; Space again asks whether to end it early, and
# Escape answers "no": the phase runs on, as a further Space shows with the
# same question.
# Usage: tests/e2e/keyboard.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

new_work_folder
install_program "$work"
fail_log="$work/out.txt"

start_desktop
gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=99999' >"$ini"
start_program "$work" >"$work/out.txt" 2>&1
wait_for "main window" main_window
window=$(main_window)
wait_for_height "$window" 30 507 || fail "the window did not grow to 507 pixels"
activate "$window"
settle "$window"

# key <keys...>: pressed in the main window, handled when this returns.
key() {
  xdotool key --clearmodifiers "$@"
  settle "$window"
}
box() { shown_titled "信息 :" | head -n1; }

# The window starts with the run button focused; Tab: the action button is
# hidden while ready for work, so the settings switch.
key Tab space
expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=99999' "opening the panel stored something"
# The work minutes box, then "工作结束时提示", unchecked by Space.
key Tab Tab space
expect_ini '[基本设置]\r\n工作结束提示=假\r\n软件主旨不再提示=真\r\n工作时间=99999' \
  "Space on \"工作结束时提示\" did not store it unchecked"
echo "Tab, Space: the settings switch opened the panel; \"工作结束时提示\" unchecked and stored"

# Back over the minutes box and the switch (the action button is hidden) to
# the run button; Space starts work.
key shift+Tab shift+Tab shift+Tab space
[ -z "$(box)" ] || fail "a box opened on starting work"
# Space while working asks whether to end the phase early.
key space
wait_for "the early-end box" box
echo "Shift+Tab to the run button, Space: work started; Space again: early-end box"
activate "$(box)"
xdotool key --clearmodifiers Escape
wait_gone box
kill -0 "$program" 2>/dev/null || fail "the program ended on Escape"
activate "$window"
key space
wait_for "the early-end box again: still working" box
echo "Escape answered no: the phase runs on"
activate "$(box)"
xdotool key --clearmodifiers Escape
wait_gone box
close_program
echo "PASS"
