#include "window/tray.h"

#include <algorithm>
#include <cstring>

#include "platform/exui/exui.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/system/display_platform.h"
#include "platform/shell/notify_icon.h"
#include "resources/builtin_data.h"
#include "window/main_window.h"
#include "window/main_window_controls.h"

namespace {

constexpr std::uint32_t kTipSize = 128;
constexpr std::uint32_t kInfoSize = 256;
constexpr std::uint32_t kInfoTitleSize = 64;
constexpr std::uint32_t kIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7

// Set while the exit box is open: a further right click opens no second box.
bool exitBoxOpen = false;

// Without an icon to click, a hidden window could not be found again: it is
// shown minimised instead. Minimised where the program cannot restore it
// (native Wayland), it would not come back at the phase end: there it is
// shown as it is.
void KeepWithinReach() {
  if (CanRestoreMinimisedWindows())
    WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, WindowStateValue::Minimised);
  WriteControlProperty(MainWindowSelf, CommonProperty::Visible, true);
}

// lstrcpyn into a fixed array: at most size - 1 bytes, then NUL.
void StoreText(Bytes& field, std::uint32_t size, const std::string& text) {
  field.assign(size, 0);
  const std::size_t length = std::strlen(text.c_str());
  const std::size_t count = std::min<std::size_t>(length + 1, size);
  std::memcpy(field.data(), text.data(), count - 1);
}

void CopyOut(const Bytes& field, char* dest, std::size_t size) {
  std::memset(dest, 0, size);
  if (!field.empty()) std::memcpy(dest, field.data(), std::min(field.size(), size));
}

void CopyBack(Bytes& field, const char* src, std::size_t size) { field.assign(src, src + size); }

// Every shell call passes the record as a 488-byte NOTIFYICONDATAA block,
// copied out field by field and back again afterwards.
bool NotifyShell(DWORD message) {
  TrayIconData& d = *trayData;
  NOTIFYICONDATAA block;
  block.cbSize = d.cbSize;
  block.hWnd = HandleField(d.hWnd);
  block.uID = d.uID;
  block.uFlags = d.uFlags;
  block.uCallbackMessage = d.uCallbackMessage;
  block.hIcon = HandleField(d.hIcon);
  CopyOut(d.szTip, block.szTip, sizeof block.szTip);
  block.dwState = d.dwState;
  block.dwStateMask = d.dwStateMask;
  CopyOut(d.szInfo, block.szInfo, sizeof block.szInfo);
  block.uTimeout = d.uTimeout;
  CopyOut(d.szInfoTitle, block.szInfoTitle, sizeof block.szInfoTitle);
  block.dwInfoFlags = d.dwInfoFlags;

  const bool result = Shell_NotifyIconA(message, &block) != 0;

  d.cbSize = block.cbSize;
  d.hWnd = WindowOfField(block.hWnd);
  d.uID = block.uID;
  d.uFlags = block.uFlags;
  d.uCallbackMessage = block.uCallbackMessage;
  d.hIcon = IconOfField(block.hIcon);
  CopyBack(d.szTip, block.szTip, sizeof block.szTip);
  d.dwState = block.dwState;
  d.dwStateMask = block.dwStateMask;
  CopyBack(d.szInfo, block.szInfo, sizeof block.szInfo);
  d.uTimeout = block.uTimeout;
  CopyBack(d.szInfoTitle, block.szInfoTitle, sizeof block.szInfoTitle);
  d.dwInfoFlags = block.dwInfoFlags;
  return result;
}

void AskToExit() {
  const Bytes& swatch = ConfirmBoxSwatch();
  const Bytes icon = ReadControlProperty(窗口EX1, WindowEx::WindowIcon).AsBytes();
  exitBoxOpen = true;
  const std::int32_t answer = exui_gaojixinxikuangEX_qitamingling(
      "确定退出 Korvinta？", BuiltInData("ConfirmBoxPicture.png"), icon, "信息 :", swatch, "是的", "不要");
  exitBoxOpen = false;
  if (answer != 1) return;
  // Worker threads (typing, share strip) stop on the flag before the window goes.
  closingFlag.store(1);
  UnloadWindow(MainWindow);
}

}  // namespace

