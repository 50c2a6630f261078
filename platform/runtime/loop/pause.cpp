// Pauses of the calling thread, with a stand-in for tests.
#include "platform/runtime/loop/pause.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
// Copied under the lock and called outside it, so a slow hook, or one that calls SetPauseHook,
// holds up no other pausing thread.
std::mutex pauseHookMutex;
PauseHook pauseHook;
}  // namespace

void PauseMs(std::int32_t milliseconds) {
  PauseHook hook;
  {
    std::lock_guard<std::mutex> lock(pauseHookMutex);
    hook = pauseHook;
  }
  if (hook) {
    hook(milliseconds);
    return;
  }
  // Zero or negative returns at once.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetPauseHook(PauseHook hook) {
  std::lock_guard<std::mutex> lock(pauseHookMutex);
  pauseHook = std::move(hook);
}
