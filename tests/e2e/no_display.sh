#!/usr/bin/env bash
# Started where no display answers: from a text console or a service (neither
# DISPLAY nor WAYLAND_DISPLAY), with X named as the platform but no display,
# with a DISPLAY whose server is gone (a stale variable after ssh -X), and with
# a Wayland socket that is not there. Started on a platform named by the user
# that cannot start: Wayland with only a good X display (Xvfb), X with only a
# Wayland socket, and a platform that does not exist. Each time the program
# prints one line saying why, naming the platform tried where the user named
# one (and never a display it was not sent to), and ends with exit code 1
# (not Qt's messages and an abort); its folder is left as it was, with or
# without a settings file in it (no "Korvinta.ini" made or changed, no
# ringtone file).
# Usage: tests/e2e/no_display.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"
good=$DISPLAY

new_work_folder
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# An X display number no server holds: neither its socket nor its lock file.
free_display() {
  local n
  for ((n = 407; n < 500; n++)); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return; }
  done
  fail "no free display number"
}
stale=$(free_display)

# Each case: a name, then the environment of the program (env arguments).
cases=(
  "no variable|-u DISPLAY -u WAYLAND_DISPLAY"
  "X named, no display|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb"
  "stale DISPLAY|-u WAYLAND_DISPLAY DISPLAY=$stale"
  "no Wayland socket|-u DISPLAY WAYLAND_DISPLAY=wayland-gone"
  "Wayland named, good DISPLAY|-u WAYLAND_DISPLAY DISPLAY=$good QT_QPA_PLATFORM=wayland"
  "X named, only Wayland|-u DISPLAY WAYLAND_DISPLAY=wayland-gone QT_QPA_PLATFORM=xcb"
  "no such platform|DISPLAY=$good QT_QPA_PLATFORM=foo"
)
expected=(
  "korvinta: needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)"
  "korvinta: needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)"
  "korvinta: needs a graphical session (cannot connect to DISPLAY=$stale)"
  "korvinta: needs a graphical session (cannot connect to WAYLAND_DISPLAY=wayland-gone)"
  "korvinta: needs a graphical session (Qt platform wayland: WAYLAND_DISPLAY is not set)"
  "korvinta: needs a graphical session (Qt platform xcb: DISPLAY is not set)"
  "korvinta: cannot start (Qt platform foo: not installed, or it could not start)"
)

# Names, sizes, times and contents of everything in the folder $1.
state_of() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

for i in "${!cases[@]}"; do
  name=${cases[$i]%%|*}
  read -r -a environment <<<"${cases[$i]#*|}"
  for settings in none present; do
    folder="$work/$i-$settings"
    mkdir "$folder"
    install_program "$folder"
    [ "$settings" = none ] || gbk '[基本设置]\r\n工作时间=25\r\n' >"$ini"
    before=$(state_of "$folder")
    status=0
    (cd "$folder" && exec env "${environment[@]}" ./korvinta >"$work/out" 2>"$work/err") || status=$?
    [ "$status" -eq 1 ] || fail "$name, settings $settings: exit code $status; it printed: $(cat "$work/err")"
    [ "$(cat "$work/err")" = "${expected[$i]}" ] ||
      fail "$name, settings $settings: stderr was \"$(cat "$work/err")\", not \"${expected[$i]}\""
    [ ! -s "$work/out" ] || fail "$name, settings $settings: it printed on stdout: $(cat "$work/out")"
    [ "$(state_of "$folder")" = "$before" ] || fail "$name, settings $settings: the program's folder changed"
    echo "$name, settings $settings: exit 1, one line, folder unchanged"
  done
done
echo "PASS: one line and exit code 1 without a display, nothing written"
