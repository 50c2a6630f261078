#pragma once
// The Win32 side of the runtime's windows: handles, the replaceable window
// procedure of each window (subclassing), messages sent and posted to it,
// registered messages and window timers with a timer procedure. The program's
// subclassing, timer and tray code runs against these exactly as written.
//
// Every call here belongs on the UI thread, except PostMessageA (any thread)
// and SendMessageA from a worker, which is queued to the UI thread and returns 0.
#include <cstdint>
#include <string>

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// A window's native handle: an opaque value, never dereferenced. Each loaded
// window gets a new one; it stays unknown to the runtime after the window goes.
struct HWND__;
using HWND = HWND__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Messages the runtime sends to window procedures (same numbers as Win32).
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr WPARAM ICON_SMALL2 = 2;
constexpr WPARAM SC_MONITORPOWER = 0xF170;
constexpr int GWL_WNDPROC = -4;

// Sent with SendMessageA/PostMessageA: every window of the program.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(std::uintptr_t{0xFFFF});

// Replaces the window procedure (index GWL_WNDPROC only) and returns the one
// it replaced; null for an unknown window or index. The runtime's own
// procedure is the first of each window's chain.
WNDPROC SetWindowLongA(HWND window, int index, WNDPROC newProc);
// The window's current procedure (index GWL_WNDPROC only).
WNDPROC GetWindowLongA(HWND window, int index);
// Runs procedure with the message and returns its result (null procedure: 0).
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What the runtime's procedure does with a message it does not handle itself.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Delivers the message to the window's current procedure at once and returns
// its result. HWND_BROADCAST: every window, result 0. Unknown window: 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's current procedure; it runs on the UI
// thread in the message loop or a dispatch. False for an unknown window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The number of a named window message, 0xC000..0xFFFF, the same for the same
// name (ASCII case ignored) for the life of the process. An empty name gives 0.
UINT RegisterWindowMessageA(const std::string& name);

// True while the handle names a loaded window.
BOOL IsWindow(HWND window);

// Window timers. SetTimer arms (or re-arms, replacing) the timer id of the
// window; every interval the procedure runs on the UI thread with
// (window, WM_TIMER, id, GetTickCountMs()): an interval under 10 ms counts
// as 10 ms, as on Windows; never before the interval has passed
// since the arming (or the last run), and in the rhythm of the arming. Returns id, or 0 for an unknown window
// or a zero id. KillTimer stops it; false when it was not armed.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT intervalMs, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
