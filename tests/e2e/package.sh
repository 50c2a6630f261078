#!/usr/bin/env bash
# End to end through the Debian package, as a user gets Korvinta: the .deb
# that package.build made from this build tree is installed with apt-get,
# and the installed program is started from its menu entry (gio launch) as
# the unprivileged user nobody with a fresh home. A setting changed there
# must come back after a restart and live in ~/.config/korvinta/Korvinta.ini;
# a work phase of three seconds must end with the work-end ringtone (SDL's
# disk audio driver); nothing may appear under /usr; and after apt-get remove
# no file of the package may remain.
# Needs root (apt-get, setpriv) and $KORVINTA_PACKAGE_DIR from ctest; exits 77
# (skipped) otherwise, or when korvinta is installed on this machine already.
# Argument 1: the built korvinta (unused but for the display set-up).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1; then
  echo "SKIP: needs root to install the package and the user nobody to run it"
  exit 77
fi
deb=$(ls "${KORVINTA_PACKAGE_DIR:-/nonexistent}"/korvinta_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  echo "SKIP: no package built (run through ctest, which builds it with package.build)"
  exit 77
fi
for tool in apt-get gio setpriv od; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
if dpkg-query -W -f='${Status}' korvinta 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: a korvinta package is installed on this machine already; not touching it"
  exit 77
fi
run_under_xvfb "$@"

new_work_folder
marker=$KORVINTA_PACKAGE_DIR/installed-by-test
desktop_entry=/usr/share/applications/com.example.Korvinta.desktop
installed_program=/usr/bin/korvinta

# Whatever happens, the package does not stay: the exit trap removes it, and
# should this script be killed outright, package.remove_leftover does, led by
# the marker.
remove_package() {
  if dpkg-query -W -f='${Status}' korvinta 2>/dev/null | grep -q 'install ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -q korvinta >/dev/null || true
  fi
  rm -f "$marker"
}
trap 'cleanup; remove_package' EXIT
trap 'exit 143' TERM INT HUP

prepare_home_for_nobody
audio="$home/audio.raw"
# The music folder as xdg-user-dirs names it, as a desktop session leaves it.
music="$home/Musik"
mkdir -p "$music" "$home/.config"
# shellcheck disable=SC2016  # $HOME is for the file, as xdg-user-dirs writes it
echo 'XDG_MUSIC_DIR="$HOME/Musik"' >"$home/.config/user-dirs.dirs"
chown -R nobody "$home"

# Everything under /usr, to find what a run adds there.
usr_listing() { find /usr -xdev | LC_ALL=C sort; }

touch "$marker"
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "$deb" \
  >"$work/apt-install.log" 2>&1 || { cat "$work/apt-install.log" >&2; fail "apt-get install $deb failed"; }
[ -x "$installed_program" ] || fail "the package did not install $installed_program"
[ -f "$desktop_entry" ] || fail "the package did not install $desktop_entry"
mapfile -t package_files < <(dpkg -L korvinta)
usr_listing >"$work/usr-before"

start_desktop

# The installed program started from its menu entry as $user (nobody unless
# set) with the home $home, in a fresh environment. gio hands it on and ends,
# so its pid is found by its executable and user; in $program.
user=nobody
launch() {
  local before as_user=()
  before=$(installed_pids)
  [ "$user" = root ] || as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 DISPLAY="$DISPLAY" \
    XAUTHORITY="$work/xauthority" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" \
    gio launch "$desktop_entry" || fail "gio launch $desktop_entry failed"
  wait_until 30 "the installed program to start" new_installed_pid "$before"
  program=$(new_installed_pid "$before")
  pids+=("$program")
}
installed_pids() {
  local pid
  for pid in $(pgrep -u "$user" -x korvinta || true); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$installed_program" ] && echo "$pid"
  done
  true
}
new_installed_pid() { comm -13 <(echo "$1" | sort) <(installed_pids | sort) | grep . | head -n 1; }

# The open-file dialog with the title $title.
file_dialog() { shown_titled "$title" | head -n 1; }

# gio's child is not this shell's: the end is seen, its status is not.
close_launched() {
  activate "$window"
  xdotool key --clearmodifiers alt+F4
  poll 30 program_ended || fail "the installed program did not end within 30 s of Alt+F4"
}

ini="$home/.config/korvinta/Korvinta.ini"

# Clicks "不再提示" (shown once the introduction is typed) and tells whether
# the file holds it checked.
never_again_checked() {
  click_on "$window" intro_never
  [ -f "$ini" ] && ini_text | grep -qx '软件主旨不再提示=真' && return 0
  outlast_double_click
  return 1
}

# First start: the introduction; "不再提示" and 0.05 work minutes (3 s) are
# stored in the user's configuration folder.
launch
window=$(first_window)
poll 40 never_again_checked || fail "\"不再提示\" was not stored in $ini within 40 s"
enter_past_intro "$window"
settle "$window"
click_on "$window" panel
click_on "$window" work_minutes
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 150 0.05
expect_ini '[基本设置]\r\n工作时间=0.05\r\n软件主旨不再提示=真' "typing 0.05 did not reach $ini"
# The ringtone dialog opens in the music folder: a bare name typed there
# comes back in that folder. The file does not exist, so the built-in
# ringtone still plays at the phase end below.
send_click "$window" work_ringtone
title="选择一首工作结束时提示的铃音（右击 铃音 按钮可恢复默认铃音）："
wait_for "the work-end ringtone's file dialog" file_dialog
activate "$(file_dialog)"
xdotool type --delay 100 x.mp3
xdotool key --clearmodifiers Return
settle "$window"
chosen="[基本设置]\\r\\n工作结束铃音=$music/x.mp3\\r\\n工作时间=0.05\\r\\n软件主旨不再提示=真"
expect_ini "$chosen" "the ringtone dialog did not open in the music folder $music"
close_launched
[ "$(stat -c %U "$ini")" = nobody ] || fail "$ini is not nobody's"

# Second start: the window grows at once (the setting is back), and a work
# phase of 0.05 minutes ends with the built-in work-end ringtone, written to
# the user's cache folder. Its appearing marks the phase end: what the disk
# driver writes from then on must not be silence.
launch
window=$(first_window)
wait_for_height "$window" 30 507 || fail "the stored 软件主旨不再提示=真 did not skip the introduction after a restart"
settle "$window"
ringtone="$home/.cache/korvinta/$(printf '工作结束提示铃音.mp3')"
click_on "$window" run
wait_until 30 "the work phase of 3 s to end (the ringtone file $ringtone)" test -s "$ringtone"
at_end=$(stat -c %s "$audio" 2>/dev/null || echo 0)
sleep 2
size=$(stat -c %s "$audio" 2>/dev/null || echo 0)
# A device closed while idle and opened again for the ringtone starts the
# file anew: then all of it is after the phase end.
((size >= at_end)) || at_end=0
((size - at_end >= 44100)) || fail "the audio device took less than 0.1 s of sound in 2 s after the phase end"
loudest=$(tail -c +$((at_end + 1)) "$audio" | od -An -v -t d2 -w2 |
  awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}')
((loudest > 1000)) || fail "silence after the phase end (loudest sample $loudest)"
cmp -s "$ringtone" "$e2e_dir/../../resources/data/DefaultWorkEndRingtone.mp3" ||
  fail "$ringtone does not hold the built-in work-end ringtone"
close_launched
expect_ini "$chosen" "the second run changed $ini"

# Root's copy of the installed program does not write its folder either: it
# starts with its settings file in root's configuration folder.
user=root
home="$work/root-home"
mkdir "$home"
audio="$home/audio.raw"
launch
window=$(first_window)
[ -f "$home/.config/korvinta/Korvinta.ini" ] || fail "root's run made no $home/.config/korvinta/Korvinta.ini"
close_launched

# Nothing was written beside the program or anywhere else under /usr.
usr_listing >"$work/usr-after"
added=$(comm -13 "$work/usr-before" "$work/usr-after")
[ -z "$added" ] || fail "new under /usr after running the installed program: $added"

# apt-get remove leaves no file of the package.
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -q korvinta >"$work/apt-remove.log" 2>&1 ||
  { cat "$work/apt-remove.log" >&2; fail "apt-get remove korvinta failed"; }
rm -f "$marker"
left=()
for path in "${package_files[@]}"; do
  [ -e "$path" ] && [ ! -d "$path" ] && left+=("$path")
done
[ ${#left[@]} -eq 0 ] || fail "files of the package left after apt-get remove: ${left[*]}"
! dpkg-query -W -f='${Status}' korvinta 2>/dev/null | grep -q 'install ok installed' || fail "korvinta is still installed"
echo "PASS"
