#pragma once
// The program-wide state that the main window's routines share. Nothing here
// is guarded by a lock: the UI thread alone writes everything except the five
// shared flags, which worker threads read and write as well.
#include <atomic>
#include <cstdint>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/native_icon.h"
#include "platform/runtime/windows/window_proc.h"

class ConfigModule;

// A 0-or-1 integer that threads read and write without a lock; every read sees
// the latest write of any thread.
using SharedFlag = std::atomic<std::int32_t>;

// The work/rest cycle's state.
enum class CycleState : std::int32_t {
  ReadyForWork = 0,
  Working = 1,
  ReadyForRest = 2,
  Resting = 3,
};

// NOTIFYICONDATAA field for field, in its order; the three texts are separately
// allocated byte arrays (NUL-terminated GBK) of the sizes given.
struct TrayIconData {
  std::uint32_t cbSize = 0;
  HWND hWnd = nullptr;
  std::uint32_t uID = 0;
  std::uint32_t uFlags = 0;
  std::uint32_t uCallbackMessage = 0;
  HICON hIcon = nullptr;
  Bytes szTip;  // 128 bytes
  std::uint32_t dwState = 0;
  std::uint32_t dwStateMask = 0;
  Bytes szInfo;  // 256 bytes
  std::uint32_t uTimeout = 0;
  Bytes szInfoTitle;  // 64 bytes
  std::uint32_t dwInfoFlags = 0;
};

// The routine run for each mouse message of the notification icon.
using TrayNotifyRoutine = void (*)(std::int32_t mouseMessage);

// The number of the registered window message "TaskbarCreated".
extern std::uint32_t taskbarCreatedMessage;
// The one settings store, from CreateGlobals to ProgramShutdown.
extern ConfigModule* configStore;
// The mouse is over a button of the share strip.
extern SharedFlag shareBarHovered;
// The cycle's state; written by the cycle on the UI thread only.
extern CycleState currentCycleState;
// The notification icon's record, from CreateGlobals to ProgramShutdown.
extern TrayIconData* trayData;
// The share strip is expanded, expanding or collapsing.
extern SharedFlag shareBarExpanded;
// The main window has been asked to close; never cleared.
extern SharedFlag closingFlag;
// Tick count (ms, 32-bit) at the start of the running phase.
extern std::uint32_t phaseStartTick;
// The running typing may go on; cleared to cancel it.
extern SharedFlag typewriterActive;
// A typing loop is running.
extern SharedFlag typewriterBusy;
// The main window's handle, set when the notification icon is installed.
extern HWND mainWindowHandle;
// The main window's procedure before subclassing; null while not subclassed.
extern WNDPROC previousWindowProc;
// Run for each notification-icon mouse message; null for none.
extern TrayNotifyRoutine trayNotifyRoutine;
