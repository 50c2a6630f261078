#pragma once
// Worker threads, CreateThread's stand-in: started at once and never joined
// by their starter, but counted, so the runtime can wait for them at exit.
#include <chrono>
#include <cstdint>

using WorkerRoutine = std::uint32_t (*)(void* parameter);
using WorkerHandle = std::uintptr_t;

// Runs routine(parameter) on a new detached thread. threadId receives a
// number unique in the process; handle and id are 0 when no thread could be
// made (the routine then does not run).
WorkerHandle CreateThread(WorkerRoutine routine, void* parameter, std::uint32_t& threadId);

// How many threads started by CreateThread have not returned yet.
int RunningThreads();

// Waits up to limit for every such thread to return; true when none is left.
bool WaitForThreads(std::chrono::milliseconds limit);
