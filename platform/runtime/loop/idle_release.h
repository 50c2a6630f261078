#pragma once
// Freeing Qt objects only once nothing on the UI thread can still stand in them.
//
// A handler that lets messages run (a wait, a message box) can see its own
// window closed from inside; the handler, and the Qt event that called it, are
// then still on the stack and go on with the widget (a button still handling
// its mouse press, a timer still emitting its timeout). So the runtime counts
// the program code running on the UI thread and frees such objects only when
// none is running and the UI thread is back in its outermost loop level.
#include <QObject>

// Marks a call into program code on the UI thread: a handler, a window
// procedure, a timer procedure. Nothing is freed while one is open.
class ProgramCodeScope {
 public:
  ProgramCodeScope();
  ~ProgramCodeScope();
  ProgramCodeScope(const ProgramCodeScope&) = delete;
  ProgramCodeScope& operator=(const ProgramCodeScope&) = delete;
};

// Takes object over and deletes it once the UI thread is idle: no program code
// on the stack and no loop nested inside the outermost one (UI thread only).
// The caller hides or stops it first; it is never deleted inside this call.
void ReleaseWhenIdle(QObject* object);

// Deletes what waits for release now when the UI thread is idle; the runtime
// calls it once the program's loop has ended.
void ReleaseIdleObjectsNow();

// The level (QThread::loopLevel) of the outermost message loop while it runs;
// 0 when none runs. Nested loops (message boxes, dialogs, menus) lie above it.
void SetOutermostLoopLevel(int level);

// Objects waiting for release (for tests).
int ObjectsAwaitingRelease();
