// Windows: loading a window from its description, destroying it, and finding
// a loaded window by id or handle.
#include "platform/runtime/windows/window_lifetime.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <mutex>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/screen_areas.h"
#include "platform/runtime/windows/window_loops.h"
#include "platform/runtime/windows/window_model.h"

using window_loops::messageLoop;
using window_loops::modalLoops;
using window_loops::quitPending;

namespace {

// Each new loaded window takes this value, and it then grows by 0x10: the first window gets
// 0x10010 and the next 0x10020. Values are never handed out again, so a handle kept from a
// destroyed window matches no later window.
std::uintptr_t nextHandle = 0x10010;  // guarded by the model mutex

}  // namespace

// Left and Top are set in the record, so readers see where the window is at once.
// Called under the model mutex, also from workers: the areas are the copy the
// UI thread keeps, never Qt's screens.
void CentreOnScreen(ControlRecord& window) {
  // Example: a free area of 0,0,1920,1040 and a window of 729 by 117 give Left (1920-729)/2 = 595
  // and Top (1040-117)/2 = 461, with integer division.
  const QRect area = PrimaryWorkArea();
  // With no screen known, the described position stays.
  if (area.isEmpty()) return;
  window.properties[CommonProperty::Left] = area.x() + (area.width() - window.Int(CommonProperty::Width)) / 2;
  window.properties[CommonProperty::Top] = area.y() + (area.height() - window.Int(CommonProperty::Height)) / 2;
}

ScreenRect WorkAreaOf(WindowId window) {
  ControlRecord record;
  // An unknown window, or one not loaded, gives the empty rectangle.
  if (!SnapshotControl(ControlRef{window, 0}, record)) return {};
  const QRect rect(record.Int(CommonProperty::Left), record.Int(CommonProperty::Top), record.Int(CommonProperty::Width),
                   record.Int(CommonProperty::Height));
  QRect area;
  // On the UI thread Qt is asked directly: first the screen under the centre, then the widget's
  // own screen, then the primary one.
  if (IsUiThread()) {
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    QWidget* widget = WidgetOf(ControlRef{window, 0});
    if (!screen && widget) screen = widget->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    area = screen->availableGeometry();
  } else {
    area = WorkAreaAt(rect.center());  // a worker asks the UI thread's copy
  }
  if (area.isEmpty()) return {};
  return ScreenRect{area.x(), area.y(), area.width(), area.height()};
}

// A window described with centred=1 starts centred.
static void CentreOnScreenIfAsked(ControlRecord& window) {
  if (window.Attribute("centred").AsInt() != 0) CentreOnScreen(window);
}

bool InstantiateWindow(WindowId window, WindowId parent, bool modal) {
  (void)parent;
  // A worker only posts the call, so true here says nothing about whether the window exists.
  if (!IsUiThread()) {
    PostToUiThread([=] { InstantiateWindow(window, parent, modal); });
    return true;
  }
  EnsureUiApplication();
  bool alreadyLoaded = false;
  {
    // The lock is released before views are created and WindowReady runs, because handlers and
    // views lock the same non-recursive mutex again.
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    if (it != loaded.end()) {
      // A window already being destroyed is not brought back.
      if (it->second.destroying) return false;
      alreadyLoaded = true;
      // A second load only makes the window visible again; the flush that was queued shows it.
      it->second.record.self.properties[CommonProperty::Visible] = 1;
      MarkDirtyLocked(ControlRef{window, 0});
    } else {
      auto& descriptions = DescriptionsLocked();
      auto d = descriptions.find(window);
      if (d == descriptions.end()) return false;
      LoadedWindow fresh;
      // The loaded record is a copy, so its writes leave the description alone, and a window
      // loaded again after it was unloaded starts from its description.
      fresh.record = d->second;
      CentreOnScreenIfAsked(fresh.record.self);
      fresh.handle = reinterpret_cast<HWND>(nextHandle);
      nextHandle += 0x10;
      fresh.procedure = RuntimeWindowProc;
      loaded[window] = std::move(fresh);
    }
  }
  if (alreadyLoaded) return true;
  quitPending = false;  // a window exists again: the loop has work

  CreateWindowViews(window);
  RaiseControlEvent(ControlRef{window, 0}, WindowEvent::WindowReady);
  // The WindowReady handler may already have destroyed the window.
  if (!HasWindowViews(window)) return true;  // the handler destroyed it
  ShowWindowViews(window);
  FlushDirtyNow();  // what the handler wrote shows with the window
  if (modal && IsWindowLoaded(window)) {
    // The nested loop is registered by window so DestroyWindowNow can quit it; the call returns
    // only after the window is gone.
    QEventLoop loop;
    modalLoops[window] = &loop;
    loop.exec();
    modalLoops.erase(window);
  }
  return true;
}

void UnloadWindow(WindowId window) {
  PostToUiThread([window] { DestroyWindowNow(window); });
}

void DestroyWindowNow(WindowId window) {
  HWND handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    if (it == loaded.end() || it->second.destroying) return;
    // Marked before any procedure runs, so IsWindow and IsWindowLoaded already report it gone, and
    // a second destroy returns at once. The record stays until the end, so SendMessageA still
    // finds the procedure chain.
    it->second.destroying = true;
    handle = it->second.handle;
  }
  // Sent outside the lock, because SendMessageA locks the model again to find the procedure.
  SendMessageA(handle, WM_DESTROY, 0, 0);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  KillWindowTimers(handle);
  DestroyWindowViews(window);
  bool none;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    loaded.erase(window);
    none = loaded.empty();
  }
  // The modal loop is quit only after the record is erased, so the InstantiateWindow that resumes
  // sees the window as unloaded.
  auto modal = modalLoops.find(window);
  if (modal != modalLoops.end()) modal->second->quit();
  // After the last window the message loop ends, and quitPending tells the program's loop that no
  // work is left.
  if (none) {
    quitPending = true;
    if (messageLoop) messageLoop->quit();
  }
}

bool IsWindowLoaded(WindowId window) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  auto& loaded = LoadedWindowsLocked();
  auto it = loaded.find(window);
  return it != loaded.end() && !it->second.destroying;
}

HWND NativeHandleOf(WindowId window) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  auto& loaded = LoadedWindowsLocked();
  auto it = loaded.find(window);
  // A window being destroyed still answers with its handle.
  return it == loaded.end() ? nullptr : it->second.handle;
}

WindowId WindowOfHandle(HWND handle) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  LoadedWindow* w = FindByHandleLocked(handle);
  return w ? w->record.id : 0;
}
