#pragma once
// Thin wrappers over the platform's timers, paths and monitor power, shared by
// the cycle, the window grow and the action button.
#include <string>

#include "platform/runtime/windows/window_proc.h"

// Monitors off (switchOff true) or on, broadcast to every top-level window.
void SetMonitorPower(bool switchOff);
// Window timers by name; arming an armed name replaces it.
void StartTimer(HWND window, const std::string& timerName, int intervalMs, TIMERPROC timerProc);
void StopTimer(HWND window, const std::string& timerName);
// True when a file or directory of that (GBK) path exists; false for "".
bool PathExists(const std::string& path);
