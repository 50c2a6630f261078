/*
 * Implements Shell_NotifyIconA over a TrayHost: a map from window and uID to each icon's accepted
 * callback, picture and tip decides what reaches the host, and host reports come back to windows
 * through SendMessageA. Host() makes the Qt host on first use and hands it the stored menu item
 * text, while SetTrayHost swaps hosts and forgets every icon. Because the record's handle fields
 * are 32 bits, each handle is given a small number under a mutex, and the number is turned back
 * into the handle when the record is read.
 */
#include "platform/shell/notify_icon.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/shell/notify_icon_qt_host.h"

namespace {

// What Shell_NotifyIconA has accepted for one icon; callbackMessage counts only once hasCallback
// is set, and no later call clears it.
struct IconRecord {
  bool hasCallback = false;
  UINT callbackMessage = 0;
  HICON icon = nullptr;
  std::string tip;
};

std::unique_ptr<TrayHost> host;
std::string menuItemText;

// Handles are pointer-sized here, the record's fields 32 bits: each handle
// value gets a small number of its own for the life of the process (0 stays 0).
std::mutex fieldMutex;
// The two tables are inverses; slot 0 of handleOfField is null, so the first handle seen gets 1,
// the next new one 2, and the first handle again gets 1.
std::map<std::uintptr_t, DWORD> fieldOfHandle;
std::vector<std::uintptr_t> handleOfField{0};

// Entries are never removed, so numbers only grow and a handle keeps its number after it is
// destroyed.
DWORD FieldOfHandle(std::uintptr_t handle) {
  if (handle == 0) return 0;
  std::lock_guard<std::mutex> lock(fieldMutex);
  const auto it = fieldOfHandle.find(handle);
  if (it != fieldOfHandle.end()) return it->second;
  const DWORD field = static_cast<DWORD>(handleOfField.size());
  handleOfField.push_back(handle);
  fieldOfHandle.emplace(handle, field);
  return field;
}

// A number never handed out gives 0, which converts back to a null handle.
std::uintptr_t HandleOfField(DWORD field) {
  std::lock_guard<std::mutex> lock(fieldMutex);
  return field < handleOfField.size() ? handleOfField[field] : 0;
}
std::map<TrayIconKey, IconRecord> icons;

// The menu text may have been given before any host existed, so it is passed on here when the host
// is made.
TrayHost& Host() {
  if (!host) {
    host = MakeQtTrayHost();
    host->SetMenuItemText(menuItemText);
  }
  return *host;
}

// The text of a fixed text field: up to its first NUL, at most size - 1 bytes.
std::string FieldText(const char* field, std::size_t size) {
  std::size_t n = 0;
  while (n + 1 < size && field[n] != '\0') ++n;
  return std::string(field, n);
}

// Only the fields whose flag is set change; NIF_ICON with 0 gives a null icon.
void Apply(const NOTIFYICONDATAA& data, IconRecord& record) {
  if (data.uFlags & NIF_MESSAGE) {
    record.hasCallback = true;
    record.callbackMessage = data.uCallbackMessage;
  }
  if (data.uFlags & NIF_ICON) record.icon = IconOfField(data.hIcon);
  if (data.uFlags & NIF_TIP) record.tip = FieldText(data.szTip, sizeof data.szTip);
}

void ShowBalloonOf(const NOTIFYICONDATAA& data, TrayIconKey key) {
  if (!(data.uFlags & NIF_INFO)) return;
  const std::string text = FieldText(data.szInfo, sizeof data.szInfo);
  if (text.empty()) return;
  Host().ShowBalloon(key, FieldText(data.szInfoTitle, sizeof data.szInfoTitle), text, data.dwInfoFlags, data.uTimeout);
}

}  // namespace

DWORD HandleField(HWND window) { return FieldOfHandle(reinterpret_cast<std::uintptr_t>(window)); }
DWORD HandleField(HICON icon) { return FieldOfHandle(reinterpret_cast<std::uintptr_t>(icon)); }
HWND WindowOfField(DWORD field) { return reinterpret_cast<HWND>(HandleOfField(field)); }
HICON IconOfField(DWORD field) { return reinterpret_cast<HICON>(HandleOfField(field)); }

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  if (data == nullptr || data->cbSize != NOTIFYICONDATAA_SIZE) return 0;
  // An hWnd number never handed out gives a null window, so such icons share the null-window keys.
  const TrayIconKey key{WindowOfField(data->hWnd), data->uID};
  auto it = icons.find(key);
  switch (message) {
    case NIM_ADD: {
      if (it != icons.end() || !Host().IsAvailable()) return 0;
      IconRecord record;
      Apply(*data, record);
      icons[key] = record;
      Host().ShowIcon(key, record.icon, record.tip);
      ShowBalloonOf(*data, key);
      return 1;
    }
    case NIM_MODIFY: {
      if (it == icons.end()) return 0;
      IconRecord& record = it->second;
      // The copy lets a call that changes only the callback, or repeats the same picture and tip,
      // skip the host.
      const IconRecord before = record;
      Apply(*data, record);
      if (record.icon != before.icon || record.tip != before.tip) Host().ShowIcon(key, record.icon, record.tip);
      ShowBalloonOf(*data, key);
      return 1;
    }
    case NIM_DELETE: {
      if (it == icons.end()) return 0;
      icons.erase(it);
      Host().RemoveIcon(key);
      return 1;
    }
    default:
      return 0;
  }
}

void SetTrayHost(std::unique_ptr<TrayHost> newHost) {
  // The old host is not told to remove its icons.
  icons.clear();
  host = std::move(newHost);
  if (host) host->SetMenuItemText(menuItemText);
}

void SetTrayMenuItemText(const std::string& text) {
  menuItemText = text;
  Host().SetMenuItemText(text);
}

bool IsTrayAvailable() { return Host().IsAvailable(); }

void ReportTrayMouse(TrayIconKey key, UINT mouseMessage) {
  const auto it = icons.find(key);
  if (it == icons.end() || !it->second.hasCallback) return;
  SendMessageA(key.window, it->second.callbackMessage, key.id, static_cast<LPARAM>(mouseMessage));
}

UINT TrayIconLostMessage() {
  static const UINT message = RegisterWindowMessageA("TrayIconLost");
  return message;
}

void ReportTrayHostLost() {
  const UINT iconLost = TrayIconLostMessage();
  // The icons went with the area; the host only tidies up what it kept.
  const auto lost = std::move(icons);
  // A moved-from map is valid but unspecified, so clearing it makes sure the windows reached below
  // start from an empty table if they add icons again.
  icons.clear();
  for (const auto& entry : lost) Host().RemoveIcon(entry.first);
  for (const auto& entry : lost) SendMessageA(entry.first.window, iconLost, entry.first.id, 0);
}

void ReportTrayHostAppeared() {
  static const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  SendMessageA(HWND_BROADCAST, taskbarCreated, 0, 0);
}