void InstallTrayIcon(WindowId window, const std::optional<Bytes>& icon, const std::optional<std::string>& tip,
                     TrayNotifyRoutine routine) {
  mainWindowHandle = NativeHandleOf(window);
  if (previousWindowProc != nullptr) {
    if (icon) ChangeTrayIcon(*icon);
    if (tip) SetTrayTip(*tip);
    return;
  }
  previousWindowProc = SetWindowLongA(mainWindowHandle, GWL_WNDPROC, TrayWindowProcEntry);
  if (routine != nullptr) trayNotifyRoutine = routine;

  TrayIconData& d = *trayData;
  d.cbSize = NOTIFYICONDATAA_SIZE;
  d.hWnd = mainWindowHandle;
  if (icon) {
    std::int32_t width = 0, height = 0;
    d.hIcon = IconFromIcoBytes(*icon, 0, width, height);
  } else {
    d.hIcon = reinterpret_cast<HICON>(SendControlMessage(ControlRef{window, 0}, WM_GETICON, ICON_SMALL, 0));
  }
  d.uID = 1;
  d.uFlags = kIconFlags;
  d.uCallbackMessage = TRAY_CALLBACK_MESSAGE;
  StoreText(d.szTip, kTipSize, tip.value_or(""));
  // Where the notification area answers a right click with a menu, its one
  // item asks whether to end, as the right click does elsewhere.
  SetTrayMenuItemText("退出 Korvinta");
  NotifyShell(NIM_ADD);
}

bool SetTrayTip(const std::string& text) {
  trayData->uFlags = kIconFlags;
  StoreText(trayData->szTip, kTipSize, text);
  return NotifyShell(NIM_MODIFY);
}

bool ShowTrayBalloon(const std::string& title, const std::string& text, std::uint32_t infoFlags) {
  trayData->uFlags = NIF_INFO;
  StoreText(trayData->szInfoTitle, kInfoTitleSize, title);
  StoreText(trayData->szInfo, kInfoSize, text);
  trayData->dwInfoFlags = infoFlags;
  return NotifyShell(NIM_MODIFY);
}

bool ChangeTrayIcon(const Bytes& icon) {
  std::int32_t width = 0, height = 0;
  const HICON handle = IconFromIcoBytes(icon, 0, width, height);
  if (handle == nullptr) return false;
  trayData->uFlags = kIconFlags;
  trayData->hIcon = handle;
  return NotifyShell(NIM_MODIFY);
}

HICON IconFromIcoBytes(const Bytes& bytes, std::int32_t index, std::int32_t& width, std::int32_t& height) {
  if (index < 0) return nullptr;
  const std::uint64_t entryOffset = 6 + 16 * static_cast<std::uint64_t>(index);
  if (bytes.size() < entryOffset + 16) return nullptr;
  std::uint8_t entry[16];
  std::memcpy(entry, bytes.data() + entryOffset, sizeof entry);
  width = entry[0];
  height = entry[1];
  const std::uint32_t bytesInRes = ReadLe32(entry + 8);
  const std::uint32_t imageOffset = ReadLe32(entry + 12);
  if (bytesInRes == 0 || static_cast<std::uint64_t>(imageOffset) + bytesInRes > bytes.size()) return nullptr;
  const Bytes image(bytes.begin() + imageOffset, bytes.begin() + imageOffset + bytesInRes);
  return CreateIconFromResource(image.data(), bytesInRes, 1, 0x30000);
}

bool UninstallTrayIcon() {
  SetWindowLongA(mainWindowHandle, GWL_WNDPROC, previousWindowProc);
  previousWindowProc = nullptr;
  return NotifyShell(NIM_DELETE);
}

