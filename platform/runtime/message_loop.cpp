#include "platform/runtime/message_loop.h"

#include <deque>
#include <mutex>
#include <thread>

namespace {

std::mutex queueMutex;
std::deque<std::function<void()>> queuedTasks;

// Static initialisation runs on the main thread, which is the UI thread.
const std::thread::id uiThreadId = std::this_thread::get_id();

}  // namespace

bool IsUiThread() { return std::this_thread::get_id() == uiThreadId; }

void PostToUiThread(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(queueMutex);
  queuedTasks.push_back(std::move(task));
}

void DispatchWaitingMessages() {
  if (!IsUiThread()) return;
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    batch.swap(queuedTasks);
  }
  // A task may dispatch again itself; what it queues then waits its turn.
  for (auto& task : batch) task();
}
