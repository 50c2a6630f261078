// Window procedures, messages and timers of the runtime's windows.
#include "platform/runtime/windows/window_proc.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/loop/timer_schedule.h"
#include "platform/runtime/windows/native_icon.h"
#include "platform/runtime/windows/window_model.h"

namespace {

std::mutex registeredMutex;
// Lower-cased names mapped to their numbers, under a mutex of their own rather than the model's.
std::map<std::string, UINT> registeredMessages;

// UI thread only: the armed timers of each window.
std::map<HWND, std::map<UINT_PTR, QTimer*>> timers;
// UI thread only: the small icon of each window, made once.
std::map<HWND, HICON> windowIcons;

// Qt's timers run on the monotonic clock (steady_clock on Linux).
std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Compares the timer pointer as well as the id, so a timer that SetTimer replaced under the same
// id counts as unarmed.
bool IsArmed(HWND window, UINT_PTR id, const QTimer* timer) {
  auto w = timers.find(window);
  if (w == timers.end()) return false;
  auto it = w->second.find(id);
  return it != w->second.end() && it->second == timer;
}

std::vector<HWND> AllHandles() {
  std::vector<HWND> handles;
  std::lock_guard<std::mutex> lock(ModelMutex());
  // The handles are copied so that the broadcast sends run without the lock, which each
  // SendMessageA takes again.
  for (const auto& [id, w] : LoadedWindowsLocked()) handles.push_back(w.handle);
  return handles;
}

HICON IconOfWindow(HWND window) {
  auto it = windowIcons.find(window);
  // A cached null means the window has no icon, so each window's icon is made at most once; the
  // entry goes at WM_NCDESTROY.
  if (it != windowIcons.end()) return it->second;
  Bytes icon;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    LoadedWindow* w = FindByHandleLocked(window);
    if (!w) return nullptr;
    icon = w->record.self.Attribute("icon").AsBytes();
  }
  HICON made = icon.empty() ? nullptr : IconFromPictureBytes(icon);
  windowIcons[window] = made;
  return made;
}

void StopTimer(QTimer* timer) {
  timer->stop();
  ReleaseWhenIdle(timer);  // it may be the timer whose procedure is running
}

}  // namespace

WNDPROC SetWindowLongA(HWND window, int index, WNDPROC newProc) {
  if (index != GWL_WNDPROC) return nullptr;
  std::lock_guard<std::mutex> lock(ModelMutex());
  LoadedWindow* w = FindByHandleLocked(window);
  if (!w) return nullptr;
  // Handing back the previous head lets a subclass procedure pass messages on to it through
  // CallWindowProcA.
  WNDPROC previous = w->procedure;
  w->procedure = newProc;
  return previous;
}

WNDPROC GetWindowLongA(HWND window, int index) {
  if (index != GWL_WNDPROC) return nullptr;
  std::lock_guard<std::mutex> lock(ModelMutex());
  LoadedWindow* w = FindByHandleLocked(window);
  return w ? w->procedure : nullptr;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

LRESULT RuntimeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      // A close request: the program hears of it, then the window goes.
      WindowId id = WindowOfHandle(window);
      if (id == 0) return 0;
      RaiseControlEvent(ControlRef{id, 0}, WindowEvent::CloseRequested);
      // The window is destroyed whatever the CloseRequested handler did.
      DestroyWindowNow(id);
      return 0;
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(IconOfWindow(window));
    case WM_NCDESTROY:
      // Handles are never reused, so without this the cache would keep an entry for every window
      // that has gone.
      windowIcons.erase(window);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsUiThread()) {
    // From a worker the message is queued and the result is lost: 0 is returned.
    PostMessageA(window, message, wParam, lParam);
    return 0;
  }
  if (window == HWND_BROADCAST) {
    // Each loaded window gets its own send, with the handles taken at this moment.
    for (HWND handle : AllHandles()) SendMessageA(handle, message, wParam, lParam);
    return 0;
  }
  WNDPROC procedure = GetWindowLongA(window, GWL_WNDPROC);
  if (!procedure) return 0;
  ProgramCodeScope running;
  return procedure(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window is checked only when posting. If it is gone by the time the send runs, SendMessageA
  // finds no procedure and does nothing.
  if (window != HWND_BROADCAST && !IsWindow(window)) return 0;
  PostToUiThread([=] { SendMessageA(window, message, wParam, lParam); });
  return 1;
}

