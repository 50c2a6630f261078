// The state of the UI thread's loops, shared by window lifetime and the program.
#include "platform/runtime/windows/window_loops.h"

namespace window_loops {

bool quitPending = false;
QEventLoop* messageLoop = nullptr;
std::map<WindowId, QEventLoop*> modalLoops;

}  // namespace window_loops
