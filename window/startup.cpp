#include "window/startup.h"

#include <cfenv>

#include "config/config_module.h"
#include "platform/exui/exui.h"
#include "platform/runtime/embedded_resources.h"
#include "platform/runtime/window_runtime.h"
#include "resources/builtin_data.h"
#include "window/globals.h"
#include "window/handlers.h"
#include "window/main_window_controls.h"

namespace {

// The published COM identifiers, in the in-memory GUID byte order (Data1..3
// little-endian, then Data4 as it is).
// IID_IPersistFile {0000010B-0000-0000-C000-000000000046}
constexpr std::uint8_t kPersistFileIid[16] = {0x0B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// IID_IEnumVARIANT {00020404-0000-0000-C000-000000000046}
constexpr std::uint8_t kEnumVariantIid[16] = {0x04, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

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

int FirstModuleInit() { return 0; }

int RegisterTaskbarCreated() {
  taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
  TrayInitHook();
  return 0;
}

int InitInterfaceIds() {
  persistFileIid.assign(std::begin(kPersistFileIid), std::end(kPersistFileIid));
  enumVariantIid.assign(std::begin(kEnumVariantIid), std::end(kEnumVariantIid));
  InterfaceIdsInitHook();
  return 0;
}

int FourthModuleInit() { return 0; }
int FifthModuleInit() { return 0; }
void TrayInitHook() {}
void InterfaceIdsInitHook() {}

std::string SettingsFilePath() { return ExecutableDirectory() + "/Korvinta.ini"; }

int OpenSettingsAndMainWindow() {
  // A file that cannot be opened for writing (another instance holds it, it
  // is read-only, the folder is not writable) still gives its content; the
  // program runs on with changes kept in memory.
  configStore->SetFile(SettingsFilePath());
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
  Free(persistFileIid);
  Free(enumVariantIid);
  if (trayData) {
    Free(trayData->szTip);
    Free(trayData->szInfo);
    Free(trayData->szInfoTitle);
    delete trayData;
    trayData = nullptr;
  }
}
