// When a window timer's procedure runs: never early, in the rhythm of its arming.
#include "platform/runtime/loop/timer_schedule.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Times are int64 nanoseconds, and this is one millisecond in them.
constexpr std::int64_t kMs = 1'000'000;

constexpr std::int64_t kDue = 5'000 * kMs, kSecond = 1'000 * kMs;

struct StepCase {
  const char* name;
  // The due time, the current time and the period between runs, all in nanoseconds.
  std::int64_t due, now, interval;
  bool run;
  std::int64_t nextDue;
  int waitMs;  // from now until the next due time
};

class TimerStepTable : public testing::TestWithParam<StepCase> {};

TEST_P(TimerStepTable, RunsOnlyOnceDueAndKeepsTheArmingsRhythm) {
  const StepCase& c = GetParam();
  const TimerStep step = NextTimerStep(c.due, c.now, c.interval);
  EXPECT_EQ(step.run, c.run);
  EXPECT_EQ(step.nextDueNs, c.nextDue);
  EXPECT_EQ(TimerWaitMs(step.nextDueNs, c.now), c.waitMs);
}

// A run moves the due time to the first point of its grid after now, counted from the old due
// time. Being 3.5 s late gives due + 4.5 s, a 1000 ms wait, and being exactly one interval late
// skips to due + 2 s, so no catch-up run follows at once. Intervals below 10 ms count as 10 ms.
INSTANTIATE_TEST_SUITE_P(
    TimerSchedule, TimerStepTable,
    testing::Values(
        StepCase{"FivePercentEarlyWaitsOutTheRest", kDue, kDue - 50 * kMs, kSecond, false, kDue, 50},
        StepCase{"ANanosecondEarlyStillWaits", kDue, kDue - 1, kSecond, false, kDue, 1},
        StepCase{"EarlyByPartOfAMsWaitsTheWholeMs", kDue, kDue - kMs / 2, kSecond, false, kDue, 1},
        StepCase{"OnTime", kDue, kDue, kSecond, true, kDue + kSecond, 1'000},
        StepCase{"ALittleLateStaysOnTheGrid", kDue, kDue + 30 * kMs, kSecond, true, kDue + kSecond, 970},
        StepCase{"LateByJustUnderAnInterval", kDue, kDue + kSecond - 1, kSecond, true, kDue + kSecond, 1},
        StepCase{"LateByAnIntervalNoSecondRunAtOnce", kDue, kDue + kSecond, kSecond, true, kDue + 2 * kSecond, 1'000},
        StepCase{"LateBySeveralFromNowOn", kDue, kDue + 3'500 * kMs, kSecond, true, kDue + 4'500 * kMs, 1'000},
        StepCase{"IntervalZeroCountsAsTenMs", kDue, kDue + 7, 0, true, kDue + 10 * kMs, 10},
        StepCase{"IntervalThreeMsCountsAsTen", kDue, kDue, 3 * kMs, true, kDue + 10 * kMs, 10}),
    [](const testing::TestParamInfo<StepCase>& step) { return std::string(step.param.name); });

// A partial millisecond rounds up, so 1 ms plus 1 ns waits 2 ms. A due time already reached gives
// 0, and 2^62 ns, far beyond int's range in milliseconds, is capped at the largest int.
TEST(TimerSchedule, WaitIsRoundedUpAndZeroWhenDue) {
  EXPECT_EQ(TimerWaitMs(10 * kMs, 10 * kMs), 0);
  EXPECT_EQ(TimerWaitMs(10 * kMs, 11 * kMs), 0);
  EXPECT_EQ(TimerWaitMs(10 * kMs + 1, 9 * kMs), 2);
  EXPECT_EQ(TimerWaitMs(std::int64_t{1} << 62, 0), std::numeric_limits<int>::max());
}

}  // namespace
