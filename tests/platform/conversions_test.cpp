#include "platform/runtime/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ConversionsTest, NumbersAsText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {52, "52"},         {0.5, "0.5"},
      {-2.5, "-2.5"},     {1.0 / 3, "0.3333333333333"},
      {0.1 + 0.2, "0.3"}, {2.0 / 3, "0.6666666666667"},
      {1e20, "1e+20"},    {0.00001, "1e-05"},
      {0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValueAsText(c.value), c.text);
  EXPECT_EQ(FormatValueAsText(2.0f / 3), "0.666667");
  EXPECT_EQ(FormatValueAsText(true), "真");
  EXPECT_EQ(FormatValueAsText(false), "假");
  EXPECT_EQ(FormatValueAsText(Bytes{'a', 0, 'b'}), "a");
  EXPECT_EQ(FormatHex(255), "FF");
}

TEST(ConversionsTest, TextAsNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"５２", 52},
      {"12abc", 12},
      {" -3.5", -3.5},
      {"abc", 0},
      {"", 0},
      {"－１．５", -1.5},
      {"1e3x", 1000},
      {"1e", 1},
      {".5", 0.5},
      {"+7", 7},
      {"inf", 0},
      {"0x10", 0},
      {"1ｅ２", 100},
      // Beyond the double range: infinity with its sign; too small: zero.
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"0.1e310", HUGE_VAL},
      {"1e-400", 0},
      {"100e-402", 0},
      {"0e400", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ConvertToDouble(c.text), c.value) << c.text;
  EXPECT_EQ(ConvertToInt32("-7.9"), -7);
  EXPECT_EQ(ConvertToInt32("1e12"), 2147483647);
  EXPECT_FLOAT_EQ(ConvertToSingle("0.25"), 0.25f);
}

TEST(ConversionsTest, DateTimeRoundTrip) {
  double day = static_cast<double>(DaysFromCivil(2014, 10, 7));
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {day, "2014年10月7日"},
      {day + 0.5, "2014年10月7日12时"},
      {day + 1800.0 / 86400, "2014年10月7日0时30分"},
      {day + 5.0 / 86400, "2014年10月7日0时0分5秒"},
      {0, "1899年12月30日"},
      {-1.25, "1899年12月29日6时"},
      {kEarliestDate, "100年1月1日"},
      {kLatestDate, "9999年12月31日"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatValueAsText(DateTime{c.value}), c.text);
    EXPECT_NEAR(ConvertToDate(c.text), c.value, 0.5 / 86400) << c.text;
  }
  // Rounded up to midnight: the next day, before the epoch as after it
  // (-0.999999999 is 1899-12-30 23:59:59.9999).
  EXPECT_EQ(FormatValueAsText(DateTime{-0.999999999}), "1899年12月31日");
  EXPECT_EQ(FormatValueAsText(DateTime{-1.999999999}), "1899年12月30日");
  EXPECT_EQ(FormatValueAsText(DateTime{0.999999999}), "1899年12月31日");
  EXPECT_EQ(FormatValueAsText(DateTime{kLatestDate + 0.5}), "9999年12月31日");
  EXPECT_EQ(FormatValueAsText(DateTime{-1e9}), "100年1月1日");
}

TEST(ConversionsTest, UnreadableDatesGiveTheEarliestDate) {
  for (const char* text : {"abc", "", "2014年", "2014年2月30日", "2014年1月1日25时", "2014年1月1日x", "99年1月1日"}) {
    EXPECT_EQ(ConvertToDate(text), kEarliestDate) << text;
  }
}

}  // namespace
