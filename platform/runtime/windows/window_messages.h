#pragma once
// Messages to a window, and the keyboard focus.
#include "platform/runtime/windows/window_proc.h"
#include "platform/runtime/windows/window_types.h"

// A message to a window (control 0) through its procedure chain, like
// SendMessageA. WM_GETICON (ICON_SMALL / ICON_BIG / ICON_SMALL2) answers the
// window's icon as an HICON cast to LRESULT (native_icon.h), 0 when it has none.
LRESULT SendControlMessage(ControlRef control, UINT message, WPARAM wParam, LPARAM lParam);

// Gives the window (control 0: activates and raises it) or the control the
// keyboard focus.
void FocusControl(ControlRef control);
