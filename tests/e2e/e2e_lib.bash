# shellcheck shell=bash
# Shared plumbing of the end-to-end scripts, sourced by each of them (the name
# does not end in .sh, so the test glob leaves it alone). A script calls
# begin_e2e "$@" first (or run_under_xvfb "$@", then new_work_folder); the helpers after that use
# $work, $ini, $program (the program's pid), $window and $pids. Every wait has
# a time limit and fails with what it waited for: a missing window fails in
# seconds, not at the ctest timeout. The limits are wall-clock time and leave
# room for a machine loaded with parallel builds and tests.

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Runs the calling script again on a private Xvfb with the korvinta of
# argument 1 made absolute; inside, leaves that path in $exe. The screen is
# 1024x768 unless the script set $screen_size (WIDTHxHEIGHT) before.
run_under_xvfb() {
  if [ -z "${KORVINTA_E2E_DISPLAY_UP:-}" ]; then
    exe=$(readlink -f "$1")
    export KORVINTA_E2E_DISPLAY_UP=1
    start_private_xvfb
    local rc=0
    DISPLAY=":$xvfb_display" XAUTHORITY="$xvfb_dir/auth" bash "$0" "$exe" || rc=$?
    exit "$rc"
  fi
  exe=$1
}

# Starts Xvfb on a display it picks itself (-displayfd) with a cookie of its
# own. xvfb-run -a picks a free number first and starts the server after, so
# two tests starting at once could both pick it and one of them would run on
# the other's display, which goes away when that test ends.
start_private_xvfb() {
  xvfb_dir=$(mktemp -d)
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie in its file whatever display it names.
  xauth -q -f "$xvfb_dir/auth" add :0 . "$cookie"
  # -noreset: a probe that connects and leaves before the window manager
  # does must not make the server reset under the next client.
  Xvfb -displayfd 3 -noreset -auth "$xvfb_dir/auth" -nolisten tcp -screen 0 "${screen_size:-1024x768}x24" \
    3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT
  trap 'exit 143' TERM INT HUP
  local i
  for ((i = 0; i < 300; i++)); do
    [ -s "$xvfb_dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  xvfb_display=$(head -n 1 "$xvfb_dir/display")
  if [ -z "$xvfb_display" ]; then
    cat "$xvfb_dir/log" >&2
    echo "FAIL: Xvfb did not start within 30 s" >&2
    exit 1
  fi
  xauth -q -f "$xvfb_dir/auth" add ":$xvfb_display" . "$cookie"
}

# The start most scripts share: run_under_xvfb "$@", new_work_folder, the
# program copied into $work (install_program), and $work/out.txt as the log a
# failure shows ($fail_log; a script may name another one after).
begin_e2e() {
  run_under_xvfb "$@"
  new_work_folder
  install_program "$work"
  fail_log="$work/out.txt"
}

# start_grown_with_tray_icon <settings text for gbk>: writes $ini, starts the
# program (its output in $work/out.txt) and returns once its window, in
# $window, has grown to full height and settled and its tray icon is there.
start_grown_with_tray_icon() {
  gbk "$1" >"$ini"
  start_program "$work" >"$work/out.txt" 2>&1
  wait_for "main window" main_window
  window=$(main_window)
  wait_for_height "$window" 30 507 || fail "the window did not grow to 507 pixels"
  wait_for "tray icon" icon_window
  settle "$window"
}

# The StatusNotifierItem watcher and host the SNI scripts run; exits 77
# (skipped) when one is not installed.
require_sni_tools() {
  local tool
  for tool in status-notifier-watcher gtk-sni-tray-standalone dbus-daemon dbus-send; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (Debian: haskell-status-notifier-item-utils," \
        "haskell-gtk-sni-tray-utils, dbus-daemon)"
      exit 77
    fi
  done
}

# A private session bus for this test, in $DBUS_SESSION_BUS_ADDRESS; it ends
# with the test. GTK's accessibility bridge would start the accessibility bus
# from it, which would outlive the test: NO_AT_BRIDGE keeps it off.
start_session_bus() {
  export NO_AT_BRIDGE=1
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
  pids+=($!)
  poll 5 test -s "$work/bus" || true
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "the private session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS
}

# Exits 77 (skipped) unless this is root and the user nobody exists, which a
# script needs to run the program as another user.
require_root_and_nobody() {
  if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1; then
    echo "SKIP: needs root and the user nobody to run the program as another user"
    exit 77
  fi
}

# For a script that runs the program as the user nobody: $work readable by
# it, nobody's own home in $home, and a copy of the display's key that nobody
# may read in $work/xauthority.
prepare_home_for_nobody() {
  chmod 0755 "$work"
  home="$work/home"
  mkdir "$home"
  chown nobody "$home"
  cp "$XAUTHORITY" "$work/xauthority"
  chown nobody "$work/xauthority"
}

# Makes the temporary folder $work, removed at exit after every process in
# $pids is killed, and sets the environment the program runs in: the X
# display, no sound device.
new_work_folder() {
  work=$(mktemp -d)
  pids=()
  trap cleanup EXIT
  export QT_QPA_PLATFORM=xcb
  export SDL_AUDIODRIVER=dummy
}
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work" "${openbox_log:-}"
}

