#pragma once
// The names of windows and controls, and the property and event numbers
// every window and control shares.
#include <cstdint>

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
