#!/usr/bin/env bash
# End to end, as the unprivileged user nobody, with "Korvinta.ini" nobody's:
# - the file is deleted while Korvinta runs: the next change makes it again
#   with every setting, not with the one key changed;
# - the file is made read-only (chmod 444): the next change is not written,
#   and a line appears in the tip area; once the file is writable again the
#   next change writes every setting, the one typed while it was read-only
#   too, and the tip area shows a line again.
# Needs root to act as nobody (root writes a read-only file); exits 77
# (skipped) otherwise.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
require_root_and_nobody
run_under_xvfb "$@"

new_work_folder
prepare_home_for_nobody
mkdir "$work/program"
chown nobody "$work/program"
install_program "$work/program"

start_desktop

type_minute() {
  click_on "$window" work_minutes
  xdotool key --clearmodifiers End
  xdotool type --delay 150 "$1"
  settle "$window"
}

# The tip area's pixels (control 编辑框EX滚动提示 at 232,30, 472x73).
tip_area() { import -window "$window" -crop 472x73+232+30 png:- 2>/dev/null | md5sum; }
tip_area_changed_from() { [ "$(tip_area)" != "$1" ]; }

gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=4\r\n休息时间=17\r\n[其他]\r\nextra=yes' >"$ini"
chown nobody "$ini"
(cd "$folder" && exec setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
  env HOME="$home" XAUTHORITY="$work/xauthority" "$folder/korvinta") &
program=$!
pids+=("$program")
window=$(first_window)
wait_for_height "$window" 30 507 || fail "the window did not grow at once (settings not read?)"
click_on "$window" panel

# Deleted: made again from every setting.
rm "$ini"
type_minute 5
expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=45\r\n休息时间=17\r\n[其他]\r\nextra=yes' \
  "the deleted file was not made again with every setting"

# Read-only: not written, and the tip area says so.
sleep 1
before=$(tip_area)
chmod 0444 "$ini"
type_minute 6
poll 10 tip_area_changed_from "$before" || fail "nothing appeared in the tip area when the change was not saved"
expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=45\r\n休息时间=17\r\n[其他]\r\nextra=yes' \
  "the read-only file was written"
[ "$(stat -c %a "$ini")" = 444 ] || fail "the read-only file changed its mode"

# Writable again: the next change writes it all, and the tip area says so.
sleep 4  # the notice is typed to its end
failed=$(tip_area)
chmod 0644 "$ini"
type_minute 7
expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=4567\r\n休息时间=17\r\n[其他]\r\nextra=yes' \
  "the change after the file was writable again did not write every setting"
poll 10 tip_area_changed_from "$failed" || fail "nothing appeared in the tip area when saving worked again"

close_program
expect_ini '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=4567\r\n休息时间=17\r\n[其他]\r\nextra=yes' \
  "the settings are not in the file after the end"
echo "PASS"
