/*
 * Tests the program's single set of number and date text conversions: FormatValueAsText for
 * output, the lenient ConvertToDouble, ConvertToInt32 and ConvertToSingle, the strict
 * ParseDecimalNumber and ParseIntegerList, TruncateToInt32, and dates written with 年月日时分秒. Each
 * table case runs as its own parameterized test, named through CaseName. PropertyValue is checked
 * to give the same results as these functions. Under a decimal-comma locale, set for one test
 * only, none of the results may change.
 */
#include "platform/runtime/text/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/text/property_value.h"
#include "tests/case_name.h"
#include "tests/decimal_comma_locale.h"

namespace {

struct NumberTextCase {
  const char* name;
  double value;
  const char* text;
};

class NumberAsTextTable : public testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberAsTextTable, Formats) {
  const NumberTextCase& c = GetParam();
  // A double keeps up to 13 significant digits with trailing zeros dropped, so 1/3 prints 13
  // threes and 0.1 + 0.2 rounds back to "0.3"; 1e20 and 0.00001 take the exponent form.
  EXPECT_EQ(FormatValueAsText(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(ConversionsTest, NumberAsTextTable,
                         testing::Values(NumberTextCase{"Whole", 52, "52"}, NumberTextCase{"Half", 0.5, "0.5"},
                                         NumberTextCase{"Negative", -2.5, "-2.5"},
                                         NumberTextCase{"OneThird", 1.0 / 3, "0.3333333333333"},
                                         NumberTextCase{"SumRoundedToItsDigits", 0.1 + 0.2, "0.3"},
                                         NumberTextCase{"TwoThirds", 2.0 / 3, "0.6666666666667"},
                                         NumberTextCase{"Large", 1e20, "1e+20"},
                                         NumberTextCase{"Small", 0.00001, "1e-05"}, NumberTextCase{"Zero", 0, "0"}),
                         CaseName<NumberTextCase>);

TEST(ConversionsTest, NumbersAsText) {
  // A float keeps only 6 significant digits, and bytes print up to their first zero byte.
  EXPECT_EQ(FormatValueAsText(2.0f / 3), "0.666667");
  EXPECT_EQ(FormatValueAsText(true), "真");
  EXPECT_EQ(FormatValueAsText(false), "假");
  EXPECT_EQ(FormatValueAsText(Bytes{'a', 0, 'b'}), "a");
  EXPECT_EQ(FormatHex(255), "FF");
}

struct TextNumberCase {
  const char* name;
  const char* text;
  double value;
};

class TextAsNumberTable : public testing::TestWithParam<TextNumberCase> {};

TEST_P(TextAsNumberTable, Converts) {
  const TextNumberCase& c = GetParam();
  // The longest leading number is read and the rest ignored; full-width digits, signs, point and e
  // count like ASCII; an exponent with no digits is dropped, so "1e" is 1; and inf, hex or no
  // digits give 0.
  EXPECT_DOUBLE_EQ(ConvertToDouble(c.text), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    ConversionsTest, TextAsNumberTable,
    testing::Values(TextNumberCase{"FullWidthDigits", "５２", 52}, TextNumberCase{"LeadingNumber", "12abc", 12},
                    TextNumberCase{"LeadingSpace", " -3.5", -3.5}, TextNumberCase{"NoNumber", "abc", 0},
                    TextNumberCase{"Empty", "", 0}, TextNumberCase{"FullWidthSignAndPoint", "－１．５", -1.5},
                    TextNumberCase{"ExponentThenText", "1e3x", 1000}, TextNumberCase{"ExponentWithoutDigits", "1e", 1},
                    TextNumberCase{"NoDigitBeforeThePoint", ".5", 0.5}, TextNumberCase{"PlusSign", "+7", 7},
                    TextNumberCase{"Infinity", "inf", 0}, TextNumberCase{"Hex", "0x10", 0},
                    TextNumberCase{"FullWidthExponent", "1ｅ２", 100},
                    // Beyond the double range: infinity with its sign; too small: zero.
                    TextNumberCase{"Overflow", "1e400", HUGE_VAL},
                    TextNumberCase{"NegativeOverflow", "-1e400", -HUGE_VAL},
                    TextNumberCase{"OverflowWithAFraction", "0.1e310", HUGE_VAL},
                    TextNumberCase{"Underflow", "1e-400", 0}, TextNumberCase{"UnderflowWithDigits", "100e-402", 0},
                    TextNumberCase{"ZeroWithAHugeExponent", "0e400", 0}),
    CaseName<TextNumberCase>);

TEST(ConversionsTest, TextAsNumber) {
  EXPECT_EQ(ConvertToInt32("-7.9"), -7);
  // Truncated toward zero, and 1e12, beyond 32 bits, saturates at the top.
  EXPECT_EQ(ConvertToInt32("1e12"), 2147483647);
  EXPECT_FLOAT_EQ(ConvertToSingle("0.25"), 0.25f);
}

// Every number of the program goes through one formatter and one parser, so a
// property value converts exactly as the settings store's numbers do.
TEST(ConversionsTest, PropertyValuesConvertAsTheStoreDoes) {
  // These texts take in hex, inf, a unit after leading spaces, full-width digits, overflow, a
  // large negative and no number, so each parsing path is compared.
  for (const char* text : {"2.5", "0x10", "inf", "  17.5分钟", "５２", "1e400", "-1e12", "abc"}) {
    EXPECT_DOUBLE_EQ(PropertyValue(text).AsDouble(), ConvertToDouble(text)) << text;
    EXPECT_EQ(PropertyValue(text).AsInt(), ConvertToInt32(text)) << text;
  }
  for (double value : {0.5, 1.0 / 3, -2.5e-7, 1e20}) EXPECT_EQ(PropertyValue(value).AsText(), FormatValueAsText(value));
}

// A German desktop's locale writes and reads "0,5" through printf and strtod;
// the program's numbers keep their point whatever the locale.
TEST(ConversionsTest, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  DecimalCommaLocale german;
  // The test is skipped unless the locale really prints a comma.
  SKIP_WITHOUT_DECIMAL_COMMA(german);
  EXPECT_EQ(FormatValueAsText(0.5), "0.5");
  EXPECT_EQ(FormatValueAsText(2.0f / 3), "0.666667");
  EXPECT_EQ(FormatValueAsText(DateTime{0.5}), "1899年12月30日12时");
  EXPECT_DOUBLE_EQ(ConvertToDouble("2.5"), 2.5);
  // The comma ends the number, so "2,5" reads as 2.
  EXPECT_DOUBLE_EQ(ConvertToDouble("2,5"), 2);
  EXPECT_EQ(PropertyValue(0.5).AsText(), "0.5");
  EXPECT_DOUBLE_EQ(PropertyValue("2.5").AsDouble(), 2.5);
  EXPECT_EQ(PropertyValue("1e400").AsInt(), 2147483647);
  double value = 0;
  EXPECT_TRUE(ParseDecimalNumber("0.25", value));
  EXPECT_DOUBLE_EQ(value, 0.25);
  // The strict parser needs the whole text to be a decimal number, so the comma form fails.
  EXPECT_FALSE(ParseDecimalNumber("0,25", value));
}

// One clamp to 32 bits for every caller: toward zero, saturating at both
// ends (never wrapping: 2^32 + 2 must not become 2).
struct TruncateCase {
  const char* name;
  double value;
  std::int32_t expected;
};

class TruncateToInt32Table : public testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateToInt32Table, SaturatesAtTheRangeEnds) {
  const TruncateCase& c = GetParam();
  // NaN has neither end to saturate to and gives 0.
  EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    ConversionsTest, TruncateToInt32Table,
    testing::Values(TruncateCase{"Positive", 2.9, 2}, TruncateCase{"Negative", -2.9, -2}, TruncateCase{"Zero", 0.0, 0},
                    TruncateCase{"JustBelowTheTop", 2147483646.9, 2147483646},
                    TruncateCase{"HalfAboveTheTop", 2147483647.5, kMax},
                    TruncateCase{"BeyondThirtyTwoBits", 4294967298.0, kMax}, TruncateCase{"Huge", 1e300, kMax},
                    TruncateCase{"Infinity", HUGE_VAL, kMax}, TruncateCase{"HalfBelowTheBottom", -2147483648.5, kMin},
                    TruncateCase{"BelowThirtyTwoBits", -4294967294.0, kMin},
                    TruncateCase{"NegativeInfinity", -HUGE_VAL, kMin}, TruncateCase{"NotANumber", std::nan(""), 0}),
    CaseName<TruncateCase>);

// The program's data files hold whole numbers; anything else is no number.
TEST(ConversionsTest, WholeNumbersOfDataFiles) {
  std::int32_t values[4];
  // Exactly the given count of comma-separated decimal integers within int32 is accepted: fewer or
  // more values, a letter, 2147483648, a plus sign, hex or an empty text all fail.
  EXPECT_TRUE(ParseIntegerList("0,-5,40,2147483647", values, 4));
  EXPECT_EQ(values[1], -5);
  EXPECT_EQ(values[3], 2147483647);
  for (const char* text : {"0,0,40", "0,0,40,40,1", "0,0,40,x", "0,0,40,2147483648", "+1,0,0,0", "0x1,0,0,0", ""})
    EXPECT_FALSE(ParseIntegerList(text, values, 4)) << text;
  double number = 0;
  // The strict parser rejects trailing text, hex floats, inf, leading whitespace and the empty
  // text.
  for (const char* text : {"1.5e3x", "0x1.8p1", "inf", " 1.5", ""})
    EXPECT_FALSE(ParseDecimalNumber(text, number)) << text;
}

struct DateCase {
  const char* name;
  double value;
  const char* text;
};

class DateTimeTable : public testing::TestWithParam<DateCase> {};

TEST_P(DateTimeTable, RoundTrip) {
  const DateCase& c = GetParam();
  EXPECT_EQ(FormatValueAsText(DateTime{c.value}), c.text);
  // Dates are days since 1899-12-30 with the time of day as the fraction; 0.5 / 86400 lets the
  // parsed value be off by half a second.
  EXPECT_NEAR(ConvertToDate(c.text), c.value, 0.5 / 86400) << c.text;
}

// The day number of 2014-10-07 counted from the same epoch, as the Day case requires.
const double kDay = static_cast<double>(DaysFromCivil(2014, 10, 7));

// Trailing zero units are left out, so noon shows only 12时 while half past keeps 0时; before the
// epoch the whole part picks the day and the fraction counts forward, so -1.25 is 1899-12-29 at
// 6时.
INSTANTIATE_TEST_SUITE_P(ConversionsTest, DateTimeTable,
                         testing::Values(DateCase{"Day", kDay, "2014年10月7日"},
                                         DateCase{"Noon", kDay + 0.5, "2014年10月7日12时"},
                                         DateCase{"HalfPast", kDay + 1800.0 / 86400, "2014年10月7日0时30分"},
                                         DateCase{"Seconds", kDay + 5.0 / 86400, "2014年10月7日0时0分5秒"},
                                         DateCase{"Epoch", 0, "1899年12月30日"},
                                         DateCase{"BeforeTheEpoch", -1.25, "1899年12月29日6时"},
                                         DateCase{"Earliest", kEarliestDate, "100年1月1日"},
                                         DateCase{"Latest", kLatestDate, "9999年12月31日"}),
                         CaseName<DateCase>);

TEST(ConversionsTest, DateTimeRoundTrip) {
  // Rounded up to midnight: the next day, before the epoch as after it
  // (-0.999999999 is 1899-12-30 23:59:59.9999).
  EXPECT_EQ(FormatValueAsText(DateTime{-0.999999999}), "1899年12月31日");
  // -1.999999999 is the last instant of 1899-12-29, so it rounds to 1899-12-30.
  EXPECT_EQ(FormatValueAsText(DateTime{-1.999999999}), "1899年12月30日");
  EXPECT_EQ(FormatValueAsText(DateTime{0.999999999}), "1899年12月31日");
  // Values outside the range are clamped: half a day past kLatestDate prints the last day with no
  // time, and -1e9 prints the earliest day.
  EXPECT_EQ(FormatValueAsText(DateTime{kLatestDate + 0.5}), "9999年12月31日");
  EXPECT_EQ(FormatValueAsText(DateTime{-1e9}), "100年1月1日");
}

TEST(ConversionsTest, UnreadableDatesGiveTheEarliestDate) {
  // Every unreadable text, whether no date, a year alone, February 30, hour 25, trailing text or a
  // year before 100, gives kEarliestDate rather than 0.
  for (const char* text : {"abc", "", "2014年", "2014年2月30日", "2014年1月1日25时", "2014年1月1日x", "99年1月1日"}) {
    EXPECT_EQ(ConvertToDate(text), kEarliestDate) << text;
  }
}

}  // namespace
