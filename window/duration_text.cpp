/*
 * Turns a millisecond count into GBK duration text in one of two forms. FullForm floors the count
 * to whole seconds, splits it by repeated floor division into years, months, days, hours, minutes
 * and seconds, and joins the positive parts. CompactForm divides through the units one after
 * another until the value falls below the next unit's limit, then shows that single unit rounded
 * to two decimals. FormatDuration only chooses between the two.
 */
#include "window/duration_text.h"

#include <cmath>

#include "platform/runtime/text/conversions.h"

namespace {

// Floor division and its remainder (the remainder has the dividend's sign).
void Split(std::int64_t total, std::int64_t size, std::int64_t& quotient, std::int64_t& rest) {
  quotient = total / size;
  rest = total % size;
  // Division truncates toward zero, so -1500 / 1000 gives -1; the decrement makes it -2, while
  // rest keeps -500.
  if (rest != 0 && total < 0) --quotient;
}

std::string FullForm(std::int64_t milliseconds) {
  std::int64_t seconds, ignored;
  // The sub-second remainder is dropped, so 1999 ms counts as 1 second and anything under 1000 ms
  // gives empty text.
  Split(milliseconds, 1000, seconds, ignored);
  std::int64_t minutes, hours, days, months, years;
  std::int64_t s, m, h, d, mo;
  Split(seconds, 60, minutes, s);
  Split(minutes, 60, hours, m);
  Split(hours, 24, days, h);
  Split(days, 30, months, d);
  Split(months, 12, years, mo);

  const struct {
    std::int64_t value;
    const char* unit;
  } parts[] = {{years, " 年"}, {mo, " 月"}, {d, " 天"}, {h, " 小时"}, {m, " 分钟"}, {s, " 秒"}};
  std::string out;
  for (const auto& part : parts) {
    // Zero parts are left out. For a negative count, floor division makes every quotient at most
    // -1 and every remainder at most 0, so no part is positive and the text is empty. Example:
    // 3725000 ms is 3725 s, which splits into 62 min 5 s and then 1 h 2 min, giving "1 小时 2 分钟 5
    // 秒".
    if (part.value < 1) continue;
    if (!out.empty()) out += ' ';
    out += FormatValueAsText(static_cast<double>(part.value));
    out += part.unit;
  }
  return out;
}

// Half away from zero to two decimals; a fraction within 1e-12 below the half
// counts as the half, so binary noise does not round 1.005-like values down.
double RoundTwoDecimals(double value) {
  const double scaled = std::fabs(value) * 100.0;
  double whole = std::floor(scaled);
  // Example: 1.005 * 100 comes out as about 100.49999999999999. The fraction then falls within the
  // 1e-12 tolerance, so the value rounds to 101 and returns 1.01.
  if (scaled - whole >= 0.5 - 1e-12) whole += 1.0;
  return std::copysign(whole / 100.0, value);
}

std::string CompactForm(std::int64_t milliseconds) {
  double v = static_cast<double>(milliseconds);
  const struct {
    double divisor;
    double limit;
    const char* unit;
  } steps[] = {{1, 1000, " 毫秒"}, {1000, 60, " 秒"}, {60, 60, " 分"},
               {60, 24, " 时"},    {24, 30, " 天"},   {30, 12, " 月"}};
  const char* unit = " 年";
  bool found = false;
  for (const auto& step : steps) {
    v /= step.divisor;
    // Example: 90000 ms stays 90000 (not below 1000), becomes 90 s (not below 60), then 1.5 min,
    // which is below 60 and gives "1.5 分". A value less than 1e-7 under the limit moves on to the
    // next unit, and any negative count stops at milliseconds.
    if (v - step.limit < -1e-7) {
      unit = step.unit;
      found = true;
      break;
    }
  }
  // No step matched, so v holds months of 12 or more; dividing by 12 gives years.
  if (!found) v /= 12;
  return FormatValueAsText(RoundTwoDecimals(v)) + unit;
}

}  // namespace

std::string FormatDuration(std::int64_t milliseconds, bool fullForm) {
  return fullForm ? FullForm(milliseconds) : CompactForm(milliseconds);
}
