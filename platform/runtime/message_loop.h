#pragma once
// The UI thread's task queue. Code that runs on the UI thread lets waiting work
// run (and so may be re-entered) by calling DispatchWaitingMessages.
#include <functional>

// Runs every task queued for the UI thread at the moment of the call and
// returns. Tasks queued while it runs wait for the next call. On any other
// thread it returns at once.
void DispatchWaitingMessages();

// Queues a task for the UI thread; it runs inside the next dispatch there.
void PostToUiThread(std::function<void()> task);

// True on the UI thread (the process's main thread).
bool IsUiThread();
