#include "platform/runtime/loop/message_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex queueMutex;
std::deque<std::function<void()>> queuedTasks;
// One queued wake-up of the Qt loop at a time is enough to drain the queue.
std::atomic<bool> wakePending{false};

// Static initialisation runs on the main thread, which is the UI thread.
const std::thread::id uiThreadId = std::this_thread::get_id();

void RunQueuedTasks() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    batch.swap(queuedTasks);
  }
  // A task may dispatch again itself; what it queues then waits its turn.
  for (auto& task : batch) task();
}

// RunBeforeLoopWaits' tasks (UI thread only), and the dispatcher whose
// signals run them.
std::vector<std::function<void()>> beforeWaitTasks;
QPointer<QAbstractEventDispatcher> hookedDispatcher;

void RunBeforeWaitTasks() {
  // What a task leaves behind runs too, before the loop waits.
  while (!beforeWaitTasks.empty()) {
    std::vector<std::function<void()>> batch;
    batch.swap(beforeWaitTasks);
    for (auto& task : batch) task();
  }
}

}  // namespace

bool IsUiThread() { return std::this_thread::get_id() == uiThreadId; }

void PostToUiThread(std::function<void()> task) {
  if (!task) return;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    queuedTasks.push_back(std::move(task));
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app && !wakePending.exchange(true)) {
    QMetaObject::invokeMethod(
        app,
        [] {
          wakePending = false;
          RunQueuedTasks();
        },
        Qt::QueuedConnection);
  }
}

void RunBeforeLoopWaits(std::function<void()> task) {
  if (!task) return;
  QAbstractEventDispatcher* dispatcher =
      IsUiThread() && QCoreApplication::instance() ? QAbstractEventDispatcher::instance() : nullptr;
  if (dispatcher == nullptr) {
    PostToUiThread(std::move(task));
    return;
  }
  if (hookedDispatcher != dispatcher) {
    // Every loop iteration emits one of the two before it looks for events:
    // aboutToBlock when it may wait, awake when it may not.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, RunBeforeWaitTasks);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, RunBeforeWaitTasks);
    hookedDispatcher = dispatcher;
  }
  beforeWaitTasks.push_back(std::move(task));
}

void DispatchWaitingMessages() {
  if (!IsUiThread()) return;
  RunQueuedTasks();
  RunBeforeWaitTasks();
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}
