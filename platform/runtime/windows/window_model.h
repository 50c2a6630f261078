#pragma once
// The runtime's model: records of numbered properties for every window and
// control, guarded by one mutex. Used by the runtime and the control kinds;
// not part of the program's interface.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/windows/event_handlers.h"
#include "platform/runtime/windows/window_lifetime.h"
#include "platform/runtime/windows/window_runtime.h"
#include "platform/runtime/windows/window_view.h"

struct ControlKind;

struct ControlRecord {
  ControlId id = 0;
  std::string name;  // GBK
  std::string kind;  // "Window" for the window itself
  // The kind's entry once looked up by its name (KindOfLocked); kinds stay.
  const ControlKind* kindEntry = nullptr;
  ControlId parent = 0;
  std::map<std::int32_t, PropertyValue> properties;
  std::map<std::string, PropertyValue> attributes;  // design attributes (font, icon, ...)
  std::map<std::int32_t, std::string> events;       // event number -> handler name
  // List kinds: item texts and per item bit 0 selected, bit 1 checked.
  std::vector<std::string> items;
  std::vector<std::uint8_t> itemFlags;
  // Edit kinds: selection in bytes of the text.
  std::int32_t selectionStart = 0;
  std::int32_t selectionLength = 0;

  PropertyValue Get(std::int32_t number) const;
  std::int32_t Int(std::int32_t number) const { return Get(number).AsInt(); }
  std::string Text(std::int32_t number) const { return Get(number).AsText(); }
  PropertyValue Attribute(const std::string& key) const;
};

struct WindowRecord {
  WindowId id = 0;
  ControlRecord self;                   // the window, control 0
  std::vector<ControlRecord> controls;  // description order

  ControlRecord* Find(ControlId controlId);
};

constexpr std::uint8_t kItemSelected = 1;
constexpr std::uint8_t kItemChecked = 2;

// The mutex that guards every record below.
std::mutex& ModelMutex();

// Window descriptions as loaded (guarded).
std::map<WindowId, WindowRecord>& DescriptionsLocked();

// The record of a loaded window's control (control 0: the window); null when
// unknown. Caller holds ModelMutex.
ControlRecord* FindLoadedRecordLocked(ControlRef ref);

// Runs edit on the record under the lock and asks for a repaint of the
// control when edit returns true. False when the control is unknown.
bool EditControlRecord(ControlRef ref, const std::function<bool(ControlRecord&)>& edit);

// A copy of the record; false when the control is unknown.
bool SnapshotControl(ControlRef ref, ControlRecord& out);

// Marks the control for repaint (caller holds ModelMutex); one queued flush
// on the UI thread repaints every marked control from its record.
void MarkDirtyLocked(ControlRef ref);
// The same for a write of one property: a view that takes that property
// alone (ControlView::TakesAlone) is handed just its new value.
void MarkPropertyDirtyLocked(ControlRef ref, std::int32_t number);

// Repaints the marked controls now (UI thread).
void FlushDirtyNow();

// ---- Loaded windows (internal to the runtime) ----

struct LoadedWindow {
  WindowRecord record;
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;  // head of the window procedure chain
  bool destroying = false;
};

// Loaded windows by id (guarded).
std::map<WindowId, LoadedWindow>& LoadedWindowsLocked();
// The loaded window of a handle; null when none (caller holds ModelMutex).
LoadedWindow* FindByHandleLocked(HWND handle);

// window_proc.cpp: the runtime's own window procedure, and timers of a window.
LRESULT RuntimeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void KillWindowTimers(HWND window);
