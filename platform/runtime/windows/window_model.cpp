/*
 * Keeps the window descriptions and the records of loaded windows in maps guarded by one mutex,
 * and batches repaints of the views. A writer changes a record under ModelMutex and marks the
 * control dirty, either whole or by property number. The first mark queues a single FlushDirtyNow
 * to run before the loop waits, and later marks join that batch. FlushDirtyNow takes the batch
 * under the lock and updates the views after releasing it, so a mark made during those updates
 * starts a new batch.
 */
#include "platform/runtime/windows/window_model.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/loop/message_loop.h"

namespace {

std::mutex modelMutex;
std::map<WindowId, WindowRecord> descriptions;
std::map<WindowId, LoadedWindow> loadedWindows;

// Per marked control, the properties written since its last repaint; empty:
// the whole record.
std::map<std::pair<WindowId, ControlId>, std::vector<std::int32_t>> dirtyControls;
// Stays true from the first mark until the flush starts, so any number of writes queue one flush.
bool flushQueued = false;

void QueueFlushLocked() {
  if (!flushQueued) {
    flushQueued = true;
    // A write on the UI thread (a tick's) is flushed when its handler has
    // returned, without waking the loop once more for it; a worker's is posted.
    RunBeforeLoopWaits(FlushDirtyNow);
  }
}

}  // namespace

void FlushDirtyNow() {
  std::map<std::pair<WindowId, ControlId>, std::vector<std::int32_t>> batch;
  {
    std::lock_guard<std::mutex> lock(modelMutex);
    // Swapping leaves dirtyControls empty, so marks made while views are updated go into the next
    // batch.
    batch.swap(dirtyControls);
    flushQueued = false;
  }
  for (const auto& [control, numbers] : batch) {
    const ControlRef ref{control.first, control.second};
    // An empty list stands for the whole record.
    if (numbers.empty())
      ApplyRecordToView(ref);
    else
      ApplyPropertiesToView(ref, numbers);
  }
}

PropertyValue ControlRecord::Get(std::int32_t number) const {
  auto it = properties.find(number);
  // A property never set reads as a default PropertyValue.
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
  // A null handle matches no window; otherwise the search is linear over the loaded windows.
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
  // Clearing turns even a list of properties into a mark for the whole record.
  dirtyControls[{ref.window, ref.control}].clear();
  QueueFlushLocked();
}

void MarkPropertyDirtyLocked(ControlRef ref, std::int32_t number) {
  // Example: a new entry written with 5 becomes [5], then 8 makes it [5,8], and 5 again adds
  // nothing. An entry that already exists and is empty stays whole.
  auto [it, added] = dirtyControls.try_emplace({ref.window, ref.control});
  std::vector<std::int32_t>& numbers = it->second;
  // An entry already marked whole stays whole.
  if (added || !numbers.empty())
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
  QueueFlushLocked();
}

bool EditControlRecord(ControlRef ref, const std::function<bool(ControlRecord&)>& edit) {
  std::lock_guard<std::mutex> lock(modelMutex);
  ControlRecord* record = FindLoadedRecordLocked(ref);
  if (!record) return false;
  // When edit returns false there is no repaint, but true is still returned because the control
  // exists.
  if (edit(*record)) MarkDirtyLocked(ref);
  return true;
}

bool SnapshotControl(ControlRef ref, ControlRecord& out) {
  std::lock_guard<std::mutex> lock(modelMutex);
  ControlRecord* record = FindLoadedRecordLocked(ref);
  if (!record) return false;
  // The copy lets the caller read the record after the lock is released.
  out = *record;
  return true;
}
