#pragma once
// Handlers bound to events by name, and raising an event.
#include <cstdint>
#include <vector>

#include "platform/runtime/windows/window_types.h"

using EventHandler = void (*)();
struct EventHandlerEntry {
  const char* name;  // ASCII, as written in the description
  EventHandler handler;
};
// The program's handlers by name; replaces the table given before.
void SetEventHandlerTable(std::vector<EventHandlerEntry> table);

// Inside the runtime:
// Raises event number of the control (UI thread): runs the bound handler when
// its name is in the program's table. Returns whether a handler ran.
bool RaiseControlEvent(ControlRef ref, std::int32_t event);
