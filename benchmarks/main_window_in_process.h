#pragma once
// The program's main window loaded in a benchmark's own process, so that the
// benchmark can drive the real cycle with the real timers and clock.
#include <cstdio>
#include <filesystem>

#include "config/config_module.h"
#include "platform/runtime/program/program_lifetime.h"
#include "platform/runtime/windows/ui_application.h"
#include "platform/runtime/windows/window_lifetime.h"
#include "platform/shell/monitor_power.h"
#include "window/globals.h"
#include "window/main_window_controls.h"
#include "window/startup.h"

// Starts the runtime as the program's start does, on folder/Korvinta.ini,
// with the monitors left as they are; false, with a line on stderr, when the
// main window does not load.
inline bool LoadMainWindowIn(const std::filesystem::path& folder) {
  EnsureUiApplication();
  PrepareRuntime();
  InitialiseRuntime();
  SetMonitorPowerHook([](long) {});  // the displays stay as they are
  CreateGlobals();
  configStore->SetFile((folder / "Korvinta.ini").string());
  if (!InstantiateWindow(MainWindow)) {
    std::fprintf(stderr, "the main window did not load\n");
    return false;
  }
  return true;
}
