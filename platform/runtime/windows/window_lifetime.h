#pragma once
// Loading windows from their descriptions, and destroying them.
#include <cstdint>

#include "platform/runtime/windows/window_proc.h"
#include "platform/runtime/windows/window_types.h"

struct ControlRecord;

// Creates the window and its controls from its description (UI thread). The
// window's WindowReady handler runs inside the call, before the window shows.
// modal false: returns once the window is shown; modal true: runs a nested
// loop until the window is destroyed. A window already loaded is shown again.
// False for an unknown window.
bool InstantiateWindow(WindowId window, WindowId parent = 0, bool modal = false);

// Posts the window's destruction and returns at once (any thread). When it is
// carried out the window procedure gets WM_DESTROY then WM_NCDESTROY, and the
// controls go. No CloseRequested is raised.
void UnloadWindow(WindowId window);

bool IsWindowLoaded(WindowId window);

// The loaded window's handle; null when it is not loaded.
HWND NativeHandleOf(WindowId window);
// The window of a handle; 0 for none.
WindowId WindowOfHandle(HWND handle);

// A rectangle in the units of a window's Left, Top, Width and Height.
struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t Bottom() const { return top + height; }  // the first row below
};
// The free area (panels left out) of the screen the loaded window lies on
// (the one under its centre, else the nearest Qt knows it by), like a
// monitor's work area on Windows. Empty when there is no screen. Any thread:
// off the UI thread it reads the copy of the screens the UI thread keeps.
ScreenRect WorkAreaOf(WindowId window);

// Inside the runtime:

// Puts the window in the middle of the primary screen's free area.
void CentreOnScreen(ControlRecord& window);

// UI thread: destroys a loaded window now (WM_DESTROY, WM_NCDESTROY, views,
// record); ends the message loop after the last one.
void DestroyWindowNow(WindowId window);
