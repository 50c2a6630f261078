#!/usr/bin/env bash
# End to end: another program edits "Korvinta.ini" while Korvinta runs, once
# as editors save (a new file renamed over the old one) and once rewritten in
# place with its lines reordered. The next setting typed into the window must
# land in the file as it is then, keeping the outside edit whole.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop

type_minute() {
  click_on "$window" panel
  click_on "$window" work_minutes
  xdotool key --clearmodifiers End
  xdotool type --delay 150 "$1"
  click_on "$window" panel
}

# The introduction is switched off, so the window grows at once.
gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=45' >"$ini"
start_program "$work"
window=$(first_window)
wait_for_height "$window" 30 507 || fail "the window did not grow at once"

# An editor's save: a new file renamed over the one Korvinta holds open.
gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=45\r\n[编辑器]\r\nextra=yes' >"$work/Korvinta.ini.new"
mv "$work/Korvinta.ini.new" "$ini"
type_minute 6
expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=456\r\n[编辑器]\r\nextra=yes' \
  "the change after an editor's save did not reach the new file"

# A rewrite in place that moves every line.
gbk '[编辑器]\r\nextra=yes\r\n[基本设置]\r\n工作时间=456\r\n软件主旨不再提示=真' >"$ini"
type_minute 7
expect_ini '[编辑器]\r\nextra=yes\r\n[基本设置]\r\n工作时间=4567\r\n软件主旨不再提示=真' \
  "the change after a rewrite in place was written at a stale offset"

close_program
flock -n -x "$ini" true || fail "the settings file is still locked"
echo "PASS"
