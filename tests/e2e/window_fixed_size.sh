#!/usr/bin/env bash
# The window's size is the design's: the window manager is told so (minimum
# = maximum size at each height of the grow), so it offers no maximise and a
# tiling one floats the window. On openbox: the size hints at the design
# height and at full height, no maximise among the allowed actions, and a
# maximise request leaves the size. On i3 (when installed): the window
# floats at its design size, and the grow shows, from 117 to 507 pixels.
# Usage: tests/e2e/window_fixed_size.sh path/to/korvinta
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
run_under_xvfb "$@"

new_work_folder
fail_log="$work/out.txt"

# "WIDTH HEIGHT" of the minimum and of the maximum size hint.
min_size() { xprop -id "$window" WM_NORMAL_HINTS | awk '/minimum size:/{print $(NF-2), $NF}'; }
max_size() { xprop -id "$window" WM_NORMAL_HINTS | awk '/maximum size:/{print $(NF-2), $NF}'; }
size() { echo "$(width_of "$window") $(height_of "$window")"; }
fixed_at() { [ "$(min_size)" = "$1" ] && [ "$(max_size)" = "$1" ] && [ "$(size)" = "$1" ]; }

# Starts the program in a new folder, with the introduction ($1 = show) or
# without; the window in $window.
start_in_folder() {
  local folder
  folder=$(mktemp -d "$work/run.XXXX")
  install_program "$folder"
  [ "$1" = show ] || gbk '[基本设置]\r\n软件主旨不再提示=真' >"$ini"
  start_program "$folder" >"$work/out.txt" 2>&1
  window=$(first_window)
}

start_openbox
start_in_folder show
width=$(width_of "$window")
poll 10 fixed_at "$width 117" || fail "openbox, design height: size $(size), hints $(min_size) to $(max_size)"
echo "openbox, introduction: $(size), minimum = maximum = $(min_size)"
enter_past_intro "$window"
poll 10 fixed_at "$width 507" || fail "openbox, full height: size $(size), hints $(min_size) to $(max_size)"
echo "openbox, full height: $(size), minimum = maximum = $(min_size)"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
! grep -q MAXIMIZE <<<"$actions" || fail "openbox allows a maximise: $actions"
echo "openbox, allowed actions: ${actions#*= }"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
xdotool key --window "$window" super+Up 2>/dev/null || true
settle "$window"
sleep 1  # nothing to wait for: the size must stay
[ "$(size)" = "$width 507" ] || fail "openbox: the maximise request made the window $(size)"
! xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED || fail "openbox: the window is maximised"
echo "openbox, maximise requested: still $(size), not maximised"
close_program
kill "${pids[0]}"

if ! command -v i3 >/dev/null; then
  echo "i3 is not installed: tried on openbox only"
  echo "PASS"
  exit 0
fi
printf 'font pango:monospace 8\n' >"$work/i3.config"
i3 -c "$work/i3.config" >"$work/i3.log" 2>&1 &
pids+=($!)
# i3 answers on its socket once it manages the screen.
i3_up() { i3-msg -t get_version >/dev/null 2>&1; }
poll 30 i3_up || { cat "$work/i3.log" >&2; fail "i3 did not manage display $DISPLAY within 30 s"; }

start_in_folder show
poll 10 fixed_at "$width 117" || fail "i3, design height: size $(size), hints $(min_size) to $(max_size)"
i3-msg -t get_tree >"$work/tree.json"
perl -MJSON::PP -e '
  my $find; $find = sub { my $n = shift; return $n if ($n->{window} // 0) == $ARGV[0];
    for (@{$n->{nodes}}, @{$n->{floating_nodes}}) { my $f = $find->($_); return $f if $f } undef };
  local $/; open my $f, "<", $ARGV[1] or die; my $node = $find->(decode_json(<$f>)) or exit 1;
  exit($node->{floating} =~ /_on$/ ? 0 : 2)' "$window" "$work/tree.json" ||
  fail "i3 does not float the window"
echo "i3, introduction: floating at $(size)"

# Heights seen during the grow, sampled while it runs.
heights="$work/heights"
(for _ in $(seq 1 300); do height_of "$window"; sleep 0.01; done) >"$heights" &
sampler=$!
enter_past_intro "$window"
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true
poll 10 fixed_at "$width 507" || fail "i3, full height: size $(size), hints $(min_size) to $(max_size)"
# Tiled, the window would have had neither height. The steps come every
# 10 ms, faster than xwininfo samples: the heights between are shown only.
echo "i3, grow: from 117 to $(size), heights sampled: $(sort -un "$heights" | tr '\n' ' ')"
send_click "$window" close
expect_end 30 "the close button"
echo "PASS"
