#pragma once
// UI-thread state shared by window creation and destruction, the program's
// message loop and the program's end (internal to the runtime).
#include <map>

#include "platform/runtime/windows/window_runtime.h"

class QEventLoop;

namespace window_loops {

// UI thread only.
extern bool quitPending;
extern QEventLoop* messageLoop;
extern std::map<WindowId, QEventLoop*> modalLoops;

}  // namespace window_loops
