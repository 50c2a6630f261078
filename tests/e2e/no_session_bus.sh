#!/usr/bin/env bash
# No session bus (DBUS_SESSION_BUS_ADDRESS unset, no user bus socket), as under a
# bare X server, a kiosk or a service, on Xvfb, which has no DPMS: entering
# ready for work asks for the monitors on, which then has no way to go. The
# program starts, grows, enters ready for work and ends; no process that it
# started is left (asked for a session bus with no address, libdbus would
# autolaunch dbus-launch and a dbus-daemon that outlive it) and it printed
# nothing about a bus.
# Usage: tests/e2e/no_session_bus.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Every process started from the program carries this mark.
mark="KORVINTA_E2E_MARK=$$"

# Processes other than the program that carry the mark, by command line.
marked() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" != "$program" ] || continue
    grep -qzx "$mark" "$environ" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" && echo
  done
  true
}

start_desktop
gbk '[基本设置]\r\n软件主旨不再提示=真' >"$ini"
KORVINTA_E2E_MARK=$$ start_program "$work" >"$work/out.txt" 2>&1
window=$(first_window)
# The grow ends by entering ready for work, which asks for the monitors on,
# one 10 ms timer tick after the full height: due before the program reads
# settle's pings, it is served by the time they are answered.
wait_for_height "$window" 30 507 || fail "the window did not grow to 507 pixels"
settle "$window"
close_program
echo "ready for work reached; the program ended"

left=$(marked)
[ -z "$left" ] || fail "processes left behind: $left"
if grep -iE 'bus|dbus' "$work/out.txt"; then fail "the program printed a bus error"; fi
echo "PASS: no process left, no bus error"
