/*
 * These tests check FormatDuration's two forms against tables of milliseconds. The full form drops
 * zero units, truncates partial seconds, and gives an empty text below one second or for negative
 * input; the tables use a 30-day month (2,592,000,000 ms) and a 360-day year. The compact form
 * gives one unit with up to two decimals, rounded. Each table row becomes one parameterised test
 * named by its milliseconds, and the compact table runs again under a decimal-comma locale.
 */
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

// As a worked case, 4,294,967,295 ms is one month, leaving 1,702,967,295. That gives 19 days
// (1,641,600,000), leaving 61,367,295. That gives 17 hours (61,200,000), leaving 167,295, which is
// 2 minutes and 47.295 s, shown as 47 s.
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

// Compact values round to two decimals. 1,235 ms gives 1.24 s, 61,000 ms gives 61/60 = 1.0167,
// shown as 1.02, and 59,999 ms rounds to 60 s without carrying over into minutes.
const DurationCase kCompactForm[] = {
    {0, "0 毫秒"},     {500, "500 毫秒"},  {999, "999 毫秒"},    {1000, "1 秒"},        {1500, "1.5 秒"},
    {1234, "1.23 秒"}, {1235, "1.24 秒"},  {59999, "60 秒"},     {61000, "1.02 分"},    {90000, "1.5 分"},
    {3600000, "1 时"}, {86400000, "1 天"}, {2592000000, "1 月"}, {31104000000, "1 年"}, {46656000000, "1.5 年"},
};

// Each case is named after its milliseconds ("Ms3723500", "MsMinus1").
std::string CaseName(const testing::TestParamInfo<DurationCase>& info) {
  const std::int64_t ms = info.param.milliseconds;
  // A minus sign is not allowed in a gtest test name, so negative values are spelled "MsMinus".
  return ms < 0 ? "MsMinus" + std::to_string(-ms) : "Ms" + std::to_string(ms);
}

class FullForm : public testing::TestWithParam<DurationCase> {};
class CompactForm : public testing::TestWithParam<DurationCase> {};

TEST_P(FullForm, Text) { EXPECT_EQ(FormatDuration(GetParam().milliseconds, true), std::string(GetParam().text)); }

TEST_P(CompactForm, Text) { EXPECT_EQ(FormatDuration(GetParam().milliseconds, false), std::string(GetParam().text)); }

// The run button's time keeps its point on a German desktop.
TEST_P(CompactForm, TextUnderADecimalCommaLocale) {
  // The same table and expected texts apply while the decimal-comma locale is in scope.
  DecimalCommaLocale german;
  SKIP_WITHOUT_DECIMAL_COMMA(german);
  EXPECT_EQ(FormatDuration(GetParam().milliseconds, false), std::string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(FormatDuration, FullForm, testing::ValuesIn(kFullForm), CaseName);
INSTANTIATE_TEST_SUITE_P(FormatDuration, CompactForm, testing::ValuesIn(kCompactForm), CaseName);

TEST(FormatDuration, TextsAreGbkBytes) {
  // "秒" is C3 EB in GBK; the unit's leading space sits between number and unit.
  EXPECT_EQ(FormatDuration(1000, true), std::string("1 \xC3\xEB"));
}

}  // namespace
