#pragma once
// The main window as the program starts it, in a temporary folder: the
// settings store opened on "Korvinta.ini" there (holding the given bytes, when
// given), then the window loaded from its description with the program's
// handler table, so OnMainWindowReady runs as it does at start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "config/config_module.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "tests/wait_until.h"
#include "window/globals.h"
#include "window/handlers.h"
#include "window/main_window_controls.h"
#include "window/startup.h"

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class StartedWindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool ready = [] {
      EnsureUiApplication();
      PrepareRuntime();
      InitialiseRuntime();
      return true;
    }();
    (void)ready;
  }

  // Lets every worker thread end (they stop on closingFlag; the share strip's
  // first wait ends when the pointer is on the strip), then puts the shared
  // flags back to their start values, so no worker reaches the next window.
  static void EndWorkers() {
    closingFlag = 1;
    shareBarHovered = 1;
    WaitUntil([] { return RunningWorkerThreads() == 0; }, WhileWaiting::Dispatch);
    EXPECT_EQ(RunningWorkerThreads(), 0);
    closingFlag = 0;
    shareBarHovered = 0;
    shareBarExpanded = 0;
  }

  void SetUp() override {
    EndWorkers();
    folder_ = std::filesystem::temp_directory_path() /
              ("korvinta_startup_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_));
    std::filesystem::create_directories(folder_);
    // Other suites of this program bind other tables; start from the program's.
    InstallMainWindowHandlers();
    currentCycleState = CycleState::ReadyForWork;
  }

  void TearDown() override {
    EndWorkers();
    CloseWindow();
    if (configStore || trayData) ProgramShutdown();
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path IniPath() const { return folder_ / "Korvinta.ini"; }
  std::string IniBytes() const { return FileBytes(IniPath()); }

  // What OpenSettingsAndMainWindow does, with the settings file in the
  // temporary folder instead of beside the test program.
  void StartWindow(const std::optional<std::string>& storedIni = std::nullopt) {
    if (storedIni) WriteFileBytes(IniPath(), *storedIni);
    CreateGlobals();
    configStore->SetFile(IniPath().string());
    ASSERT_TRUE(InstantiateWindow(MainWindow, 0, false));
  }

  static void CloseWindow() {
    if (!IsWindowLoaded(MainWindow)) return;
    UnloadWindow(MainWindow);
    WaitUntil([] { return !IsWindowLoaded(MainWindow); }, WhileWaiting::Dispatch);
  }

  static PropertyValue Read(ControlRef control, std::int32_t number) { return ReadControlProperty(control, number); }

  std::filesystem::path folder_;
  static inline int counter_ = 0;
};
