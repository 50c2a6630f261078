// Window timers by name: one fixed id per name.
#include "platform/runtime/windows/named_timers.h"

UINT_PTR TimerIdOfName(const std::string& name) {
  // FNV-1a: a fixed id per name; 0 is not a timer id.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash == 0 ? 1 : hash;
}

void StartWindowTimer(HWND window, const std::string& name, UINT intervalMs, TIMERPROC procedure) {
  SetTimer(window, TimerIdOfName(name), intervalMs, procedure);
}

void StopWindowTimer(HWND window, const std::string& name) { KillTimer(window, TimerIdOfName(name)); }
