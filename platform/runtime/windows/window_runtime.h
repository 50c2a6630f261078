#pragma once
// The window runtime: windows and controls loaded from their descriptions,
// each a record of numbered properties. The record is the truth; the Qt widgets
// only draw it and report input.
//
// - ReadControlProperty / WriteControlProperty work from any thread and return
//   at once; the value reads back at once; the widget is repainted from the
//   record on the UI thread. No write raises an event.
// - User input changes the record first, then raises the bound event; the
//   handler runs on the UI thread.
// - Handlers are bound by name: the description names them, the program's
//   table (SetEventHandlerTable) gives the functions. An event whose handler
//   name is not in the table is not raised.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/text/property_value.h"
#include "platform/runtime/windows/ui_application.h"
#include "platform/runtime/windows/window_proc.h"

using WindowId = std::int32_t;   // the window's id in its description
using ControlId = std::int32_t;  // the control's id in its window; 0 = the window itself

struct ControlRef {
  WindowId window = 0;
  ControlId control = 0;
  bool operator==(const ControlRef&) const = default;
};

// Numbers shared by every control and by windows.
struct CommonProperty {
  static constexpr std::int32_t Left = 0;
  static constexpr std::int32_t Top = 1;
  static constexpr std::int32_t Width = 2;
  static constexpr std::int32_t Height = 3;
  static constexpr std::int32_t Tag = 4;  // free text
  static constexpr std::int32_t Visible = 5;
  static constexpr std::int32_t Disabled = 6;
  static constexpr std::int32_t MousePointer = 7;
};

// A window's own numbers (control 0).
struct WindowProperty {
  static constexpr std::int32_t WindowState = 18;  // a WindowStateValue
  static constexpr std::int32_t AlwaysOnTop = 29;
};

struct WindowStateValue {
  static constexpr std::int32_t Normal = 0;
  static constexpr std::int32_t Centred = 1;  // writing it restores and centres at once; reads back as Normal
  static constexpr std::int32_t Minimised = 2;
  static constexpr std::int32_t Maximised = 3;
};

struct WindowEvent {
  static constexpr std::int32_t WindowReady = 0;     // inside InstantiateWindow, before it shows
  static constexpr std::int32_t CloseRequested = 1;  // the user (or WM_CLOSE) asks to close; it then closes
  static constexpr std::int32_t TrayIconNotify = 9;  // for a runtime tray icon; never raised here
};

// ---- Event handlers ----

using EventHandler = void (*)();
struct EventHandlerEntry {
  const char* name;  // ASCII, as written in the description
  EventHandler handler;
};
// The program's handlers by name; replaces the table given before.
void SetEventHandlerTable(std::vector<EventHandlerEntry> table);

// ---- Windows ----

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

// ---- Properties ----

// The value of property number of the control (or window, control 0). A number
// the control never had reads as integer 0; an unknown control as integer 0.
PropertyValue ReadControlProperty(ControlRef control, std::int32_t number);
// Stores the value (a control of a window not loaded: ignored) and asks the UI
// thread to repaint. Raises no event.
void WriteControlProperty(ControlRef control, std::int32_t number, const PropertyValue& value);

// ---- Timers by name (one fixed, non-zero id per name) ----

// 0 for a name whose id another name already has: that name arms no timer
// (SetTimer refuses id 0), so two names never drive one timer.
UINT_PTR TimerIdOfName(const std::string& name);
// SetTimer with the name's id: arming an armed name replaces that timer.
void StartWindowTimer(HWND window, const std::string& name, UINT intervalMs, TIMERPROC procedure);
void StopWindowTimer(HWND window, const std::string& name);

// ---- Messages, focus ----

// A message to a window (control 0) through its procedure chain, like
// SendMessageA. WM_GETICON (ICON_SMALL / ICON_BIG / ICON_SMALL2) answers the
// window's icon as an HICON cast to LRESULT (native_icon.h), 0 when it has none.
LRESULT SendControlMessage(ControlRef control, UINT message, WPARAM wParam, LPARAM lParam);

// Gives the window (control 0: activates and raises it) or the control the
// keyboard focus.
void FocusControl(ControlRef control);

// ---- Finding controls ----

struct FoundControl {
  ControlRef ref;
  std::string kind;  // "ButtonEx", "EditBox", ...
  std::string name;  // GBK, as in the description
};
// The controls of a loaded window in description order (the window itself not
// among them); empty for a window not loaded.
std::vector<FoundControl> FindControls(WindowId window);
// The control's name (GBK); empty when unknown. Control 0: the window's name.
std::string ControlNameOf(ControlRef control);
// The control's kind; empty when unknown. Control 0: "Window".
std::string ControlKindOf(ControlRef control);
// The control of that name in the window; id 0 when none.
ControlId ControlByName(WindowId window, const std::string& name);
