// Finding the controls of a loaded window, and a control's name and kind.
#include "platform/runtime/windows/find_controls.h"

#include <mutex>

#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_model.h"

std::vector<FoundControl> FindControls(WindowId window) {
  std::vector<FoundControl> found;
  std::lock_guard<std::mutex> lock(ModelMutex());
  auto& loaded = LoadedWindowsLocked();
  auto it = loaded.find(window);
  if (it == loaded.end()) return found;
  for (const ControlRecord& c : it->second.record.controls) {
    // FindControlKind runs for each control while ModelMutex is held. A kind it does not know
    // (null) is still listed; only kinds with placed false are left out.
    const ControlKind* kind = FindControlKind(c.kind);
    if (kind && !kind->placed) continue;  // menu items are not controls of the window
    found.push_back(FoundControl{ControlRef{window, c.id}, c.kind, c.name});
  }
  return found;
}

// The name is copied while the lock is held, so the returned string does not depend on the record
// after the lock is released.
std::string ControlNameOf(ControlRef control) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  ControlRecord* record = FindLoadedRecordLocked(control);
  return record ? record->name : std::string();
}

std::string ControlKindOf(ControlRef control) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  ControlRecord* record = FindLoadedRecordLocked(control);
  return record ? record->kind : std::string();
}

// Returns the first control in description order whose name equals name byte for byte. Unlike
// FindControls, unplaced kinds such as menu items are searched too; a window not loaded also gives
// 0.
ControlId ControlByName(WindowId window, const std::string& name) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  auto& loaded = LoadedWindowsLocked();
  auto it = loaded.find(window);
  if (it == loaded.end()) return 0;
  for (const ControlRecord& c : it->second.record.controls)
    if (c.name == name) return c.id;
  return 0;
}
