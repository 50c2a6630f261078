# shellcheck shell=bash
# Shared plumbing of the end-to-end scripts, sourced by each of them (the name
# does not end in .sh, so the test glob leaves it alone). A script calls
# run_under_xvfb "$@" first, then new_work_folder; the helpers after that use
# $work, $ini, $program (the program's pid), $window and $pids.

# Runs the calling script again inside xvfb-run with the korvinta of argument 1
# made absolute; inside, leaves that path in $exe. The screen is 1024x768
# unless the script set $screen_size (WIDTHxHEIGHT) before.
run_under_xvfb() {
  if [ -z "${KORVINTA_E2E_DISPLAY_UP:-}" ]; then
    exe=$(readlink -f "$1")
    export KORVINTA_E2E_DISPLAY_UP=1
    exec xvfb-run -a -s "-screen 0 ${screen_size:-1024x768}x24" bash "$0" "$exe"
  fi
  exe=$1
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
  rm -rf "$work"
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

# A window manager gives focus on click and turns Alt+F4 into a close request.
start_openbox() {
  openbox >/dev/null 2>&1 &
  pids+=($!)
}

# trayer, an XEmbed tray host, at the top right; its pid in $tray.
start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >/dev/null 2>&1 &
  tray=$!
  pids+=("$tray")
}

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

# Waits up to three seconds for the settings file to hold exactly the GBK
# bytes of $1; fails with $2, showing both, if it does not.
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

# Size of window $1 in pixels; empty when it is gone.
width_of() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/{print $2}'; }
height_of() { xwininfo -id "$1" 2>/dev/null | awk '/Height:/{print $2}'; }

# Waits for the first shown window titled Korvinta (no time limit).
first_window() { xdotool search --sync --onlyvisible --name '^Korvinta$' | head -n 1; }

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
wait_for_height() {
  local window=$1 seconds=$2 wanted=$3 i
  for ((i = 0; i < seconds * 10; i++)); do
    [ "$(height_of "$window")" = "$wanted" ] && return 0
    sleep 0.1
  done
  return 1
}

# A left click at ($2, $3) in window $1, and time for it to be handled.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

# Clicks "进入使用！" in window $1 until the window starts to grow (the button
# shows once the introduction is typed, about nine seconds), then waits for
# its full height.
enter_past_intro() {
  local i
  for ((i = 0; i < 60; i++)); do
    click "$1" 662 88
    [ "$(height_of "$1")" != 117 ] && break
    sleep 0.5
  done
  wait_for_height "$1" 10 507 || fail "the window did not grow to 507 pixels"
}

# wait_for <what> <command...>: up to $wait_seconds (default 10) for the
# command to print something; fails if the program ends first.
wait_for() {
  local what=$1 seconds=${wait_seconds:-10} i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    [ -n "$("$@")" ] && return 0
    kill -0 "$program" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.1
  done
  fail "no $what within $seconds s"
}

# wait_gone <command...>: up to 10 s for the command to print nothing.
wait_gone() {
  local i
  for ((i = 0; i < 100; i++)); do
    [ -z "$("$@")" ] && return 0
    sleep 0.1
  done
  fail "$* still there after 10 s"
}

# Waits up to $1 seconds for the program to end; leaves its exit status in
# $code, empty if it still runs.
# shellcheck disable=SC2034  # $code is read by the calling script
wait_for_end() {
  local seconds=$1 i
  code=""
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$program" 2>/dev/null; then
      code=0
      wait "$program" || code=$?
      return 0
    fi
    sleep 0.1
  done
}

# Waits up to $1 seconds for the program to end after $2 (what asked it to);
# fails unless it ended with status 0.
expect_end() {
  wait_for_end "$1"
  [ -n "$code" ] || fail "the program did not end within $1 s of $2"
  [ "$code" -eq 0 ] || fail "exit code $code after $2"
}

# Closes $window by Alt+F4 and checks that the program ends with status 0.
close_program() {
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  local status=0
  wait "$program" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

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
