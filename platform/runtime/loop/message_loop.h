#pragma once
// The UI thread's task queue. Code that runs on the UI thread lets waiting work
// run (and so may be re-entered) by calling DispatchWaitingMessages.
#include <functional>

// On the UI thread: runs every task queued at the moment of the call, then,
// when the Qt application exists, Qt's pending events (input, timers, repaints;
// handlers may run inside), and returns. A quit of the message loop stays
// pending. On any other thread it returns at once.
void DispatchWaitingMessages();

// Queues a task for the UI thread (any thread); it runs inside the next
// dispatch there, or from the running event loop.
void PostToUiThread(std::function<void()> task);

// For work a handler on the UI thread leaves behind (a repaint of what it
// changed): runs on the UI thread before its event loop next waits for
// events, or in the next DispatchWaitingMessages, whichever comes first;
// with no wake-up of the loop of its own, which a posted task costs. A
// nested loop (a message box opened by the handler) runs it before it
// waits, too. Off the UI thread, or before the event loop exists, it is
// posted as PostToUiThread does.
void RunBeforeLoopWaits(std::function<void()> task);

// True on the UI thread (the process's main thread).
bool IsUiThread();
