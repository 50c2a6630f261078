#!/usr/bin/env bash
# A sound server that stops answering never holds the window. The program
# plays to a private PipeWire session (pipewire, wireplumber, pipewire-pulse in
# a private XDG_RUNTIME_DIR, a null sink); once its phase-start sound has
# reached the server, the server is stopped with SIGSTOP. With the server
# stopped:
# - the window answers X pings throughout (each within 5 s; a hang lasted
#   30 s),
# - the end of the 6-second work phase, with its ringtone on, brings the
#   minimised window back on time (within 3 s of the phase end),
# - a right click on the run button (StopAllSound) is handled at once, and so
#   is the click that starts the rest phase (it stops sound and plays the
#   phase-start sound),
# - the program ends within 15 s when its window is closed.
# Usage: tests/e2e/sound_server_stopped.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
for tool in pipewire pipewire-pulse wireplumber pw-cli pw-dump; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
run_under_xvfb "$@"

new_work_folder
install_program "$work"
fail_log="$work/out.txt"

# The sound server: its own runtime, config and state folders, no session bus.
server_pids=()
stop_server() { for pid in "${server_pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; done; }
cleanup_server() {
  stop_server
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  cleanup
}
trap cleanup_server EXIT
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER
pipewire >"$work/pipewire.log" 2>&1 &
server_pids+=($!)
wait_until 20 "the pipewire socket" test -S "$XDG_RUNTIME_DIR/pipewire-0"
wireplumber >"$work/wireplumber.log" 2>&1 &
server_pids+=($!)
pipewire-pulse >"$work/pipewire-pulse.log" 2>&1 &
server_pids+=($!)
wait_until 20 "the pulse socket" test -S "$XDG_RUNTIME_DIR/pulse/native"
pw-cli create-node adapter '{ factory.name=support.null-audio-sink node.name=korvinta-null
  media.class=Audio/Sink object.linger=true audio.position=[FL FR] }' >/dev/null
# SDL finds the server by itself; named here so that no other driver stands in.
export SDL_AUDIODRIVER=pulseaudio

start_desktop
# Work and rest of 0.1 minute, ringtones on (the default), no introduction.
gbk '[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=0.1\r\n休息时间=0.1\r\n' >"$ini"
start_program "$work" >"$work/out.txt" 2>&1
wait_for "main window" main_window
window=$(main_window)
wait_for_height "$window" 30 507 || fail "the window did not grow to 507 pixels"

is_unmapped() { xwininfo -id "$window" 2>/dev/null | grep -q IsUnMapped; }
is_viewable() { xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; }
# A stream of the program on the server: its sound reached it.
korvinta_stream() { pw-dump 2>/dev/null | grep -m1 -o '"application.process.id": '"$program" || true; }

start=${EPOCHREALTIME/./}
click_on "$window" run
wait_for "the phase-start sound on the server" korvinta_stream
echo "phase-start sound reached the server"
xdotool windowminimize "$window"
wait_until 10 "the window minimised" is_unmapped
for pid in "${server_pids[@]}"; do kill -STOP "$pid"; done
echo "server stopped"

# Pings, one after another, each answered within 5 s, until the file is gone.
pinging="$work/pinging"
touch "$pinging"
(
  longest=0
  while [ -e "$pinging" ]; do
    t=${EPOCHREALTIME/./}
    perl "$e2e_dir/x_probe.pl" ping "$window" 5 || { echo "ping unanswered for 5 s" >"$work/ping.failed"; }
    d=$(((${EPOCHREALTIME/./} - t) / 1000))
    ((d > longest)) && longest=$d
    echo "$longest" >"$work/ping.longest"
    sleep 0.1
  done
) &
pinger=$!
pids+=("$pinger")

# The phase ends 6 s after the click; the window must be back within 3 s more.
poll 30 is_viewable || fail "the window did not come back at the phase end"
shown_ms=$(((${EPOCHREALTIME/./} - start) / 1000))
echo "window back ${shown_ms} ms after the click (phase of 6000 ms)"
((shown_ms <= 9000)) || fail "the phase end showed ${shown_ms} ms after the click, not within 9000"

# The ringtone waits for the stopped server; a right click stops it at once.
t=${EPOCHREALTIME/./}
click_on "$window" run 3
echo "right click handled in $(((${EPOCHREALTIME/./} - t) / 1000)) ms"
outlast_double_click
t=${EPOCHREALTIME/./}
click_on "$window" run
echo "rest start handled in $(((${EPOCHREALTIME/./} - t) / 1000)) ms"
outlast_double_click
t=${EPOCHREALTIME/./}
click_on "$window" run 3
echo "right click handled in $(((${EPOCHREALTIME/./} - t) / 1000)) ms"
sleep 2

rm -f "$pinging"
wait "$pinger" || true
[ ! -e "$work/ping.failed" ] || fail "the window did not answer a ping within 5 s while the server was stopped"
echo "longest ping with the server stopped: $(cat "$work/ping.longest") ms"

# Closing ends the program while the server is still stopped.
activate "$window"
xdotool key --clearmodifiers alt+F4
expect_end 15 "Alt+F4 with the sound server stopped"
echo "program ended with the server stopped"
grep -v '^korvinta: ' "$work/out.txt" | grep -i 'alsa\|mpg123\|pulse' && fail "a sound library wrote to the terminal"
cat "$work/out.txt"
echo "PASS"
