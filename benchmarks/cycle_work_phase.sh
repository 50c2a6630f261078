#!/usr/bin/env bash
# Figures of the running program in its three steady states: CPU share of one
# core, wake-ups per second (context switches of all its threads), resident
# memory at the end of each state and peak RSS; and, when Workrave (the peer Linux users run for the same job) is
# installed, Workrave's figures measured the same way in the same session,
# with the ratio Korvinta / Workrave. Prints figures only; asserts nothing.
#
# Run by hand from the checkout, after building the program:
#   benchmarks/cycle_work_phase.sh [path/to/korvinta] [seconds]
#   (defaults: build/app/korvinta, 60 seconds per measurement)
#
# The program is copied into a temporary folder with a settings file that
# skips the introduction, started under Xvfb with openbox and trayer (an
# XEmbed tray host), and measured for the same length of time in each state,
# each once the tip of that step has been typed:
#   ready          ready for work (idle)
#   working        after a click on the run button (a work phase of the
#                  default 52 minutes, ticking once a second): measured
#                  from 8 s into the phase, while each new seconds figure
#                  of the caption is laid out for the first time, and again
#                  from 68 s on, as through the rest of the phase (the
#                  figure compared with Workrave)
#   working, tray  the same phase with the window hidden to the tray (a left
#                  click on the tray icon)
# Last, the floor: qt_tick_floor (built beside the program, in
# build/benchmarks) ticking hidden and with a shown label.
# CPU is also given as milliseconds per tick (the task clock of all threads
# over the measurement, divided by its seconds: one tick a second while a
# phase runs). Per-thread wake-ups follow each figure (threads alive through
# the whole measurement).
#
# KORVINTA_CALLGRIND=1 runs Korvinta under valgrind's callgrind instead and
# prints the instructions it runs per tick in each state (all threads; the
# figure holds while other work loads the machine, unlike the CPU time).
# The CPU figures of that run are valgrind's, not the program's; with
# KORVINTA_CALLGRIND_KEEP=folder each state's profile is kept there as
# ready.callgrind, working.callgrind and tray.callgrind.
# Workrave runs with a temporary HOME under its own D-Bus session bus (dbus-run-session), started before Korvinta and measured while
# Korvinta runs its phase (its timers always run). A screenshot of the work
# phase is kept as cycle_work_phase.png in the current folder. Sound goes to
# SDL's dummy driver.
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
callgrind=${KORVINTA_CALLGRIND:-0}
keep=${KORVINTA_CALLGRIND_KEEP:+$(realpath "$KORVINTA_CALLGRIND_KEEP")}
floor=$(dirname "$korvinta")/../benchmarks/qt_tick_floor
helpers=$(dirname "$(realpath "$0")")/x_windows.bash
export work seconds shot callgrind keep floor helpers

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >/dev/null 2>&1 &
tray=$!
sleep 0.5
peer=""
if command -v workrave >/dev/null && command -v dbus-run-session >/dev/null; then
  mkdir -p "$work/peer-home"
  HOME="$work/peer-home" XDG_CONFIG_HOME="$work/peer-home/.config" dbus-run-session -- workrave \
    >"$work/peer.txt" 2>&1 &
  peerSession=$!
fi
if [ "$callgrind" = 1 ]; then
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --instr-atstart=no \
    --callgrind-out-file="$work/callgrind.out" "$work/korvinta" >"$work/out.txt" 2>&1 &
else
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$work/korvinta" >"$work/out.txt" 2>&1 &
fi
pid=$!
trap "kill $pid $wm $tray ${peerSession:-} 2>/dev/null || true" EXIT

. "$helpers"  # widthOf, mainWindow
window=""
for _ in $(seq $([ "$callgrind" = 1 ] && echo 600 || echo 100)); do
  window=$(mainWindow)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no Korvinta window" >&2; cat "$work/out.txt" >&2; exit 1; }
sleep 10  # the window grows, the share strip settles, the ready tip is typed
if [ -n "${peerSession:-}" ]; then
  peer=$(pgrep -n -x -P "$peerSession" workrave || true)
  [ -n "$peer" ] || echo "Workrave did not start; its figures are left out" >&2
fi

