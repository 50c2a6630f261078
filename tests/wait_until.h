#pragma once
// The one way tests wait for what another thread, a child process, a timer or
// a queued message brings about. The bound only keeps a broken build from
// hanging; no assertion depends on how fast anything runs.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/runtime/loop/message_loop.h"

// What the waiting thread does between looks. Dispatch runs the UI thread's
// waiting messages (timers, queued calls); Sleep does not, for tests whose
// timers must not tick or that hold a writer inside the window model.
enum class WhileWaiting { Sleep, Dispatch };

// Polls done() until it holds or about thirty seconds have passed; false when
// it never held. Sleeps with the plain clock, never through the program's
// pause (tests hook and count that).
inline bool WaitUntil(const std::function<bool()>& done, WhileWaiting mode = WhileWaiting::Sleep) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return done();
    if (mode == WhileWaiting::Dispatch) DispatchWaitingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
