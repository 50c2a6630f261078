/*
 * Defines the shared state with its starting values: flags and tick at zero, pointers and handles
 * null, and the cycle ready for work.
 */
#include "window/globals.h"

std::uint32_t taskbarCreatedMessage = 0;
ConfigModule* configStore = nullptr;
SharedFlag shareBarHovered{0};
CycleState currentCycleState = CycleState::ReadyForWork;
TrayIconData* trayData = nullptr;
SharedFlag shareBarExpanded{0};
SharedFlag closingFlag{0};
std::uint32_t phaseStartTick = 0;
SharedFlag typewriterActive{0};
SharedFlag typewriterBusy{0};
HWND mainWindowHandle = nullptr;
WNDPROC previousWindowProc = nullptr;
TrayNotifyRoutine trayNotifyRoutine = nullptr;
