#pragma once
// Stand-in for what the system does with WM_SYSCOMMAND / SC_MONITORPOWER:
// level 2 switches the monitors off, -1 switches them on (1, low power, puts
// them in standby). Through X11 DPMS; where the display has no DPMS (Wayland,
// XWayland), through the freedesktop screen saver over D-Bus; with no display
// at all, not at all. Never reports an error. Any thread.
#include <functional>

void RequestMonitorPower(long level);

// Tests put a recorder in place of the displays; an empty function restores them.
using MonitorPowerHook = std::function<void(long level)>;
void SetMonitorPowerHook(MonitorPowerHook hook);
