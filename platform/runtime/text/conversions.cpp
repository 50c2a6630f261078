/*
 * Turns numbers, dates and booleans into GBK text and reads them back without regard to the
 * process locale. Formatting goes through to_chars. Parsing measures a decimal number by hand and
 * passes exactly that span to from_chars, with strtod_l in the "C" locale only for values that
 * from_chars reports out of range. Readers of text first fold full-width ASCII forms to ASCII.
 * Dates are day counts from 1899-12-30, and DaysFromCivil and CivilFromDays convert between that
 * count and a Gregorian year, month and day for both the date formatter and the date reader.
 */
#include "platform/runtime/text/conversions.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Full-width ASCII forms (GBK A3A1..A3FE, and the ideographic space A1A1)
// read as their ASCII bytes; everything else unchanged.
std::string NarrowFullWidth(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto lead = static_cast<unsigned char>(text[i]);
    // A byte in 0x81..0xFE that has a byte after it starts a two-byte character, so its trail byte
    // is never matched on its own; such a byte at the very end is copied alone.
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) {
      auto trail = static_cast<unsigned char>(text[i + 1]);
      if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
        // Trail bytes A1..FE less 0x80 give 21..7E: A3 C1 becomes 0x41, 'A'.
        out += static_cast<char>(trail - 0x80);
      } else if (lead == 0xA1 && trail == 0xA1) {
        out += ' ';
      } else {
        out.append(text, i, 2);
      }
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at s[i] (0 when there is none): sign, digits,
// fraction, exponent. No hexadecimal, "inf" or "nan", whatever strtod takes.
std::size_t LeadingNumberLength(std::string_view s, std::size_t i) {
  std::size_t p = i;
  // Example: "-1.5e3x" measures sign, one digit, point, one digit and exponent, giving length 6.
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  std::size_t digits = 0;
  while (p < s.size() && IsDigit(s[p])) ++p, ++digits;
  if (p < s.size() && s[p] == '.') {
    ++p;
    while (p < s.size() && IsDigit(s[p])) ++p, ++digits;
  }
  // Digits are counted on both sides of the point: ".5" and "5." are numbers, while "." and a lone
  // sign are not.
  if (digits == 0) return 0;
  // An exponent counts only when a digit follows the 'e' and its optional sign, so "1e+" measures
  // as "1".
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
    if (q < s.size() && IsDigit(s[q])) {
      while (q < s.size() && IsDigit(s[q])) ++q;
      p = q;
    }
  }
  return p - i;
}

// An unsigned decimal number that from_chars found out of range, read by the
// C runtime in the "C" locale: infinity when too large, zero (or the nearest
// subnormal) when too small.
double OutOfRangeValue(const std::string& number) {
  // Made once for the process, so '.' is the decimal point whatever the process locale is.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(number.c_str(), nullptr, cLocale);
}

// The value of a number LeadingNumberLength measured: exactly its text.
double NumberValue(std::string_view number) {
  // from_chars takes no '+' sign.
  const bool negative = number[0] == '-';
  // The sign is put back at the end, so "-0" gives -0.0.
  if (number[0] == '+' || number[0] == '-') number.remove_prefix(1);
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here. Too large gives infinity, too
    // small zero, as strtod gives.
    value = OutOfRangeValue(std::string(number));
  }
  return negative ? -value : value;
}

std::string FormatGeneral(double value, int precision) {
  char text[64];
  // General form with trailing zeros dropped, like %g; even 13 digits with sign, point and
  // exponent stay well within 64 bytes.
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
  return std::string(text, result.ptr);
}

constexpr std::int64_t kEpochDays = 693899;  // days from 0000-03-01 to 1899-12-30

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // The year is taken to start on 1 March, so the leap day falls last; eras are 400-year cycles of
  // 146097 days, floored for negative years. Example, 1900-01-01: year 1899, era 4, yoe 299, doy
  // 306, doe 109513, and 584388 + 109513 - 693899 = 2.
  year -= month <= 2;
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto yoe = static_cast<unsigned>(year - era * 400);
  // Day of the March-based year: March is month 0 and February month 11; (153*mp+2)/5 counts the
  // days before month mp.
  unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - kEpochDays;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += kEpochDays;
  // The inverse steps: days 2 gives 693901, era 4, doe 109513, yoe 299, doy 306, mp 10, and so day
  // 1, month 1 and year 299 + 1600 + 1 = 1900.
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  auto doe = static_cast<unsigned>(days - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2);
}

// Example: 1.0/3 gives "0.3333333333333", 2.5 gives "2.5" and 1e20 gives "1e+20".
std::string FormatValueAsText(double value) { return FormatGeneral(value, 13); }
std::string FormatValueAsText(float value) { return FormatGeneral(static_cast<double>(value), 6); }
std::string FormatValueAsText(int value) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}
std::string FormatValueAsText(bool value) { return value ? "真" : "假"; }