LRESULT TrayWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    const WNDPROC previous = previousWindowProc;
    UninstallTrayIcon();
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
  }
  if (message == TRAY_CALLBACK_MESSAGE && trayNotifyRoutine != nullptr) {
    CallRoutinePointer(trayNotifyRoutine, static_cast<std::int32_t>(lParam), 0, 0);
    return 0;
  }
  if (message == TrayIconLostMessage() && !ReadControlProperty(MainWindowSelf, CommonProperty::Visible).AsBool()) {
    // Hidden to the icon that just went: no way back but this.
    KeepWithinReach();
  }
  if (taskbarCreatedMessage != 0 && message == taskbarCreatedMessage) {
    // After a balloon the record holds NIF_INFO alone, which would add an
    // icon without picture, tip or callback: add it whole.
    trayData->uFlags = kIconFlags;
    NotifyShell(NIM_ADD);
  }
  return CallWindowProcA(previousWindowProc, hwnd, message, wParam, lParam);
}

LRESULT TrayWindowProcEntry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return TrayWindowProc(hwnd, message, wParam, lParam);
}

void CallRoutinePointer(TrayNotifyRoutine routine, std::int32_t first, std::int32_t, std::int32_t) {
  if (routine != nullptr) routine(first);
}

void OnTrayIconNotify(std::int32_t mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDOWN: {
      // A minimised window is out of sight though shown: the click brings it
      // back rather than hide it, so the first click shows what the user asked.
      if (ReadControlProperty(MainWindowSelf, CommonProperty::Visible).AsBool() &&
          ReadControlProperty(MainWindowSelf, WindowProperty::WindowState).AsInt() == WindowStateValue::Minimised) {
        BringToFront(MainWindow);
        break;
      }
      const bool visible = !ReadControlProperty(MainWindowSelf, CommonProperty::Visible).AsBool();
      WriteControlProperty(MainWindowSelf, CommonProperty::Visible, visible);
      if (visible) BringToFront(MainWindow);
      break;
    }
    case WM_RBUTTONDOWN:
      if (!exitBoxOpen) AskToExit();
      break;
    case WM_MOUSEMOVE: {
      const bool running = currentCycleState == CycleState::Working || currentCycleState == CycleState::Resting;
      SetTrayTip(running ? ReadControlProperty(超级按钮EX运行, SuperbuttonEx::Caption).AsText() : "Korvinta");
      break;
    }
    default:
      break;
  }
}

void OnTrayIconNotifyEntry(std::int32_t mouseMessage) { OnTrayIconNotify(mouseMessage); }

void MinimiseToTray() {
  if (previousWindowProc == nullptr || !IsTrayAvailable()) {
    KeepWithinReach();
    return;
  }
  WriteControlProperty(MainWindowSelf, CommonProperty::Visible, false);
  ShowTrayBalloon("Korvinta", "我在这里了，点击图标可以恢复界面", NIIF_INFO);
}

void BringToFront(WindowId window) {
  const ControlRef self{window, 0};
  const bool wasOnTop = ReadControlProperty(self, WindowProperty::AlwaysOnTop).AsBool();
  WriteControlProperty(self, WindowProperty::AlwaysOnTop, false);
  DispatchWaitingMessages();
  if (!ReadControlProperty(self, CommonProperty::Visible).AsBool()) {
    WriteControlProperty(self, CommonProperty::Visible, true);
  }
  if (ReadControlProperty(self, WindowProperty::WindowState).AsInt() == WindowStateValue::Minimised) {
    WriteControlProperty(self, WindowProperty::WindowState, WindowStateValue::Centred);
  }
  WriteControlProperty(self, WindowProperty::AlwaysOnTop, true);
  if (!wasOnTop) WriteControlProperty(self, WindowProperty::AlwaysOnTop, false);
  FocusControl(self);
}
