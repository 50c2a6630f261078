#pragma once
// Loads the program's main window from its real description, with no handler
// bound, so a test drives one routine at a time.
#include <gtest/gtest.h>

#include <string>

#include "platform/exui/exui.h"
#include "platform/runtime/files/embedded_resources.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "tests/wait_until.h"
#include "window/main_window_controls.h"

inline void LoadMainWindowForTest() {
  static const bool prepared = [] {
    EnsureUiApplication();
    InstallExui();
    SetResourceSource(BuiltInData, BuiltInDataNames);
    return true;
  }();
  (void)prepared;
  SetEventHandlerTable({});
  const Bytes& description = BuiltInData("MainWindow.window");
  std::string error;
  ASSERT_TRUE(LoadWindowDescriptions(std::string(description.begin(), description.end()), &error)) << error;
  ASSERT_TRUE(InstantiateWindow(MainWindow));
}

inline void UnloadMainWindowForTest() {
  if (IsWindowLoaded(MainWindow)) UnloadWindow(MainWindow);
  WaitUntil([] { return !IsWindowLoaded(MainWindow); }, WhileWaiting::Dispatch);
}
