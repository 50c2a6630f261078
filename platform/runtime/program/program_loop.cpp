// The UI thread's message loop, which runs while a program window exists.
#include "platform/runtime/program/program_loop.h"

#include <QEventLoop>
#include <QThread>

#include <mutex>

#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/window_loops.h"
#include "platform/runtime/windows/window_model.h"

using window_loops::messageLoop;
using window_loops::quitPending;

void RunMessageLoop() {
  if (!IsUiThread()) return;
  if (quitPending) {
    quitPending = false;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    if (LoadedWindowsLocked().empty()) return;
  }
  EnsureUiApplication();
  QEventLoop loop;
  QEventLoop* outer = messageLoop;
  messageLoop = &loop;
  // Inside exec the thread's loop level is one more than now.
  if (!outer) SetOutermostLoopLevel(QThread::currentThread()->loopLevel() + 1);
  loop.exec();
  if (!outer) SetOutermostLoopLevel(0);
  messageLoop = outer;
  quitPending = false;
}