# One line per thread: id, name (blanks made _), context switches, and the
# nanoseconds it has run (schedstat: the clock-tick counts of /proc/PID/stat
# are too coarse for a share of a tenth of a percent). A thread that ends
# while it is read is left out.
perThread() {
  local t name count ran
  for t in /proc/$1/task/*; do
    name=$(tr " " _ 2>/dev/null <"$t/comm") || continue
    count=$(awk "/ctxt_switches/ { s += \$2 } END { print s }" "$t/status" 2>/dev/null) || continue
    ran=$(awk "{ print \$1 }" "$t/schedstat" 2>/dev/null) || continue
    [ -n "$name" ] && [ -n "$count" ] && [ -n "$ran" ] && printf "%s %s %s %s\n" "${t##*/}" "$name" "$count" "$ran"
  done | sort
}
# Starts a measurement of process $1 under the name $2.
begin() {
  perThread "$1" >"$work/$2.threads0"
  if [ "$callgrind" = 1 ] && [ "$1" = "$pid" ]; then
    callgrind_control -z "$pid" >/dev/null 2>&1
    callgrind_control -i on "$pid" >/dev/null 2>&1
  fi
}
# Under callgrind: the instructions run since begin, per second.
instructionsPerTick() {
  local dump
  callgrind_control -d "$1" "$pid" >/dev/null 2>&1
  callgrind_control -i off "$pid" >/dev/null 2>&1
  sleep 1
  dump=$(ls -t "$work"/callgrind.out.* | head -1)
  if [ -n "$keep" ]; then cp "$dump" "$keep/$1.callgrind"; fi
  awk -v d="$seconds" -v name="$2" "/^(summary|totals):/ { n = \$2 }
    END { printf \"%-26s %.0f instructions per tick (callgrind)\n\", name, n / d }" "$dump"
}
# Ends it: prints the figures and keeps "cpu% wake-ups" in $work/$2.figures.
# Counted: every thread alive at the end, from zero for one started during
# the measurement (a thread that ended takes its counts with it).
finish() {
  perThread "$1" >"$work/$2.threads1"
  join -a 2 -e 0 -o 2.1,2.2,1.3,2.3,1.4,2.4 "$work/$2.threads0" "$work/$2.threads1" >"$work/$2.joined"
  awk -v d="$seconds" -v name="$3" -v keep="$work/$2.figures" "
    { s += \$4 - \$3; ns += \$6 - \$5 }
    END {
      share = ns / 1e9 / d * 100
      printf \"%-26s CPU %.4f %% of one core (%.3f ms per tick), %.2f wake-ups per second\n\", name, share, ns / 1e6 / d, s / d
      printf \"%.6f %.4f\n\", share, s / d >keep }" "$work/$2.joined"
  awk -v d="$seconds" "{ r = (\$4 - \$3) / d; c = (\$6 - \$5) / 1e9 / d * 100
      if (r > 0) printf \"  %-24s %.2f wake-ups per second, CPU %.4f %%\n\", \$2, r, c }" \
    "$work/$2.joined" | sort -k2,2nr
  echo "  resident now $(awk "/^VmRSS/ { print \$2, \$3 }" "/proc/$1/status")"
  if [ "$callgrind" = 1 ] && [ "$1" = "$pid" ]; then instructionsPerTick "$2" "$3"; fi
}

begin "$pid" ready
sleep "$seconds"
finish "$pid" ready "Korvinta, ready"

# The run button (24, 152, 680 x 240 in the grown window): start work.
xdotool mousemove --window "$window" 364 272 click 1
sleep 8  # the start sound and the start tip end
import -window root "$shot" 2>/dev/null || true
# In the first minute of the phase a tick lays out each seconds figure of the caption for
# the first time; from then on a tick meets only texts it has laid out
# before, as through the rest of a phase.
begin "$pid" first
sleep "$seconds"
finish "$pid" first "Korvinta, working (0:08 on)"
sleep $((68 - 8 - seconds > 0 ? 68 - 8 - seconds : 0))
begin "$pid" working
[ -n "$peer" ] && begin "$peer" peer
sleep "$seconds"
finish "$pid" working "Korvinta, working (1:08 on)"
[ -n "$peer" ] && finish "$peer" peer "Workrave, running"

# Hidden to the tray: a left click on the tray icon (trayer docks it at the top right).
icon=""
for w in $(xdotool search --class "^korvinta$" 2>/dev/null); do
  width=$(widthOf "$w")
  if [ -n "$width" ] && [ "$width" -lt 64 ] && [ "$width" -gt 4 ] && xwininfo -id "$w" | grep -q IsViewable; then
    icon=$w
    break
  fi
done
if [ -n "$icon" ]; then
  xdotool mousemove --window "$icon" 5 5 click 1
  sleep 3
  begin "$pid" tray
  sleep "$seconds"
  finish "$pid" tray "Korvinta, working in tray"
else
  echo "no tray icon: the hidden state is left out" >&2
fi

echo "threads                    $(ls /proc/$pid/task | wc -l)"
echo "peak RSS                   $(awk "/^VmHWM/ { print \$2, \$3 }" /proc/$pid/status)"

# The floor on this machine: a bare Qt program ticking once a second,
# hidden and with a shown label, measured the same way (not under callgrind).
if [ -x "$floor" ] && [ "$callgrind" != 1 ]; then
  for mode in hidden label; do
    QT_QPA_PLATFORM=xcb "$floor" "$mode" >/dev/null 2>&1 &
    bare=$!
    sleep 3
    begin "$bare" "floor-$mode"
    sleep "$seconds"
    figures=$(finish "$bare" "floor-$mode" "bare Qt tick, $mode")
    echo "$figures" | sed -n 1p
    kill "$bare"
  done
fi
if [ -n "$peer" ]; then
  echo "Workrave peak RSS          $(awk "/^VmHWM/ { print \$2, \$3 }" /proc/$peer/status)"
  read -r kc kw <"$work/working.figures"
  read -r pc pw <"$work/peer.figures"
  awk -v kc="$kc" -v kw="$kw" -v pc="$pc" -v pw="$pw" "BEGIN {
    cpuRatio = (pc > 0) ? sprintf(\"%.2f\", kc / pc) : \"-\"
    wakeRatio = (pw > 0) ? sprintf(\"%.2f\", kw / pw) : \"-\"
    printf \"Korvinta / Workrave while a phase runs: CPU %s, wake-ups %s\n\", cpuRatio, wakeRatio }"
fi
echo "screenshot                 $shot"
'
