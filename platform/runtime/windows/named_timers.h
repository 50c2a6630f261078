#pragma once
// Timers of a window by name (one fixed, non-zero id per name).
#include <string>

#include "platform/runtime/windows/window_proc.h"

UINT_PTR TimerIdOfName(const std::string& name);
// SetTimer with the name's id: arming an armed name replaces that timer.
void StartWindowTimer(HWND window, const std::string& name, UINT intervalMs, TIMERPROC procedure);
void StopWindowTimer(HWND window, const std::string& name);
