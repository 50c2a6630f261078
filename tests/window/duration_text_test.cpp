#include "window/duration_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/decimal_comma_locale.h"

namespace {

struct DurationCase {
  std::int64_t milliseconds;
  const char* text;
};

const DurationCase kFullForm[] = {
    {0, ""},
    {999, ""},
    {-1, ""},
    {-5000000, ""},
    {1000, "1 秒"},
    {59999, "59 秒"},
    {60000, "1 分钟"},
    {61000, "1 分钟 1 秒"},
    {3120000, "52 分钟"},
    {3600000, "1 小时"},
    {3605000, "1 小时 5 秒"},
    {3723500, "1 小时 2 分钟 3 秒"},
    {3723999, "1 小时 2 分钟 3 秒"},
    {3725000, "1 小时 2 分钟 5 秒"},
    {86400000, "1 天"},
    {90061000, "1 天 1 小时 1 分钟 1 秒"},
    {2592000000, "1 月"},
    {4294967295, "1 月 19 天 17 小时 2 分钟 47 秒"},
    {31104000000, "1 年"},
    {31104000000LL * 100 + 1000, "100 年 1 秒"},
};

const DurationCase kCompactForm[] = {
    {0, "0 毫秒"},     {500, "500 毫秒"},  {999, "999 毫秒"},    {1000, "1 秒"},        {1500, "1.5 秒"},
    {1234, "1.23 秒"}, {1235, "1.24 秒"},  {59999, "60 秒"},     {61000, "1.02 分"},    {90000, "1.5 分"},
    {3600000, "1 时"}, {86400000, "1 天"}, {2592000000, "1 月"}, {31104000000, "1 年"}, {46656000000, "1.5 年"},
};

TEST(FormatDuration, FullFormTable) {
  for (const auto& c : kFullForm)
    EXPECT_EQ(FormatDuration(c.milliseconds, true), std::string(c.text)) << c.milliseconds;
}

TEST(FormatDuration, CompactFormTable) {
  for (const auto& c : kCompactForm)
    EXPECT_EQ(FormatDuration(c.milliseconds, false), std::string(c.text)) << c.milliseconds;
}

// The run button's time keeps its point on a German desktop.
TEST(FormatDuration, CompactFormUnderADecimalCommaLocale) {
  DecimalCommaLocale german;
  SKIP_WITHOUT_DECIMAL_COMMA(german);
  for (const auto& c : kCompactForm)
    EXPECT_EQ(FormatDuration(c.milliseconds, false), std::string(c.text)) << c.milliseconds;
}

TEST(FormatDuration, TextsAreGbkBytes) {
  // "秒" is C3 EB in GBK; the unit's leading space sits between number and unit.
  EXPECT_EQ(FormatDuration(1000, true), std::string("1 \xC3\xEB"));
}

}  // namespace
