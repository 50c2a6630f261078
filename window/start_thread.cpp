#include "window/start_thread.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "window/startup.h"

namespace {
std::atomic<int> runningWorkers{0};
}

int RunningWorkerThreads() { return runningWorkers.load(); }

ThreadHandle StartThread(ThreadRoutine routine, void* parameter, DWORD& threadId) {
  static std::atomic<DWORD> lastThreadId{0};
  threadId = 0;
  runningWorkers.fetch_add(1);
  try {
    std::thread thread([routine, parameter] {
      routine(parameter);
      runningWorkers.fetch_sub(1);
    });
    const auto handle = static_cast<ThreadHandle>(thread.native_handle());
    thread.detach();
    threadId = ++lastThreadId;
    return handle;
  } catch (const std::system_error&) {
    runningWorkers.fetch_sub(1);
    return 0;  // no thread could be made: the task does not run
  }
}
