/*
 * Forwards starting and counting worker threads to the runtime's thread functions.
 */
#include "window/start_thread.h"

#include "platform/runtime/loop/worker_threads.h"

int RunningWorkerThreads() { return RunningThreads(); }

ThreadHandle StartThread(ThreadRoutine routine, void* parameter, DWORD& threadId) {
  return CreateThread(routine, parameter, threadId);
}
