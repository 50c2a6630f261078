#!/usr/bin/env bash
# End to end: the program in a folder whose name GBK cannot hold ("jörg 한글")
# reads and writes "Korvinta.ini" there and writes its built-in ringtone there.
# Argument 1: the built korvinta. Runs itself again inside xvfb-run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

ringtone_source="$(cd "$(dirname "$0")/../.." && pwd)/resources/data/DefaultWorkEndRingtone.mp3"
new_work_folder
folder="$work/jörg 한글"
mkdir "$folder"
install_program "$folder"
ringtone="$folder/$(printf '工作结束提示铃音.mp3')"

# Waits up to three seconds for the settings file to hold the line $1.
expect_line() {
  local i
  for ((i = 0; i < 30; i++)); do
    [ -f "$ini" ] && ini_text | grep -qxF "$1" && return 0
    sleep 0.1
  done
  echo "found:" >&2; ini_text >&2 || echo "(no file)" >&2
  fail "$2"
}

start_openbox
sleep 1

# A setting stored before the start: the introduction is skipped only when the
# program reads the file in its own folder.
gbk '[基本设置]\r\n软件主旨不再提示=真' >"$ini"

# Started from another folder: the program works in its own.
start_program "$work"
window=$(first_window)
wait_for_height "$window" 10 507 || fail "the settings file in the folder was not read (no grow at once)"
sleep 0.5

# Work minutes 0 through the settings panel: stored at once.
click "$window" 683 467
click "$window" 167 421
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 0
expect_line '工作时间=0' "typing 0 in the work box was not stored"

# A work phase of 0 minutes ends at its first tick with the built-in ringtone,
# written beside the program before it plays.
[ ! -e "$ringtone" ] || fail "the ringtone file exists before any ringtone"
click "$window" 364 228
for ((i = 0; i < 100; i++)); do
  [ -s "$ringtone" ] && cmp -s "$ringtone" "$ringtone_source" && break
  sleep 0.1
done
cmp "$ringtone" "$ringtone_source" || fail "the built-in ringtone was not written beside the program"

close_program

expect_line '工作时间=0' "the setting is not in the file after the end"
expect_line '软件主旨不再提示=真' "the stored setting was lost"
# Nothing landed in the folder the program was started from.
[ "$(ls -A "$work")" = "jörg 한글" ] || fail "files outside the program's folder: $(ls -A "$work")"
echo "PASS"
