#pragma once
// The thread starter of every worker thread.
#include <cstdint>

#include "platform/runtime/windows/window_proc.h"

// A worker thread's routine; the parameter is ignored by every caller.
using ThreadRoutine = DWORD (*)(void* parameter);
using ThreadHandle = std::uintptr_t;

// Starts routine(parameter) on a new thread at once (the runtime's
// CreateThread). Its starter never waits for it; the runtime waits up to 2 s
// for running workers at exit. The handle needs no release (0 when no thread
// could be made).
// threadId receives a number unique in the process (0 on failure).
ThreadHandle StartThread(ThreadRoutine routine, void* parameter, DWORD& threadId);
// How many threads started by StartThread have not returned yet; tests wait
// for 0 so that no worker of one test reaches the next one's window.
int RunningWorkerThreads();
