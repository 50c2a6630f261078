#include "platform/runtime/windows/window_model.h"

#include <set>
#include <utility>

#include "platform/runtime/loop/message_loop.h"

namespace {

std::mutex modelMutex;
std::map<WindowId, WindowRecord> descriptions;
std::map<WindowId, LoadedWindow> loadedWindows;

std::set<std::pair<WindowId, ControlId>> dirtyControls;
bool flushQueued = false;

}  // namespace

void FlushDirtyNow() {
  std::set<std::pair<WindowId, ControlId>> batch;
  {
    std::lock_guard<std::mutex> lock(modelMutex);
    batch.swap(dirtyControls);
    flushQueued = false;
  }
  for (const auto& [window, control] : batch) ApplyRecordToView(ControlRef{window, control});
}

PropertyValue ControlRecord::Get(std::int32_t number) const {
  auto it = properties.find(number);
  return it == properties.end() ? PropertyValue() : it->second;
}

PropertyValue ControlRecord::Attribute(const std::string& key) const {
  auto it = attributes.find(key);
  return it == attributes.end() ? PropertyValue() : it->second;
}

ControlRecord* WindowRecord::Find(ControlId controlId) {
  if (controlId == 0) return &self;
  for (auto& c : controls)
    if (c.id == controlId) return &c;
  return nullptr;
}

std::mutex& ModelMutex() { return modelMutex; }
std::map<WindowId, WindowRecord>& DescriptionsLocked() { return descriptions; }
std::map<WindowId, LoadedWindow>& LoadedWindowsLocked() { return loadedWindows; }

LoadedWindow* FindByHandleLocked(HWND handle) {
  if (!handle) return nullptr;
  for (auto& [id, w] : loadedWindows)
    if (w.handle == handle) return &w;
  return nullptr;
}

ControlRecord* FindLoadedRecordLocked(ControlRef ref) {
  auto it = loadedWindows.find(ref.window);
  if (it == loadedWindows.end()) return nullptr;
  return it->second.record.Find(ref.control);
}

void MarkDirtyLocked(ControlRef ref) {
  dirtyControls.insert({ref.window, ref.control});
  if (!flushQueued) {
    flushQueued = true;
    PostToUiThread(FlushDirtyNow);
  }
}

bool EditControlRecord(ControlRef ref, const std::function<bool(ControlRecord&)>& edit) {
  std::lock_guard<std::mutex> lock(modelMutex);
  ControlRecord* record = FindLoadedRecordLocked(ref);
  if (!record) return false;
  if (edit(*record)) MarkDirtyLocked(ref);
  return true;
}

bool SnapshotControl(ControlRef ref, ControlRecord& out) {
  std::lock_guard<std::mutex> lock(modelMutex);
  ControlRecord* record = FindLoadedRecordLocked(ref);
  if (!record) return false;
  out = *record;
  return true;
}
