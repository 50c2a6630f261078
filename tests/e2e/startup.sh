#!/usr/bin/env bash
# The real program under Xvfb: started in an empty temporary folder (its
# settings file lives beside the executable), its window found and
# photographed, then asked to close through the window manager. Passes when the
# program ends with exit code 0, its empty settings file was created beside it
# and nothing holds that file any more.
# Usage: tests/e2e/startup.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"
shot="$PWD/e2e_startup.png"

start_desktop
fail_log="$work/out.txt"

# Started from /: the program must find its folder by itself, not by the current one.
start_program / >"$work/out.txt" 2>&1

wait_for "a window titled Korvinta" main_window
window=$(main_window)
echo "window $window: $(xdotool getwindowname "$window")"

# A photograph of the screen once the window is drawn on it.
drawn() {
  import -window root "$shot"
  colours=$(convert "$shot" -format %k info:)
  [ "$colours" -gt 20 ]
}
poll 10 drawn || fail "the screen still looks blank after 10 s ($colours colours)"
echo "screenshot $shot: $colours colours"

[ -f "$ini" ] || fail "Korvinta.ini was not created beside the program"

# A close request, as the window manager sends it for Alt+F4.
activate "$window"
xdotool key --clearmodifiers alt+F4

expect_end 10 "the close request"

[ ! -s "$ini" ] || fail "the settings file is not empty after a start without changes"
flock -n -x "$ini" true || fail "the settings file is still locked"
( exec 3>>"$ini" ) || fail "the settings file cannot be opened for writing"
echo "PASS: exit code 0, Korvinta.ini empty and released"
