# Sourced by the benchmarks' scripts that run under Xvfb: finding Korvinta's
# windows with xdotool. mainWindow reads the program's process id from $pid.

# Width of window $1 (empty when it is gone).
widthOf() { xdotool getwindowgeometry "$1" 2>/dev/null | awk -F"[ x]+" "/Geometry/ { print \$3 }"; }

# The main window, not the tray icon that shares its name.
mainWindow() {
  local w width
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "^Korvinta" 2>/dev/null); do
    width=$(widthOf "$w")
    if [ -n "$width" ] && [ "$width" -gt 100 ]; then echo "$w"; return; fi
  done
  true
}
