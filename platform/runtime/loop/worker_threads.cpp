/*
 * Starts detached threads and keeps one count of them under a mutex, raised before each thread
 * exists and lowered when its routine returns; waiters wake when it reaches zero.
 */
#include "platform/runtime/loop/worker_threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::mutex runningMutex;
std::condition_variable threadEnded;
int running = 0;  // guarded by runningMutex

void CountThread(int change) {
  std::lock_guard<std::mutex> lock(runningMutex);
  running += change;
  if (running == 0) threadEnded.notify_all();
}

}  // namespace

WorkerHandle CreateThread(WorkerRoutine routine, void* parameter, std::uint32_t& threadId) {
  static std::atomic<std::uint32_t> lastThreadId{0};
  threadId = 0;
  // Counted first, so a routine that returns at once cannot leave the count negative.
  CountThread(+1);
  try {
    std::thread thread([routine, parameter] {
      routine(parameter);
      CountThread(-1);
    });
    // Read before detach, after which the std::thread holds no handle.
    const auto handle = static_cast<WorkerHandle>(thread.native_handle());
    thread.detach();
    threadId = ++lastThreadId;
    return handle;
  } catch (const std::system_error&) {
    CountThread(-1);
    return 0;
  }
}

int RunningThreads() {
  std::lock_guard<std::mutex> lock(runningMutex);
  return running;
}

bool WaitForThreads(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(runningMutex);
  return threadEnded.wait_for(lock, limit, [] { return running == 0; });
}
