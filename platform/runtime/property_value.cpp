/*
 * Converts a property held as int, double, text or bytes into each of the four forms; text is read
 * as its leading number, bytes as a little-endian int or a raw double, and a double beyond the int
 * range is clamped when read as an int.
 */
#include "platform/runtime/property_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The leading number of a text: blanks skipped, then what strtod takes; 0 when none.
double LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const char* begin = text.c_str() + i;
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // No digits, or an overflow such as "1e999" giving infinity, reads as 0.
  if (end == begin || !std::isfinite(v)) return 0;
  return v;
}

std::int32_t Truncate(double v) {
  // NaN gives 0 and values beyond the int range clamp, 3e9 giving 2147483647; inside it the cast
  // drops the fraction, -2.7 giving -2.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::int32_t PropertyValue::AsInt() const {
  if (auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  if (auto* d = std::get_if<double>(&value_)) return Truncate(*d);
  if (auto* t = std::get_if<std::string>(&value_)) return Truncate(LeadingNumber(*t));
  const Bytes& b = std::get<Bytes>(value_);
  std::uint32_t v = 0;
  // Up to four bytes, first byte lowest: {1, 2} gives 0x0201, that is 513; no bytes give 0.
  for (std::size_t k = 0; k < 4 && k < b.size(); ++k) v |= std::uint32_t{b[k]} << (8 * k);
  return static_cast<std::int32_t>(v);
}

double PropertyValue::AsDouble() const {
  if (auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  if (auto* d = std::get_if<double>(&value_)) return *d;
  if (auto* t = std::get_if<std::string>(&value_)) return LeadingNumber(*t);
  const Bytes& b = std::get<Bytes>(value_);
  // Fewer than eight bytes are read as an int instead.
  if (b.size() >= 8) {
    double d;
    std::memcpy(&d, b.data(), 8);
    return d;
  }
  return AsInt();
}

std::string PropertyValue::AsText() const {
  char buffer[64];
  if (auto* i = std::get_if<std::int32_t>(&value_)) {
    std::snprintf(buffer, sizeof buffer, "%d", *i);
    return buffer;
  }
  if (auto* d = std::get_if<double>(&value_)) {
    // %.13g keeps 13 significant digits, so 0.1 prints as 0.1 and not with its binary tail.
    std::snprintf(buffer, sizeof buffer, "%.13g", *d);
    return buffer;
  }
  if (auto* t = std::get_if<std::string>(&value_)) return *t;
  const Bytes& b = std::get<Bytes>(value_);
  return std::string(b.begin(), b.end());
}

Bytes PropertyValue::AsBytes() const {
  if (auto* i = std::get_if<std::int32_t>(&value_)) {
    auto v = static_cast<std::uint32_t>(*i);
    return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                 static_cast<std::uint8_t>(v >> 24)};
  }
  if (auto* d = std::get_if<double>(&value_)) {
    Bytes b(8);
    std::memcpy(b.data(), d, 8);
    return b;
  }
  if (auto* t = std::get_if<std::string>(&value_)) return Bytes(t->begin(), t->end());
  return std::get<Bytes>(value_);
}
