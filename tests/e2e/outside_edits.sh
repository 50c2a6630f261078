#!/usr/bin/env bash
# End to end: another program edits "Korvinta.ini" while Korvinta runs, once
# as editors save (a new file renamed over the old one) and once rewritten in
# place with its lines reordered. The next setting typed into the window must
# land in the file as it is then, keeping the outside edit whole.
# Argument 1: the built korvinta. Runs itself again inside xvfb-run.
set -euo pipefail

if [ -z "${KORVINTA_E2E_DISPLAY_UP:-}" ]; then
  exe=$(readlink -f "$1")
  export KORVINTA_E2E_DISPLAY_UP=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$exe"
fi

exe=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cp "$exe" "$work/korvinta"
ini="$work/Korvinta.ini"
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy

openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

fail() { echo "FAIL: $*" >&2; exit 1; }
height_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }
gbk() { printf '%b' "$1" | iconv -f UTF-8 -t CP936; }

expect_ini() {
  local expected i
  expected=$(mktemp)
  gbk "$1" >"$expected"
  for ((i = 0; i < 30; i++)); do
    cmp -s "$expected" "$ini" && { rm -f "$expected"; return 0; }
    sleep 0.1
  done
  echo "expected:" >&2; od -c "$expected" >&2
  echo "found:" >&2; od -c "$ini" >&2 || true
  rm -f "$expected"
  fail "$2"
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
type_minute() {
  click "$window" 683 467  # the settings switch
  click "$window" 167 421  # the work-minutes box
  xdotool key --clearmodifiers End
  xdotool type --delay 150 "$1"
  click "$window" 683 467
}

# The introduction is switched off, so the window grows at once.
gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=45' >"$ini"
(cd "$work" && exec ./korvinta) &
program=$!
pids+=("$program")
window=$(xdotool search --sync --onlyvisible --name '^Korvinta$' | head -n 1)
for _ in $(seq 50); do [ "$(height_of "$window")" = 507 ] && break; sleep 0.2; done
[ "$(height_of "$window")" = 507 ] || fail "the window did not grow at once"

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

xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
status=0
wait "$program" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
flock -n -x "$ini" true || fail "the settings file is still locked"
echo "PASS"
