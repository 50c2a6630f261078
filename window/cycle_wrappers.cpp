// Thin wrappers over the platform's timers, paths and monitor power, shared by
// the cycle, the window grow and the action button.
#include "window/cycle_wrappers.h"

#include <sys/stat.h>

#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/windows/window_runtime.h"
#include "platform/shell/monitor_power.h"
#include "window/cycle.h"

void StartTimer(HWND window, const std::string& timerName, int intervalMs, TIMERPROC timerProc) {
  StartWindowTimer(window, timerName, static_cast<UINT>(intervalMs), timerProc);
}

void StopTimer(HWND window, const std::string& timerName) { StopWindowTimer(window, timerName); }

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  // Like PathFileExistsA: a directory exists as well as a file.
  return stat(NativeFileName(path).c_str(), &info) == 0;
}

void SetMonitorPower(bool switchOff) {
  SendMessageA(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, switchOff ? 2 : -1);
  // What the system does with the broadcast: the displays themselves.
  RequestMonitorPower(switchOff ? 2 : -1);
}
