/*
 * Arithmetic on nanosecond times only; no clock is read here.
 */
#include "platform/runtime/loop/timer_schedule.h"

#include <algorithm>
#include <limits>

TimerStep NextTimerStep(std::int64_t dueNs, std::int64_t nowNs, std::int64_t intervalNs) {
  if (nowNs < dueNs) return {false, dueNs};
  intervalNs = std::max(intervalNs, kMinimumTimerIntervalNs);
  std::int64_t next = dueNs + intervalNs;
  // Due 0, interval 10 ms, now 25 ms: 10 ms is already past, so the next run is due at 35 ms.
  if (next <= nowNs) next = nowNs + intervalNs;
  return {true, next};
}

int TimerWaitMs(std::int64_t dueNs, std::int64_t nowNs) {
  if (dueNs <= nowNs) return 0;
  // Adding 999,999 rounds up: 1 ns left waits 1 ms.
  const std::int64_t ms = (dueNs - nowNs + 999'999) / 1'000'000;
  return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}
