#!/usr/bin/env bash
# The real program under Xvfb: started in an empty temporary folder (its
# settings file lives beside the executable), its window found and
# photographed, then asked to close through the window manager. Passes when the
# program ends with exit code 0, its empty settings file was created beside it
# and nothing holds that file any more.
# Usage: tests/e2e/startup.sh path/to/korvinta
set -euo pipefail

korvinta=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$korvinta" "$work/korvinta"
shot="$PWD/e2e_startup.png"
export work shot

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

openbox >/dev/null 2>&1 &
wm=$!
trap "kill $wm 2>/dev/null || true" EXIT
sleep 0.5

cd /  # the program must find its folder by itself, not by the current one
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$work/korvinta" >"$work/out.txt" 2>&1 &
pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name "^Korvinta" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/out.txt" >&2; fail "the program ended before its window showed"; }
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Korvinta within 10 s"
echo "window $window: $(xdotool getwindowname "$window")"

sleep 1.5  # let the introduction type a little
import -window root "$shot"
colours=$(convert "$shot" -format %k info:)
echo "screenshot $shot: $colours colours"
[ "$colours" -gt 20 ] || fail "the screen looks blank ($colours colours)"

[ -f "$work/Korvinta.ini" ] || fail "Korvinta.ini was not created beside the program"

# A close request, as the window manager sends it for Alt+F4.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+F4

code=""
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    set +e; wait "$pid"; code=$?; set -e
    break
  fi
  sleep 0.1
done
[ -n "$code" ] || { kill "$pid"; fail "the program did not end within 10 s of the close request"; }
[ "$code" -eq 0 ] || { cat "$work/out.txt" >&2; fail "exit code $code"; }

[ ! -s "$work/Korvinta.ini" ] || fail "the settings file is not empty after a start without changes"
flock -n -x "$work/Korvinta.ini" true || fail "the settings file is still locked"
( exec 3>>"$work/Korvinta.ini" ) || fail "the settings file cannot be opened for writing"
echo "PASS: exit code 0, Korvinta.ini empty and released"
'
