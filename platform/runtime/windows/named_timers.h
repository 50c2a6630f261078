#pragma once
// Timers of a window by name (one fixed, non-zero id per name, never shared).
#include <string>

#include "platform/runtime/windows/window_proc.h"

// 0 for a name whose id another name already has: that name arms no timer
// (SetTimer refuses id 0), so two names never drive one timer.
UINT_PTR TimerIdOfName(const std::string& name);
// SetTimer with the name's id: arming an armed name replaces that timer.
void StartWindowTimer(HWND window, const std::string& name, UINT intervalMs, TIMERPROC procedure);
void StopWindowTimer(HWND window, const std::string& name);