# Copies the program into the folder $1 ($folder): Korvinta.ini lives beside
# the executable, so $ini is that folder's.
install_program() {
  folder=$1
  cp "$exe" "$folder/korvinta"
  ini="$folder/Korvinta.ini"
}

# Starts the copied program from the folder $1; leaves its pid in $program.
start_program() {
  (cd "$1" && exec "$folder/korvinta") &
  program=$!
  pids+=("$program")
}

# poll <seconds> <command...>: runs the command every tenth of a second until
# it succeeds; returns 1 once <seconds> (whole seconds) have passed without.
poll() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.1
  done
}

# wait_until <seconds> <what> <command...>: polls the command until it
# succeeds; fails naming <what> after <seconds>.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  poll "$seconds" "$@" || fail "gave up after $seconds s waiting for $what"
}

# The window manager that owns the screen, as it announces itself; empty
# before one does.
wm_window() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}'; }
wm_running() { [ -n "$(wm_window)" ]; }

# The window that owns the tray selection; empty while none does.
tray_owner() { perl "$e2e_dir/x_probe.pl" owner _NET_SYSTEM_TRAY_S0; }

# A window manager gives focus on click and turns Alt+F4 into a close request.
# Returns once openbox manages the screen. Its messages go to $openbox_log,
# outside $work, which some scripts check for stray files.
start_openbox() {
  openbox_log=$(mktemp)
  openbox >"$openbox_log" 2>&1 &
  pids+=($!)
  poll 30 wm_running && return 0
  cat "$openbox_log" >&2
  if ! kill -0 "${pids[-1]}" 2>/dev/null; then
    local status=0
    wait "${pids[-1]}" || status=$?
    fail "openbox ended (exit status $status) without managing display $DISPLAY"
  fi
  fail "openbox did not manage display $DISPLAY within 30 s"
}

# trayer, an XEmbed tray host, at the top right; its pid in $tray. Returns
# once it owns the tray selection (after the one before, killed, let go).
start_trayer() {
  if [ -n "${tray:-}" ] && ! kill -0 "$tray" 2>/dev/null; then
    poll 30 no_tray_owner || fail "the tray host that ended still owned the tray after 30 s"
  fi
  trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >/dev/null 2>&1 &
  tray=$!
  pids+=("$tray")
  wait_for_output 30 "tray host (trayer) owning the tray" tray_owner
}
no_tray_owner() { [ -z "$(tray_owner)" ]; }

# start_desktop [tray]: openbox, and with "tray" trayer too; returns once
# they are up.
# shellcheck disable=SC2120  # the argument is optional
start_desktop() {
  start_openbox
  [ "${1:-}" != tray ] || start_trayer
}

