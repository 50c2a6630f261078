#!/usr/bin/env bash
# Figures of the running program during a work phase: CPU time per minute,
# wake-ups per second (context switches of all its threads) and peak RSS.
# Prints figures only; asserts nothing.
#
# Run by hand from the checkout, after building the program:
#   benchmarks/cycle_work_phase.sh [path/to/korvinta] [seconds]
#   (defaults: build/app/korvinta, 60 seconds per measurement)
#
# The program is copied into a temporary folder with a settings file that
# skips the introduction, started under Xvfb with openbox, and measured twice
# for the same length of time: ready for work (idle), then after a click on the
# run button (a work phase of the default 52 minutes, ticking once a second),
# each once the tip of that step has been typed. Per-thread wake-ups follow
# each figure (threads alive through the whole measurement).
# A screenshot of the work phase is kept as cycle_work_phase.png in the current
# folder, so the running phase can be seen. Sound goes to SDL's dummy driver.
set -euo pipefail

korvinta=$(realpath "${1:-build/app/korvinta}")
seconds=${2:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$korvinta" "$work/korvinta"
# [基本设置] 软件主旨不再提示=真, in GBK with CR LF: the window grows at once.
printf '[\xbb\xf9\xb1\xbe\xc9\xe8\xd6\xc3]\r\n\xc8\xed\xbc\xfe\xd6\xf7\xd6\xbc\xb2\xbb\xd4\xd9\xcc\xe1\xca\xbe=\xd5\xe6\r\n' \
  >"$work/Korvinta.ini"
shot="$PWD/cycle_work_phase.png"
export work seconds shot

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$work/korvinta" >"$work/out.txt" 2>&1 &
pid=$!
trap "kill $pid $wm 2>/dev/null || true" EXIT

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name "^Korvinta" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no Korvinta window within 10 s" >&2; cat "$work/out.txt" >&2; exit 1; }
sleep 10  # the window grows, the share strip settles, the ready tip is typed

ticks=$(getconf CLK_TCK)
cpu() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
# One line per thread: id, name (blanks made _), context switches.
perThread() {
  for t in /proc/$pid/task/*; do
    printf "%s %s %s\n" "${t##*/}" "$(tr " " _ <"$t/comm" 2>/dev/null)" \
      "$(awk "/ctxt_switches/ { s += \$2 } END { print s }" "$t/status" 2>/dev/null)"
  done | sort
}
# Wake-ups are the context switches of the threads alive through the whole
# measurement (a thread that ends takes its count with it).
measure() {
  local c0 c1
  c0=$(cpu); perThread >"$work/threads0"
  sleep "$seconds"
  c1=$(cpu); perThread >"$work/threads1"
  join "$work/threads0" "$work/threads1" >"$work/joined"
  awk -v c="$((c1 - c0))" -v t="$ticks" -v d="$seconds" -v name="$1" "
    { s += \$5 - \$3 }
    END {
      cpuPerMinute = c / t * 60 / d
      printf \"%-14s CPU %.3f s per minute (%.4f %% of one core), %.2f wake-ups per second\n\",
        name, cpuPerMinute, cpuPerMinute / 60 * 100, s / d }" "$work/joined"
  awk -v d="$seconds" "{ r = (\$5 - \$3) / d; if (r > 0) printf \"  %-16s %.2f wake-ups per second\n\", \$2, r }" \
    "$work/joined" | sort -k2,2nr
}

measure "ready for work"
# The run button (24, 152, 680 x 240 in the grown window): start work.
xdotool mousemove --window "$window" 364 272 click 1
sleep 8  # the start sound and the start tip end
import -window root "$shot" 2>/dev/null || true
measure "working"
echo "threads        $(ls /proc/$pid/task | wc -l)"
echo "peak RSS       $(awk "/^VmHWM/ { print \$2, \$3 }" /proc/$pid/status)"
echo "screenshot     $shot"
'
