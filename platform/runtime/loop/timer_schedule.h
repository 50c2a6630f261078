#pragma once
// When a window timer runs next. A Windows timer never fires before its
// interval has passed and keeps its own rhythm; Qt's coarse timers may come
// up to 5 % early and are moved onto a grid shared with other timers, so the
// runtime arms each window timer as a precise one-shot timer and decides here,
// at each timeout, whether the procedure runs and when the next one is due.
#include <cstdint>

// Like Windows, a timer never runs more often than every 10 ms: a shorter
// interval, 0 included, counts as 10 ms, so no timer spins the loop.
constexpr std::int64_t kMinimumTimerIntervalNs = 10'000'000;

struct TimerStep {
  bool run;                // the procedure runs now
  std::int64_t nextDueNs;  // when the following run is due
};

// dueNs: when this run was due; nowNs: the time of the timeout (both on the
// monotonic clock). A timeout before dueNs runs nothing and keeps the due
// time (the timer waits out the rest). One that is on time, or late by less
// than an interval, keeps the rhythm of the arming; one later still starts
// the rhythm anew from now, so a late timer never runs twice in a row. An
// interval under the minimum counts as the minimum.
TimerStep NextTimerStep(std::int64_t dueNs, std::int64_t nowNs, std::int64_t intervalNs);

// Milliseconds to wait from nowNs until dueNs, rounded up (0 when due).
int TimerWaitMs(std::int64_t dueNs, std::int64_t nowNs);
