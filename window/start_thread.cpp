#include "platform/runtime/loop/worker_threads.h"
#include "window/startup.h"

int RunningWorkerThreads() { return RunningThreads(); }

ThreadHandle StartThread(ThreadRoutine routine, void* parameter, DWORD& threadId) {
  return CreateThread(routine, parameter, threadId);
}
