// Events by handler name: the program's table of handlers and the raising of
// a control's bound event.
#include "platform/runtime/windows/event_handlers.h"

#include <mutex>

#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/window_model.h"

namespace {

// handlerMutex guards handlerTable; SetEventHandlerTable swaps the whole vector under the same
// lock that FindHandler scans under.
std::mutex handlerMutex;
std::vector<EventHandlerEntry> handlerTable;

// Linear scan in table order: the first entry whose name matches byte for byte wins, entries with
// a null name are skipped, and no match gives nullptr.
EventHandler FindHandler(const std::string& name) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  for (const auto& entry : handlerTable)
    if (entry.name && name == entry.name) return entry.handler;
  return nullptr;
}

}  // namespace

void SetEventHandlerTable(std::vector<EventHandlerEntry> table) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  handlerTable = std::move(table);
}

bool RaiseControlEvent(ControlRef ref, std::int32_t event) {
  // Off the UI thread the call posts itself there and returns false at once, whatever the posted
  // call later does.
  if (!IsUiThread()) {
    PostToUiThread([=] { RaiseControlEvent(ref, event); });
    return false;
  }
  std::string name;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    ControlRecord* record = FindLoadedRecordLocked(ref);
    if (!record) return false;
    auto it = record->events.find(event);
    if (it == record->events.end()) return false;
    name = it->second;
  }
  // The model lock is already released here, so a handler that reads or writes properties can take
  // ModelMutex again; a std::mutex still held would deadlock.
  EventHandler handler = FindHandler(name);
  if (!handler) return false;
  ProgramCodeScope running;
  handler();
  return true;
}
