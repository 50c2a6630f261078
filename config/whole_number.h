#pragma once
// A number read from the settings, cut toward zero to a 32-bit integer for a
// property that holds one. Beyond the range it stops at the range's end, and a
// text that is no number never gets here as anything but 0.
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);  // the conversion cuts toward zero
}
