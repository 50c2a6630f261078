#pragma once
// The main window's notification-area icon and the window procedure put in
// front of the runtime's to receive its mouse messages, "TaskbarCreated" and
// "TrayIconLost". Everything here runs on the UI thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/native_icon.h"
#include "platform/runtime/windows/window_proc.h"
#include "platform/runtime/windows/window_runtime.h"
#include "window/globals.h"

// The message the shell sends the main window for the icon's mouse input;
// lParam is the mouse message.
inline constexpr UINT TRAY_CALLBACK_MESSAGE = 123456;

// First call: subclasses the window and adds the icon (icon: ICO file bytes,
// else the window's small icon; tip: else empty). Later calls only take the
// window's handle again and change the icon and tip they are given.
void InstallTrayIcon(WindowId window, const std::optional<Bytes>& icon = std::nullopt,
                     const std::optional<std::string>& tip = std::nullopt, TrayNotifyRoutine routine = nullptr);

// Each returns what the shell call answered (no caller looks).
bool SetTrayTip(const std::string& text);
bool ShowTrayBalloon(const std::string& title, const std::string& text, std::uint32_t infoFlags);
// False with nothing changed when the bytes make no icon.
bool ChangeTrayIcon(const Bytes& icon);
bool UninstallTrayIcon();

// Image index (0-based) of ICO file bytes as an icon; null for bytes too short
// or not an image. width and height receive the entry's stored sizes.
HICON IconFromIcoBytes(const Bytes& bytes, std::int32_t index, std::int32_t& width, std::int32_t& height);

LRESULT TrayWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure installed in front of the runtime's.
LRESULT TrayWindowProcEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the routine with the first value; the routine takes one argument, so
// the other two are dropped.
void CallRoutinePointer(TrayNotifyRoutine routine, std::int32_t first, std::int32_t second, std::int32_t third);

// One mouse message of the icon: left press shows or hides the window, right
// press asks whether to end the program, a move refreshes the tip.
void OnTrayIconNotify(std::int32_t mouseMessage);
// The routine InstallTrayIcon is given for trayNotifyRoutine.
void OnTrayIconNotifyEntry(std::int32_t mouseMessage);

// Hides the main window to the icon with a balloon; without a notification
// area it minimises the window instead, so it can still be found. A window
// hidden to an icon that goes with its notification area comes back the
// same way.
void MinimiseToTray();
// Shows, restores, raises and focuses the window.
void BringToFront(WindowId window);
