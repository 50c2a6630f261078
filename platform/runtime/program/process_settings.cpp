#include "platform/runtime/program/process_settings.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/runtime/system/session_bus.h"

extern char** environ;

namespace {

constexpr const char* kNoMitShm = "QT_XCB_NO_MITSHM";
bool noMitShmSetHere = false;

// Qt's X11 backing store shares its pixels with the server (MIT-SHM) and then
// makes a round trip to the server before each paint over a region it last
// flushed: at every tick of a running phase that woke both the UI and the X
// event thread. Sent over the connection instead, a tick's small repaint
// costs one write. A user's own choice stands.
void SendPixelsOverTheConnection() {
  if (std::getenv(kNoMitShm) != nullptr) return;
  setenv(kNoMitShm, "1", 1);
  noMitShmSetHere = true;
}

// Without MIT-SHM (above) Qt's X11 backing store holds a window's pixels in a
// malloc'd image and makes a new one at every size change. glibc gives blocks
// that large fresh mappings (its threshold follows the largest block freed,
// and a growing window always asks for a larger one), so each 10-ms step of
// the window's grow faulted in every page of a new image: at Qt's scale 2 some
// 1,500 page faults a step, three quarters of its cost. Served from the heap,
// the image freed at one step is mostly reused at the next. These are the
// values glibc's own moving threshold would reach after freeing a 32 MiB
// block, set at once.
void KeepLargeBlocksInTheHeap() {
  constexpr int kThreshold = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, 2 * kThreshold);
}

}  // namespace

void ApplyProcessSettings() {
  KeepLargeBlocksInTheHeap();
  SendPixelsOverTheConnection();
  // Where there is no session bus, libdbus would autolaunch one that outlives
  // the program; it sets and restores the environment itself, so it runs
  // here too, while no other thread reads it.
  KeepSessionBusFromAutolaunching();
}

std::vector<char*> ChildEnvironment() {
  std::vector<char*> variables;
  const std::size_t nameLength = std::strlen(kNoMitShm);
  for (char** v = environ; *v != nullptr; ++v) {
    const bool ours = noMitShmSetHere && std::strncmp(*v, kNoMitShm, nameLength) == 0 && (*v)[nameLength] == '=';
    if (!ours) variables.push_back(*v);
  }
  variables.push_back(nullptr);
  return variables;
}
