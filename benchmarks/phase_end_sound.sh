#!/usr/bin/env bash
# What sound costs at the phase end, measured on the real program under Xvfb
# with openbox. Prints figures only; asserts nothing.
#
#   benchmarks/phase_end_sound.sh [path/to/korvinta] [phases] [memory-phases]
#   (defaults: build/app/korvinta, 10 phases, 120 memory phases)
#
# 1. Phase end: work and rest of 0.1 minute, alternating; after each click on
#    the run button the window is minimised, and the time from the click to
#    the window's return (the phase end's raise), less the 6000 ms of the
#    phase, is taken for each phase end. Smallest, middle and largest, for:
#      off      ringtones off (settings),
#      dummy    ringtones on, SDL's dummy driver,
#      pulse    ringtones on, a private PipeWire session with pipewire-pulse
#               and a null sink (left out when PipeWire is not installed).
#    The click time is taken when xdotool returns, so every figure carries the
#    same few milliseconds of X round trips; compare the rows.
# 2. Memory with no sound device: phases of 0.02 minute (each ends at its
#    second tick) with ringtones on, SDL_AUDIODRIVER=alsa, ALSA's own
#    configuration made to name a sound card no machine has, and no audio
#    server, so every attempt to open the device fails. The program's RSS at
#    the start and after every 20 phases.
set -euo pipefail

korvinta=$(realpath "${1:-build/app/korvinta}")
phases=${2:-10}
memory_phases=${3:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
helpers=$(dirname "$(realpath "$0")")/x_windows.bash
export korvinta phases memory_phases work helpers

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
set -euo pipefail
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
server_pids=()
trap "kill -CONT \${server_pids[*]:-} 2>/dev/null; kill $wm \${server_pids[*]:-} \${pid:-} 2>/dev/null || true" EXIT

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
. "$helpers"  # widthOf, mainWindow
viewable() { xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; }
unmapped() { xwininfo -id "$window" 2>/dev/null | grep -q IsUnMapped; }
# wait_state <seconds> <test>: polls every 2 ms.
wait_state() {
  local deadline=$(($(now_ms) + $1 * 1000))
  until $2; do
    (($(now_ms) < deadline)) || return 1
    sleep 0.002
  done
}

# start <settings lines, printf escapes, UTF-8>: a fresh copy of the program
# with those settings; leaves $pid and $window.
start() {
  rm -rf "$work/app"
  mkdir -p "$work/app"
  cp "$korvinta" "$work/app/korvinta"
  printf "[基本设置]\r\n软件主旨不再提示=真\r\n$1" | iconv -f UTF-8 -t CP936 >"$work/app/Korvinta.ini"
  (cd "$work/app" && QT_QPA_PLATFORM=xcb exec ./korvinta) >"$work/out.txt" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(mainWindow)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no Korvinta window" >&2; cat "$work/out.txt" >&2; exit 1; }
  sleep 3  # grown, ready tip typed
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# One phase: click, minimise, wait for the phase end to bring the window
# back; prints the time from the click to the return, less $1 ms.
phase() {
  xdotool mousemove --window "$window" 364 228 click 1
  local clicked
  clicked=$(now_ms)
  xdotool windowminimize "$window"
  wait_state 10 unmapped || { echo "the window did not minimise" >&2; exit 1; }
  wait_state 60 viewable || { echo "the window did not come back" >&2; exit 1; }
  echo $(($(now_ms) - clicked - $1))
  sleep 0.7  # no double click
}
summary() { sort -n | awk "{ v[NR] = \$1 } END { printf \"%6d %6d %6d  (%d ends)\\n\", v[1], v[int((NR + 1) / 2)], v[NR], NR }"; }

measure_ends() {
  local label=$1 settings=$2
  start "$settings工作时间=0.1\r\n休息时间=0.1\r\n"
  printf "%-6s " "$label"
  for _ in $(seq "$phases"); do phase 6000; done | summary
  stop
}

echo "Phase end: the window back after its 6000 ms phase, ms late (min middle max)"
SDL_AUDIODRIVER=dummy measure_ends off "工作结束提示=假\r\n休息结束提示=假\r\n"
SDL_AUDIODRIVER=dummy measure_ends dummy ""
if command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null; then
  export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  (unset DBUS_SESSION_BUS_ADDRESS; exec pipewire) >/dev/null 2>&1 &
  server_pids+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  (unset DBUS_SESSION_BUS_ADDRESS; exec wireplumber) >/dev/null 2>&1 &
  server_pids+=($!)
  (unset DBUS_SESSION_BUS_ADDRESS; exec pipewire-pulse) >/dev/null 2>&1 &
  server_pids+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
  pw-cli create-node adapter "{ factory.name=support.null-audio-sink node.name=bench-null media.class=Audio/Sink object.linger=true audio.position=[FL FR] }" >/dev/null
  SDL_AUDIODRIVER=pulseaudio measure_ends pulse ""
  kill "${server_pids[@]}" 2>/dev/null || true
  server_pids=()
  unset XDG_RUNTIME_DIR
fi

echo
echo "Memory with no sound device: RSS in kB after n phases of 0.02 minute"
printf "</usr/share/alsa/alsa.conf>\\ndefaults.pcm.card 99\\ndefaults.ctl.card 99\\n" >"$work/no-card.conf"
mkdir -p "$work/no-server"
export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-card.conf" XDG_RUNTIME_DIR="$work/no-server"
start "工作时间=0.02\r\n休息时间=0.02\r\n"
rss() { awk "/^VmRSS/ { print \$2 }" "/proc/$pid/status"; }
printf "%5d %8d\n" 0 "$(rss)"
for n in $(seq "$memory_phases"); do
  phase 1200 >/dev/null
  ((n % 20 == 0)) && printf "%5d %8d\n" "$n" "$(rss)"
done
lines=$(grep -c . "$work/out.txt" || true)
echo "lines the program wrote to the terminal meanwhile: $lines"
stop
'
