/*
 * Milliseconds come from the boot-time clock or a test clock; a shared pointer lets a reader call
 * it outside the lock while SetTickClock replaces it.
 */
#include "platform/runtime/loop/tick_clock.h"

#include <time.h>

#include <memory>
#include <mutex>

namespace {

std::mutex clockMutex;
std::shared_ptr<const TickClock> installedClock;

std::uint32_t SystemTickCount() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const std::uint64_t ms =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  // Only the low 32 bits are kept, so 2^32 + 5 ms reads as 5.
  return static_cast<std::uint32_t>(ms);
}

}  // namespace

std::uint32_t GetTickCountMs() {
  std::shared_ptr<const TickClock> clock;
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    clock = installedClock;
  }
  return clock ? (*clock)() : SystemTickCount();
}

void SetTickClock(TickClock clock) {
  std::lock_guard<std::mutex> lock(clockMutex);
  installedClock = clock ? std::make_shared<const TickClock>(std::move(clock)) : nullptr;
}
