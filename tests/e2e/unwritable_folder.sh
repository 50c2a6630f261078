#!/usr/bin/env bash
# End to end, as the unprivileged user nobody: "Korvinta.ini" is nobody's to
# write, but no new file can be made beside it, once in a root-owned folder
# of mode 0755 (a shared program folder) and once in a shared sticky folder
# where someone else's ".Korvinta.ini.new" is in the way. Minutes typed into
# the work box must still reach the file, which stays nobody's.
# Needs root to act as nobody; exits 77 (skipped) otherwise.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
require_root_and_nobody
run_under_xvfb "$@"

new_work_folder
prepare_home_for_nobody

start_desktop

# Starts the program copied into $folder as nobody; its pid in $program.
start_as_nobody() {
  (cd "$folder" && exec setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env HOME="$home" XAUTHORITY="$work/xauthority" "$folder/korvinta") &
  program=$!
  pids+=("$program")
}

# One round: the program in folder $1, set up by the caller, gets 234 typed
# into its work box; the file must hold it, during the run and after.
type_minutes_into() {
  install_program "$1"
  gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=11' >"$ini"
  chown nobody "$ini"
  chmod 0644 "$ini"
  start_as_nobody
  window=$(first_window)
  wait_for_height "$window" 30 507 || fail "the window did not grow at once (settings not read?)"
  click_on "$window" panel
  click_on "$window" work_minutes
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 150 234
  expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=234' "typing 234 did not reach the file ($2)"
  close_program
  expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=234' "the setting is not in the file after the end ($2)"
  [ "$(stat -c %U "$ini")" = nobody ] || fail "the file is no longer nobody's ($2)"
}

# A root-owned program folder of mode 0755.
mkdir "$work/program"
chmod 0755 "$work/program"
type_minutes_into "$work/program" "folder nobody may not write"
[ "$(ls -A "$work/program")" = "$(printf 'Korvinta.ini\nkorvinta')" ] ||
  fail "other files in the program folder: $(ls -A "$work/program")"

# A shared sticky folder with root's file planted under the scratch name.
mkdir "$work/shared"
chmod 1777 "$work/shared"
printf 'planted' >"$work/shared/.Korvinta.ini.new"
type_minutes_into "$work/shared" "scratch name taken in a sticky folder"
[ "$(cat "$work/shared/.Korvinta.ini.new")" = planted ] || fail "the planted file was changed"
echo "PASS"
