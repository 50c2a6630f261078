#include "platform/runtime/system/x11_activation.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib's macros (None, Bool, Status) clash with Qt's names: after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace {

// Windows whose urgency hint this module set and has not cleared (UI thread).
std::set<::Window> urgentWindows;

constexpr long kSourcePager = 2;
constexpr unsigned long kAllDesktops = 0xFFFFFFFFUL;

Display* QtDisplay() {
  if (qGuiApp == nullptr) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->display() : nullptr;
}

bool ReadCardinal(Display* display, ::Window window, const char* name, unsigned long& value) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool read = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_CARDINAL,
                                       &type, &format, &count, &after, &data) == Success &&
                    type == XA_CARDINAL && format == 32 && count == 1 && data != nullptr;
  if (read) value = *reinterpret_cast<unsigned long*>(data);
  if (data != nullptr) XFree(data);
  return read;
}

bool WindowManagerSupports(Display* display, const char* name) {
  const Atom wanted = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                         False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32 && data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data != nullptr) XFree(data);
  return found;
}

void SendToRoot(Display* display, ::Window window, const char* name, long first, long second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, name, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The server's current time, which a window manager takes as the time of the
// request: a zero-length append to a scratch window's property answers with
// a PropertyNotify that carries it. On the connection of its own, whose
// events no other reader takes.
Time ServerTime(Display* display) {
  const ::Window scratch = XCreateSimpleWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, 0);
  XSelectInput(display, scratch, PropertyChangeMask);
  XChangeProperty(display, scratch, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, scratch, PropertyChangeMask, &event);
  XDestroyWindow(display, scratch);
  return event.xproperty.time;
}

void SetUrgencyHint(Display* display, ::Window window, bool urgent) {
  XWMHints* hints = XGetWMHints(display, window);
  XWMHints fresh{};
  XWMHints* edit = hints != nullptr ? hints : &fresh;
  if (urgent)
    edit->flags |= XUrgencyHint;
  else
    edit->flags &= ~XUrgencyHint;
  XSetWMHints(display, window, edit);
  if (hints != nullptr) XFree(hints);
}

}  // namespace

bool ActivateOnCurrentDesktop(QWidget* window) {
  Display* qt = QtDisplay();
  if (window == nullptr || window->internalWinId() == 0 || qt == nullptr) return false;
  // Qt's connection hands its events to Qt's reader: the requests, and the
  // wait for the server's time, go over a connection of this call's own.
  Display* display = XOpenDisplay(DisplayString(qt));
  if (display == nullptr) return false;
  if (!WindowManagerSupports(display, "_NET_ACTIVE_WINDOW")) {
    XCloseDisplay(display);
    return false;
  }
  const auto id = static_cast<::Window>(window->internalWinId());

  unsigned long current = 0, own = 0;
  if (ReadCardinal(display, DefaultRootWindow(display), "_NET_CURRENT_DESKTOP", current) &&
      ReadCardinal(display, id, "_NET_WM_DESKTOP", own) && own != current && own != kAllDesktops)
    SendToRoot(display, id, "_NET_WM_DESKTOP", static_cast<long>(current), kSourcePager);

  if (!window->isActiveWindow()) {
    // On Qt's connection, which also writes these hints, and there before
    // the request: the window's activation then finds it and clears it.
    SetUrgencyHint(qt, id, true);
    XSync(qt, False);
    urgentWindows.insert(id);
  }
  SendToRoot(display, id, "_NET_ACTIVE_WINDOW", kSourcePager, static_cast<long>(ServerTime(display)));
  XCloseDisplay(display);  // sends what is queued
  return true;
}

void ClearUrgency(QWidget* window) {
  if (window == nullptr || window->internalWinId() == 0) return;
  const auto id = static_cast<::Window>(window->internalWinId());
  if (urgentWindows.erase(id) == 0) return;
  Display* qt = QtDisplay();
  if (qt == nullptr) return;
  SetUrgencyHint(qt, id, false);
  XFlush(qt);
}
