/*
 * Checks that the tick clock reads CLOCK_BOOTTIME in milliseconds cut to 32 bits, and that
 * SetTickClock swaps in a fake source that null then replaces with the system clock again.
 */
#include "platform/runtime/loop/tick_clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <cstdint>

namespace {

TEST(TickClock, SystemClockIsBootTimeInMillisecondsCutTo32Bits) {
  timespec before{}, after{};
  clock_gettime(CLOCK_BOOTTIME, &before);
  const std::uint32_t tick = GetTickCountMs();
  clock_gettime(CLOCK_BOOTTIME, &after);
  const auto ms = [](const timespec& t) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
  };
  // Unsigned differences, so the check holds across a wrap too.
  EXPECT_LE(static_cast<std::uint32_t>(tick - ms(before)), static_cast<std::uint32_t>(ms(after) - ms(before)));
}

TEST(TickClock, FakeClockReplacesAndRestores) {
  std::atomic<std::uint32_t> now{0xFFFFFF00u};
  SetTickClock([&] { return now.load(); });
  EXPECT_EQ(GetTickCountMs(), 0xFFFFFF00u);
  // 0xFFFFFF00 plus 0x200 overflows 32 bits and leaves 0x100.
  now += 0x200;  // wraps past 2^32
  EXPECT_EQ(GetTickCountMs(), 0x100u);
  SetTickClock(nullptr);
  // The real clock matches 0x100 in only one millisecond per wrap.
  EXPECT_NE(GetTickCountMs(), 0x100u);
}

}  // namespace
