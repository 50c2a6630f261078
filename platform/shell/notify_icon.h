#pragma once
// Stand-in for Shell_NotifyIconA over the desktop's notification area
// (QSystemTrayIcon in production, any TrayHost in tests).
//
// As on Windows, the icon's mouse input reaches the window that added it as its
// callback message through the window procedure chain: wParam the icon's uID,
// lParam the mouse message (WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
// WM_MBUTTONDOWN, WM_MOUSEMOVE). A notification area that goes away takes its
// icons with it, and each window that had one gets the registered message
// "TrayIconLost" (wParam the icon's uID): a window hidden to its icon would
// otherwise be out of reach. When one appears again every window gets the
// registered message "TaskbarCreated" and adds its icon anew. Everything here
// runs on the UI thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/windows/native_icon.h"
#include "platform/runtime/windows/window_proc.h"

constexpr DWORD NIM_ADD = 0x0;
constexpr DWORD NIM_MODIFY = 0x1;
constexpr DWORD NIM_DELETE = 0x2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;
constexpr UINT NIF_INFO = 0x10;

constexpr DWORD NIIF_NONE = 0x0;
constexpr DWORD NIIF_INFO = 0x1;
constexpr DWORD NIIF_WARNING = 0x2;
constexpr DWORD NIIF_ERROR = 0x3;

constexpr UINT WM_MBUTTONDOWN = 0x0207;

// NOTIFYICONDATAA as a 32-bit process lays it out, up to and including
// dwInfoFlags (no guidItem): 488 bytes. The two handles are 32-bit fields, as
// in a 32-bit process: HandleField gives each handle a number that fits.
struct NOTIFYICONDATAA {
  DWORD cbSize;
  DWORD hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  DWORD hIcon;
  char szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  char szInfo[256];
  UINT uTimeout;
  char szInfoTitle[64];
  DWORD dwInfoFlags;
};
static_assert(sizeof(NOTIFYICONDATAA) == 488, "the 32-bit record without guidItem");
constexpr DWORD NOTIFYICONDATAA_SIZE = 488;

// A handle as a record's 32-bit field, and back (null is 0; the same handle
// always gets the same number).
DWORD HandleField(HWND window);
DWORD HandleField(HICON icon);
HWND WindowOfField(DWORD field);
HICON IconOfField(DWORD field);

// NIM_ADD adds the icon (hWnd, uID) (false when it exists or no notification
// area is there), NIM_MODIFY changes it, NIM_DELETE removes it (both false for
// an icon not added). uFlags says which fields count: NIF_MESSAGE
// uCallbackMessage, NIF_ICON hIcon (0: an empty picture), NIF_TIP szTip,
// NIF_INFO a balloon of szInfoTitle and szInfo with the dwInfoFlags icon (an
// empty szInfo shows none). cbSize must be NOTIFYICONDATAA_SIZE. The record
// is only read.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

// ---- The notification area behind the stand-in ----

struct TrayIconKey {
  HWND window = nullptr;
  UINT id = 0;
  auto operator<=>(const TrayIconKey&) const = default;
};

class TrayHost {
 public:
  virtual ~TrayHost() = default;
  // A notification area exists now.
  virtual bool IsAvailable() = 0;
  // Shows the icon, or changes the one shown. tip is GBK.
  virtual void ShowIcon(TrayIconKey key, HICON icon, const std::string& tip) = 0;
  // Title and text are GBK; timeoutMs 0 is the host's own default.
  virtual void ShowBalloon(TrayIconKey key, const std::string& title, const std::string& text, DWORD infoFlags,
                           UINT timeoutMs) = 0;
  virtual void RemoveIcon(TrayIconKey key) = 0;
  // The text of the one item of the menu that stands for a right click where
  // the area opens a menu in its place (see SetTrayMenuItemText); GBK, empty
  // for none. Areas that tell the program of a right click ignore it.
  virtual void SetMenuItemText(const std::string& text) { (void)text; }
};

// Test seam: the host that later calls use; null brings back the Qt host
// (made when first needed). Icons known so far are forgotten.
void SetTrayHost(std::unique_ptr<TrayHost> host);

// Some notification areas (StatusNotifierItem hosts) open the icon's menu on
// a right click and never tell the program. There each icon gets a menu of one
// item with this text (GBK); choosing it reaches the icon's window as
// WM_RBUTTONDOWN. Empty, as at start: no menu. Give it before adding icons.
void SetTrayMenuItemText(const std::string& text);

// True when a notification area exists now.
bool IsTrayAvailable();

// A host reports here (UI thread). Mouse input on an icon: sent to its window
// as its callback message when the icon has one.
void ReportTrayMouse(TrayIconKey key, UINT mouseMessage);
// The notification area went away with every icon in it: "TrayIconLost" goes
// to the window of each.
void ReportTrayHostLost();
// The number of the registered message "TrayIconLost".
UINT TrayIconLostMessage();
// A notification area appeared: "TaskbarCreated" goes to every window.
void ReportTrayHostAppeared();
