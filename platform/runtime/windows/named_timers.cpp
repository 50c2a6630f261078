// Window timers by name: one fixed id per name.
#include "platform/runtime/windows/named_timers.h"

#include <map>
#include <mutex>

namespace {

std::mutex namesMutex;
// The name each id was given to; an id is never shared by two names.
std::map<UINT_PTR, std::string> nameOfId;

}  // namespace

UINT_PTR TimerIdOfName(const std::string& name) {
  // FNV-1a: a fixed id per name; 0 is not a timer id.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  const UINT_PTR id = hash == 0 ? 1 : hash;
  // Two names with one hash would drive one timer: the later name is refused.
  std::lock_guard<std::mutex> lock(namesMutex);
  const auto [it, added] = nameOfId.emplace(id, name);
  return added || it->second == name ? id : 0;
}

void StartWindowTimer(HWND window, const std::string& name, UINT intervalMs, TIMERPROC procedure) {
  SetTimer(window, TimerIdOfName(name), intervalMs, procedure);
}

void StopWindowTimer(HWND window, const std::string& name) { KillTimer(window, TimerIdOfName(name)); }
