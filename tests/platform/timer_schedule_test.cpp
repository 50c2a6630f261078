// When a window timer's procedure runs: never early, in the rhythm of its arming.
#include "platform/runtime/loop/timer_schedule.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr std::int64_t kMs = 1'000'000;

struct StepCase {
  const char* what;
  std::int64_t due, now, interval;
  bool run;
  std::int64_t nextDue;
  int waitMs;  // from now until the next due time
};

TEST(TimerSchedule, RunsOnlyOnceDueAndKeepsTheArmingsRhythm) {
  const std::int64_t due = 5'000 * kMs, second = 1'000 * kMs;
  const StepCase cases[] = {
      {"5 % early: waits out the rest", due, due - 50 * kMs, second, false, due, 50},
      {"a nanosecond early: still waits", due, due - 1, second, false, due, 1},
      {"early by a part of a ms: waits the whole ms", due, due - kMs / 2, second, false, due, 1},
      {"on time", due, due, second, true, due + second, 1'000},
      {"a little late: the next one stays on the grid", due, due + 30 * kMs, second, true, due + second, 970},
      {"late by just under an interval", due, due + second - 1, second, true, due + second, 1},
      {"late by a whole interval: no second run at once", due, due + second, second, true, due + 2 * second, 1'000},
      {"late by several: from now on", due, due + 3'500 * kMs, second, true, due + 4'500 * kMs, 1'000},
      {"interval 0: as 10 ms, not every pass", due, due + 7, 0, true, due + 10 * kMs, 10},
      {"interval 3 ms: as 10 ms", due, due, 3 * kMs, true, due + 10 * kMs, 10},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TimerStep step = NextTimerStep(c.due, c.now, c.interval);
    EXPECT_EQ(step.run, c.run);
    EXPECT_EQ(step.nextDueNs, c.nextDue);
    EXPECT_EQ(TimerWaitMs(step.nextDueNs, c.now), c.waitMs);
  }
}

TEST(TimerSchedule, WaitIsRoundedUpAndZeroWhenDue) {
  EXPECT_EQ(TimerWaitMs(10 * kMs, 10 * kMs), 0);
  EXPECT_EQ(TimerWaitMs(10 * kMs, 11 * kMs), 0);
  EXPECT_EQ(TimerWaitMs(10 * kMs + 1, 9 * kMs), 2);
  EXPECT_EQ(TimerWaitMs(std::int64_t{1} << 62, 0), std::numeric_limits<int>::max());
}

}  // namespace
