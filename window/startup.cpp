#include "window/startup.h"

#include <cfenv>

#include "config/config_module.h"
#include "platform/exui/exui.h"
#include "platform/runtime/files/embedded_resources.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/windows/window_runtime.h"
#include "platform/shell/single_instance.h"
#include "resources/builtin_data.h"
#include "window/globals.h"
#include "window/handlers.h"
#include "window/main_window_controls.h"
#include "window/program_folders.h"
#include "window/tray.h"

namespace {

constexpr std::size_t kTipBytes = 128;
constexpr std::size_t kInfoBytes = 256;
constexpr std::size_t kInfoTitleBytes = 64;

// Gives the memory of a byte array back, not just its length.
void Free(Bytes& bytes) { Bytes().swap(bytes); }

}  // namespace

void PrepareRuntime() {
  InstallExui();
  SetResourceSource(BuiltInData, BuiltInDataNames);
  InstallMainWindowHandlers();
}

int ProgramStartup() {
  InitialiseRuntime();
  std::fesetenv(FE_DFL_ENV);  // round to nearest, every exception masked
  CreateGlobals();
  RegisterExitRoutine(ProgramShutdown);
  FirstModuleInit();
  RegisterTaskbarCreated();
  InitInterfaceIds();
  FourthModuleInit();
  FifthModuleInit();
  OpenSettingsAndMainWindow();
  RunMessageLoop();
  return 0;
}

void CreateGlobals() {
  configStore = new ConfigModule();
  trayData = new TrayIconData();
  trayData->szTip.assign(kTipBytes, 0);
  trayData->szInfo.assign(kInfoBytes, 0);
  trayData->szInfoTitle.assign(kInfoTitleBytes, 0);
}

int FirstModuleInit() { return 0; }  // its module sets nothing up; kept for the start-up order

int RegisterTaskbarCreated() {
  taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
  return 0;
}

int InitInterfaceIds() { return 0; }  // the two COM identifiers it copied were read by nothing
int FourthModuleInit() { return 0; }  // sets nothing up; kept for the start-up order
int FifthModuleInit() { return 0; }   // sets nothing up; kept for the start-up order

std::string SettingsFilePath() { return ThisCopysFolders().settings + "/Korvinta.ini"; }

void OnAnotherInstanceStarted() {
  if (IsWindowLoaded(MainWindow)) BringToFront(MainWindow);
}

int OpenSettingsAndMainWindow() {
  const std::string path = SettingsFilePath();
  // An installed copy's settings folder may not exist yet; the instance key
  // below reads its real path.
  MakeFolderPath(ThisCopysFolders().settings);
  // One instance per settings file: a second one would show a second window
  // and icon, and none of its changes would reach the file the first holds.
  // It brings the first one forward instead and ends, with no window loaded.
  if (ClaimSingleInstance("korvinta", path, OnAnotherInstanceStarted) == InstanceClaim::AnotherRuns) return 0;
  // A file that cannot be opened for writing (it is read-only, the folder is
  // not writable) still gives its content; the program runs on with changes
  // kept in memory.
  configStore->SetFile(path);
  InstantiateWindow(MainWindow, 0, false);
  return 0;
}

void OnMainWindowCloseRequested() { closingFlag.store(1); }

void ProgramShutdown() {
  if (configStore) {
    configStore->Destroy();
    delete configStore;
    configStore = nullptr;
  }
  if (trayData) {
    Free(trayData->szTip);
    Free(trayData->szInfo);
    Free(trayData->szInfoTitle);
    delete trayData;
    trayData = nullptr;
  }
}
