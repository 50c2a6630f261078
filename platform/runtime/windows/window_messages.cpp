// Messages to a window through its procedure chain, and the keyboard focus.
#include "platform/runtime/windows/window_messages.h"

#include <QWidget>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/system/x11_activation.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_model.h"

LRESULT SendControlMessage(ControlRef control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control.control != 0) return 0;
  HWND handle = NativeHandleOf(control.window);
  return handle ? SendMessageA(handle, message, wParam, lParam) : 0;
}

void FocusControl(ControlRef control) {
  if (!IsUiThread()) {
    PostToUiThread([control] { FocusControl(control); });
    return;
  }
  QWidget* widget = WidgetOf(control);
  if (!widget) return;
  if (control.control == 0) {
    // What was written before (shown, restored) reaches the window system
    // first: a window manager activates only a window it manages.
    FlushDirtyNow();
    widget->raise();
    // On X the window may sit on another workspace than the user's.
    if (!ActivateOnCurrentDesktop(widget)) widget->activateWindow();
  } else {
    widget->setFocus(Qt::OtherFocusReason);
  }
}