UINT RegisterWindowMessageA(const std::string& name) {
  if (name.empty()) return 0;
  std::string key;
  // ASCII case is ignored: "MyMsg" and "MYMSG" get the same number.
  for (unsigned char c : name) key += static_cast<char>(std::tolower(c));
  std::lock_guard<std::mutex> lock(registeredMutex);
  auto it = registeredMessages.find(key);
  if (it != registeredMessages.end()) return it->second;
  // Numbers go out in order of first registration, 0xC000 then 0xC001. After 0x4000 names the next
  // would be 0x10000, which is refused with 0 and not stored.
  UINT number = 0xC000 + static_cast<UINT>(registeredMessages.size());
  if (number > 0xFFFF) return 0;
  registeredMessages[key] = number;
  return number;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  LoadedWindow* w = FindByHandleLocked(window);
  return w && !w->destroying ? 1 : 0;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT intervalMs, TIMERPROC procedure) {
  // The window is checked on the calling thread. A worker gets the id back before the timer is
  // armed on the UI thread.
  if (id == 0 || !IsWindow(window)) return 0;
  if (!IsUiThread()) {
    PostToUiThread([=] { SetTimer(window, id, intervalMs, procedure); });
    return id;
  }
  auto& armed = timers[window];
  auto it = armed.find(id);
  if (it != armed.end()) {
    // Arming an id again replaces the old timer, which stops and is released later.
    StopTimer(it->second);
    armed.erase(it);
  }
  // Precise and one-shot, re-armed here for each run: never early and never
  // moved onto Qt's shared grid (see timer_schedule.h).
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(true);
  // Example: 250 ms gives 250,000,000 ns; an interval below the minimum is raised to it.
  const std::int64_t intervalNs = std::max(std::int64_t{intervalMs} * 1'000'000, kMinimumTimerIntervalNs);
  // Shared by the copies of the lambda, so each run moves the same due time forward.
  auto due = std::make_shared<std::int64_t>(MonotonicNs() + intervalNs);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    // NextTimerStep decides, from the due time and now, whether this wake-up runs the procedure
    // and when the next run falls due.
    const TimerStep step = NextTimerStep(*due, MonotonicNs(), intervalNs);
    *due = step.nextDueNs;
    if (step.run) {
      ProgramCodeScope running;
      // With a null procedure the timer keeps ticking but calls nothing.
      if (procedure) procedure(window, WM_TIMER, id, GetTickCountMs());
    }
    // Re-armed after the procedure, so a loop it runs does not re-enter it;
    // unless the procedure stopped or replaced this timer.
    if (IsArmed(window, id, timer)) timer->start(TimerWaitMs(*due, MonotonicNs()));
  });
  timer->start(TimerWaitMs(*due, MonotonicNs()));
  // Stored after the first start; IsArmed reads this entry to decide whether to re-arm.
  armed[id] = timer;
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  if (!IsUiThread()) {
    PostToUiThread([=] { KillTimer(window, id); });
    // From a worker the kill is posted and 1 is returned, whether or not the timer was armed.
    return 1;
  }
  auto w = timers.find(window);
  if (w == timers.end()) return 0;
  auto it = w->second.find(id);
  if (it == w->second.end()) return 0;
  StopTimer(it->second);
  w->second.erase(it);
  return 1;
}

void KillWindowTimers(HWND window) {
  auto w = timers.find(window);
  if (w == timers.end()) return;
  // Every timer of the window is stopped and its entry removed, which DestroyWindowNow relies on
  // before the views go.
  for (auto& [id, timer] : w->second) StopTimer(timer);
  timers.erase(w);
}
