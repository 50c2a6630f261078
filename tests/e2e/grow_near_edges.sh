#!/usr/bin/env bash
# End to end on a low screen (1024x600): the grow to full height keeps the
# window on the screen. Left where it opens (centred), it grows 5 pixels up
# and 10 taller at each step; moved to the top (y = 30), its top stops at the
# screen's top edge, so the title bar and its buttons stay reachable; moved
# near the bottom, it moves up so that its bottom stays on the screen. Each
# start ends with a close request and exit code 0.
# Argument 1: the built korvinta. Runs itself again on a private Xvfb.
set -euo pipefail
screen_size=1024x600
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
begin_e2e "$@"

start_desktop

top_of() { xwininfo -id "$1" | awk '/Absolute upper-left Y/{print $4}'; }
is_at() { [ "$(top_of "$1")" = "$2" ]; }

# grow_from <y or "centred"> <expected top at full height>: starts the program,
# moves its window to y, enters past the introduction and checks where the
# full-height window stands; then closes it.
grow_from() {
  start_program "$work" >>"$fail_log" 2>&1
  wait_for "a window titled Korvinta" main_window
  window=$(main_window)
  if [ "$1" != centred ]; then
    xdotool windowmove "$window" 100 "$1"
    poll 10 is_at "$window" "$1" || fail "the window could not be moved to y = $1 within 10 s"
  fi
  local from
  from=$(top_of "$window")
  enter_past_intro "$window"
  settle "$window"  # the last step's move may follow its resize
  local top
  top=$(top_of "$window")
  echo "grown from y = $from: y = $top, height $(height_of "$window")"
  [ "$top" = "$2" ] || fail "grown from y = $from, the window's top is at $top, not $2"
  close_program
}

grow_from centred 46  # (600 - 117) / 2 = 241, then 39 steps of 5 pixels up
grow_from 30 0        # would reach -165
grow_from 470 93      # 600 - 507: would end at 275 with its bottom at 782
echo "PASS: the window grew within the 600-pixel screen from each place"