std::string FormatValueAsText(DateTime value) {
  double v = value.days;
  if (!(v <= kLatestDate)) v = kLatestDate;  // NaN too
  if (v < kEarliestDate) v = kEarliestDate;
  // whole is the day cut toward zero, and seconds is the fraction's size rounded to seconds.
  // Example: -1.25 gives whole -1 and 21600 seconds, which is 1899-12-29 06:00.
  auto whole = static_cast<std::int64_t>(std::trunc(v));
  auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(v - static_cast<double>(whole)) * 86400));
  // Rounded up to midnight: the next calendar day. A negative value counts
  // its time forward from the midnight of its day too, so that day is
  // whole + 1 on both sides of the epoch (-0.999999999 is 1899-12-30
  // 23:59:59.9999 and becomes 1899-12-31 00:00).
  if (seconds >= 86400) {
    seconds = 0;
    whole += 1;
  }
  std::int64_t year;
  unsigned month, day;
  CivilFromDays(whole, year, month, day);
  int h = static_cast<int>(seconds / 3600), m = static_cast<int>(seconds / 60 % 60), s = static_cast<int>(seconds % 60);
  std::string text = FormatValueAsText(static_cast<int>(year)) + "年" + FormatValueAsText(static_cast<int>(month)) +
                     "月" + FormatValueAsText(static_cast<int>(day)) + "日";
  // Only as many units as the time needs: 00:00:05 writes "0时0分5秒", 12:00 writes "12时", and
  // midnight writes the date alone.
  if (s != 0) {
    text += FormatValueAsText(h) + "时" + FormatValueAsText(m) + "分" + FormatValueAsText(s) + "秒";
  } else if (m != 0) {
    text += FormatValueAsText(h) + "时" + FormatValueAsText(m) + "分";
  } else if (h != 0) {
    text += FormatValueAsText(h) + "时";
  }
  return text;
}

std::string FormatValueAsText(const Bytes& bytes) {
  std::string out;
  for (auto b : bytes) {
    if (b == 0) break;
    out += static_cast<char>(b);
  }
  return out;
}

double ConvertToDouble(const std::string& text) {
  std::string s = NarrowFullWidth(text);
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  std::size_t n = LeadingNumberLength(s, i);
  // A text with no leading number reads as 0, and anything after the number is ignored: "12abc"
  // gives 12.
  if (n == 0) return 0;
  return NumberValue(std::string_view(s).substr(i, n));
}

float ConvertToSingle(const std::string& text) { return static_cast<float>(ConvertToDouble(text)); }

std::int32_t ConvertToInt32(const std::string& text) { return TruncateToInt32(ConvertToDouble(text)); }

std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  // Compared as doubles before the cast, because an out-of-range cast is undefined: 2147483647.5
  // gives INT_MAX and -3e9 gives INT_MIN.
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);  // the conversion cuts toward zero
}

bool ParseDecimalNumber(std::string_view text, double& value) {
  // The number must be the whole text, with no fold and no white space skipped: "1.5" passes,
  // while " 1.5" and "1.5x" fail.
  if (text.empty() || LeadingNumberLength(text, 0) != text.size()) return false;
  value = NumberValue(text);
  return true;
}

bool ParseWholeInteger(std::string_view text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  // from_chars takes '-' but not '+' or spaces, and reports an error beyond 64 bits, so "+1" and
  // "99999999999999999999" fail.
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

bool ParseIntegerList(std::string_view text, std::int32_t* values, int count) {
  std::size_t start = 0;
  for (int i = 0; i < count; ++i) {
    // Each value but the last ends at a comma, and the last runs to the end of the text. So
    // "0,0,40,40" with count 3 fails on "40,40", and a count of 0 accepts any text.
    const std::size_t end = i + 1 < count ? text.find(',', start) : text.size();
    if (end == std::string_view::npos) return false;
    std::int64_t v = 0;
    if (!ParseWholeInteger(text.substr(start, end - start), v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      return false;
    values[i] = static_cast<std::int32_t>(v);
    start = end + 1;
  }
  return true;
}

double ConvertToDate(const std::string& text) {
  std::string s = NarrowFullWidth(text);
  static const std::string units[] = {"年", "月", "日", "时", "分", "秒"};
  long parts[6] = {0, 0, 0, 0, 0, 0};
  std::size_t i = 0;
  int count = 0;
  // Number-unit pairs in the fixed order 年 月 日 时 分 秒, each number being 1 to 6 ASCII digits. A
  // text may stop after any unit from 日 on, but it can never skip a unit.
  while (count < 6 && i < s.size()) {
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i]) && i - start < 6) ++i;
    if (i == start || s.compare(i, units[count].size(), units[count]) != 0) return kEarliestDate;
    // At most six digits, so the value fits a long.
    std::from_chars(s.data() + start, s.data() + i, parts[count]);
    i += units[count].size();
    ++count;
  }
  if (i != s.size() || count < 3) return kEarliestDate;
  long year = parts[0], month = parts[1], day = parts[2], h = parts[3], m = parts[4], sec = parts[5];
  // The year range matches the formatter's clamp; hours, minutes and seconds need only upper
  // bounds because the digits carry no sign.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || h > 23 || m > 59 || sec > 59)
    return kEarliestDate;
  std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  std::int64_t y2;
  unsigned m2, d2;
  // DaysFromCivil rolls a day past the month's end into the next month (2023年2月30日 comes back as
  // March 2), so the day is checked on the way back.
  CivilFromDays(days, y2, m2, d2);
  if (static_cast<long>(d2) != day) return kEarliestDate;  // 2月30日 and the like
  double time = static_cast<double>(h * 3600 + m * 60 + sec) / 86400;
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

std::string FormatHex(std::uint32_t value) {
  char text[16];
  // to_chars writes lower-case hexadecimal digits with no prefix, which are then raised: 255 gives
  // "FF".
  auto result = std::to_chars(text, text + sizeof text, value, 16);
  std::string hex(text, result.ptr);
  for (char& c : hex)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return hex;
}