# The main window's points that the scripts click, in window coordinates.
declare -gA click_points=(
  [intro_never]="584 88"    # "不再提示" beside the introduction
  [intro_enter]="662 88"    # "进入使用！"
  [run]="364 228"           # the big run button
  [close]="711 14"          # the skin's close button
  [minimise]="678 14"       # the skin's "_" button
  [work_minutes]="167 421"  # the work-minutes box on the settings panel
  [work_ringtone]="365 421" # the work-end ringtone button
  [tray_option]="494 421"   # the check box "开始工作时缩到托盘"
  [rest_ringtone]="365 453" # the rest-end ringtone button
  [to_tray]="566 467"       # "马上缩到托盘 >>"
  [panel]="683 467"         # the switch that opens and closes the settings panel
)

# Ends the test with a message, after the end of $fail_log if a script set one.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${fail_log:-}" ] && [ -f "$fail_log" ]; then tail -n 40 "$fail_log" >&2; fi
  exit 1
}

# GBK bytes of a text given in UTF-8 with printf escapes.
gbk() { printf '%b' "$1" | iconv -f UTF-8 -t CP936; }

# The settings file, read as GBK, shown in UTF-8 without CRs.
ini_text() { iconv -f CP936 -t UTF-8 "$ini" | tr -d '\r'; }

# Waits up to ten seconds for the settings file to hold exactly the GBK
# bytes of $1; fails with $2, showing both, if it does not.
expect_ini() {
  local expected
  expected=$(mktemp)
  gbk "$1" >"$expected"
  poll 10 cmp -s "$expected" "$ini" && { rm -f "$expected"; return 0; }
  echo "expected:" >&2; od -c "$expected" >&2
  echo "found:" >&2; od -c "$ini" >&2 || true
  rm -f "$expected"
  fail "$2"
}

# Size of window $1 in pixels; empty when it is gone.
width_of() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/{print $2}'; }
height_of() { xwininfo -id "$1" 2>/dev/null | awk '/Height:/{print $2}'; }

# Shown windows titled Korvinta.
titled_korvinta() { xdotool search --onlyvisible --name '^Korvinta$' 2>/dev/null || true; }

# The first shown window titled Korvinta, waited for up to 30 s.
first_window() {
  wait_for_output 30 "a shown window titled Korvinta" titled_korvinta
  titled_korvinta | head -n 1
}

# The main window while it is shown; empty when it is not. The docked icon
# shares its title but is far narrower.
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Korvinta$' 2>/dev/null); do
    [ "$(width_of "$w")" -gt 100 ] && { echo "$w"; return; }
  done
  true
}

# The windows of $program shown with the title $1, read as UTF-8: xdotool
# cannot match a non-ASCII title in every locale, and with --pid and --name
# together it lists the windows that meet either.
shown_titled() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    [ "$(xprop -id "$w" _NET_WM_NAME 2>/dev/null)" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ] && echo "$w"
  done
  true
}

# Waits up to $2 seconds for window $1 to be $3 pixels high.
wait_for_height() { poll "$2" is_high "$1" "$3"; }
is_high() { [ "$(height_of "$1")" = "$2" ]; }

# settle <window>: returns once the program has handled the input sent to
# window $1 so far (or the window is gone); fails after 20 s.
settle() { perl "$e2e_dir/x_probe.pl" ping "$1" 20 || fail "the program did not answer within 20 s"; }

# A left click at ($2, $3) in window $1, handled when this returns.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  settle "$1"
}

# Qt takes a second press at the same point within 400 ms for a double click:
# this waits that out, with room to spare. Nothing else can be waited for.
outlast_double_click() { sleep 0.6; }

# click_on <window> <point> [button]: a click at a point of the table above
# (button 1 unless given), handled when this returns.
click_on() {
  send_click "$@"
  settle "$1"
}

