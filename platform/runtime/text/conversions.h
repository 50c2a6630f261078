#pragma once
// Text and number conversions: every number the program turns into text or
// reads from text goes through here. Texts are GBK; numbers are written and
// read the same way whatever the process locale is (a desktop's decimal comma
// never reaches them).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/text/bytes.h"

// A date-time: days since 1899-12-30 00:00, the fraction being the time of
// day (negative days count their fraction forward from midnight as well).
struct DateTime {
  double days = 0;
};

constexpr double kLatestDate = 2958465;    // 9999-12-31
constexpr double kEarliestDate = -657434;  // 100-01-01

std::string FormatValueAsText(double value);  // "%.13g"
std::string FormatValueAsText(float value);   // "%.6g"
std::string FormatValueAsText(int value);     // "%d"
std::string FormatValueAsText(bool value);    // "真" / "假"
// "Y年M月D日" then "H时M分S秒", "H时M分" or "H时" as far as the time needs;
// clamped to 100-01-01 .. 9999-12-31, to the second.
std::string FormatValueAsText(DateTime value);
// The bytes as a text, up to the first zero byte.
std::string FormatValueAsText(const Bytes& bytes);
std::string FormatValueAsText(const char*) = delete;  // would pick the bool form

// The longest leading decimal number (white space skipped, sign, digits,
// fraction, exponent) after full-width ASCII forms are read as ASCII; 0 when
// there is none. A number beyond the double range gives infinity (with its
// sign), one too small for it 0, as strtod reads them.
double ConvertToDouble(const std::string& text);
float ConvertToSingle(const std::string& text);
// The leading number cut toward zero to an int, clamped to the int range.
std::int32_t ConvertToInt32(const std::string& text);
// A number cut toward zero to 32 bits; beyond the range it stops at the
// range's end, and NaN gives 0.
std::int32_t TruncateToInt32(double value);
// Reads the form FormatValueAsText(DateTime) writes; kEarliestDate when the
// text is not a valid date and time of that form.
double ConvertToDate(const std::string& text);

// The numbers of the program's own data files (window descriptions, the
// registry stand-in), each true only when it takes the whole text, ASCII only:
// a decimal number of the form ConvertToDouble reads (fraction and exponent
// allowed), or a decimal integer ('-' allowed) that fits 64 bits.
bool ParseDecimalNumber(std::string_view text, double& value);
bool ParseWholeInteger(std::string_view text, std::int64_t& value);
// The whole text as count 32-bit integers separated by commas ("0,0,40,40").
bool ParseIntegerList(std::string_view text, std::int32_t* values, int count);

// Upper-case hexadecimal without leading zeros ("0" for 0).
std::string FormatHex(std::uint32_t value);

// Days since 1899-12-30 of a calendar date, and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day);
