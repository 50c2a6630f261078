#include "platform/runtime/system/x11_start_state.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib's macros (None, Bool, Status) clash with Qt's names: after Qt.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void ClearIconicStartHint(QWidget* window) {
  if (window == nullptr || window->internalWinId() == 0 || qGuiApp == nullptr) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return;
  const auto id = static_cast<::Window>(window->internalWinId());
  XWMHints* hints = XGetWMHints(display, id);
  if (hints == nullptr) return;
  if ((hints->flags & StateHint) != 0 && hints->initial_state == IconicState) {
    hints->initial_state = NormalState;
    XSetWMHints(display, id, hints);
    // Qt's own connection: the hint is there before Qt maps the window.
    XFlush(display);
  }
  XFree(hints);
}
