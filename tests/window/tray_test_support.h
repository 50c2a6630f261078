#pragma once
// What every tray test leaves behind it: no main window, no tray host, and
// the tray's globals as the program starts with them.
#include "platform/shell/notify_icon.h"
#include "tests/window/main_window_fixture.h"
#include "window/globals.h"
#include "window/tray.h"

inline void EndTrayTest() {
  UnloadMainWindowForTest();
  SetTrayHost(nullptr);
  delete trayData;
  trayData = nullptr;
  previousWindowProc = nullptr;
  trayNotifyRoutine = nullptr;
  mainWindowHandle = nullptr;
  closingFlag.store(0);
  currentCycleState = CycleState::ReadyForWork;
}