# send_click <window> <point> [button]: the same click, returning at once.
send_click() {
  local x y
  [ -n "${click_points[$2]:-}" ] || fail "no point named $2"
  read -r x y <<<"${click_points[$2]}"
  xdotool mousemove --window "$1" "$x" "$y" click "${3:-1}"
}

# Clicks "进入使用！" in window $1 until the window starts to grow (the button
# shows once the introduction is typed, about nine seconds), then waits for
# its full height.
enter_past_intro() {
  poll 40 entered "$1" || fail "\"进入使用！\" did not start the grow within 40 s"
  wait_for_height "$1" 30 507 || fail "the window did not grow to 507 pixels"
}
# Clicks "进入使用！" and tells whether the grow started: its first step comes
# one 10 ms timer tick after the click. Waiting a second for it also keeps
# the next click from making a double click.
entered() {
  click_on "$1" intro_enter
  poll 1 grown_from_117 "$1"
}
grown_from_117() {
  local height
  height=$(height_of "$1")
  [ -n "$height" ] && [ "$height" != 117 ]
}

# wait_for_output <seconds> <what> <command...>: up to <seconds> for the
# command to print something; fails if the program ends first.
wait_for_output() {
  local seconds=$1 what=$2
  shift 2
  poll "$seconds" prints_while_running "$@" || fail "no $what within $seconds s"
}
prints_while_running() {
  [ -n "$("$@")" ] && return 0
  [ -z "${program:-}" ] || kill -0 "$program" 2>/dev/null || fail "the program ended while waiting for $what"
  return 1
}

# wait_for <what> <command...>: up to $wait_seconds (default 30) for the
# command to print something; fails if the program ends first.
wait_for() {
  local what=$1
  shift
  wait_for_output "${wait_seconds:-30}" "$what" "$@"
}

# wait_gone <command...>: up to 30 s for the command to print nothing.
wait_gone() { poll 30 prints_nothing "$@" || fail "$* still there after 30 s"; }
prints_nothing() { [ -z "$("$@")" ]; }

# Waits up to $1 seconds for the program to end; leaves its exit status in
# $code, empty if it still runs.
# shellcheck disable=SC2034  # $code is read by the calling script
wait_for_end() {
  code=""
  poll "$1" program_ended || return 0
  code=0
  wait "$program" || code=$?
}
program_ended() { ! kill -0 "$program" 2>/dev/null; }

# Waits up to $1 seconds for the program to end after $2 (what asked it to);
# fails unless it ended with status 0.
expect_end() {
  wait_for_end "$1"
  [ -n "$code" ] || fail "the program did not end within $1 s of $2"
  [ "$code" -eq 0 ] || fail "exit code $code after $2"
}

# Closes $window by Alt+F4 and checks that the program ends with status 0,
# within 30 s.
close_program() {
  activate "$window"
  xdotool key --clearmodifiers alt+F4
  expect_end 30 "Alt+F4"
}

# activate <window>: makes window $1 the active one, within 20 s.
activate() {
  xdotool windowactivate "$1" 2>/dev/null || true
  poll 20 is_active "$1" || fail "window $1 did not become active within 20 s"
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The icon docked in the tray: the program window of tray-icon size.
icon_window() {
  local w width
  for w in $(xdotool search --class '^korvinta$' 2>/dev/null); do
    width=$(width_of "$w")
    if [ -n "$width" ] && [ "$width" -lt 64 ] && [ "$width" -gt 4 ] && xwininfo -id "$w" | grep -q IsViewable; then
      echo "$w"
      return
    fi
  done
  true
}

# A point inside the docked icon as "x y"; empty when there is no icon.
icon_point() {
  local w
  w=$(icon_window)
  [ -n "$w" ] || return 0
  xwininfo -id "$w" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x+8, y+8}'
}

# click_icon <xdotool click arguments...>: clicks the docked icon.
click_icon() {
  local point x y
  point=$(icon_point)
  [ -n "$point" ] || fail "no tray icon to click"
  read -r x y <<<"$point"
  xdotool mousemove "$x" "$y" click "$@"
}
