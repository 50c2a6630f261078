#include "platform/runtime/loop/message_loop.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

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

void DispatchWaitingMessages() {
  if (!IsUiThread()) return;
  RunQueuedTasks();
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}
