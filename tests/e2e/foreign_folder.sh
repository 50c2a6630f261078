#!/usr/bin/env bash
# End to end: the program in a folder whose name GBK cannot hold ("jörg 한글")
# reads and writes "Korvinta.ini" there and writes its built-in ringtone there.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

ringtone_source="$(cd "$(dirname "$0")/../.." && pwd)/resources/data/DefaultWorkEndRingtone.mp3"
new_work_folder
folder="$work/jörg 한글"
mkdir "$folder"
install_program "$folder"
ringtone="$folder/$(printf '工作结束提示铃音.mp3')"

# Waits up to ten seconds for the settings file to hold the line $1.
expect_line() {
  poll 10 ini_has_line "$1" && return 0
  echo "found:" >&2; ini_text >&2 || echo "(no file)" >&2
  fail "$2"
}
ini_has_line() { [ -f "$ini" ] && ini_text | grep -qxF "$1"; }

# The built-in ringtone whole beside the program.
ringtone_written() { [ -s "$ringtone" ] && cmp -s "$ringtone" "$ringtone_source"; }

start_desktop

# A setting stored before the start: the introduction is skipped only when the
# program reads the file in its own folder.
gbk '[基本设置]\r\n软件主旨不再提示=真' >"$ini"

# Started from another folder: the program works in its own.
start_program "$work"
window=$(first_window)
wait_for_height "$window" 30 507 || fail "the settings file in the folder was not read (no grow at once)"

# Work minutes 0 through the settings panel: stored at once.
click_on "$window" panel
click_on "$window" work_minutes
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 0
expect_line '工作时间=0' "typing 0 in the work box was not stored"

# A work phase of 0 minutes ends at its first tick with the built-in ringtone,
# written beside the program before it plays.
[ ! -e "$ringtone" ] || fail "the ringtone file exists before any ringtone"
click_on "$window" run
poll 10 ringtone_written || fail "the built-in ringtone was not written beside the program within 10 s"

close_program

expect_line '工作时间=0' "the setting is not in the file after the end"
expect_line '软件主旨不再提示=真' "the stored setting was lost"
# Nothing landed in the folder the program was started from.
[ "$(ls -A "$work")" = "jörg 한글" ] || fail "files outside the program's folder: $(ls -A "$work")"
echo "PASS"
