/*
 * Converts the stored alternative to the form asked for: the int, double and text alternatives are
 * tried in turn, and Bytes is the fallback. Texts go through the conversions module, so AsInt of
 * "3.9" is 3 and AsText of 2.5 is "2.5".
 */
#include "platform/runtime/text/property_value.h"

#include <cstring>

#include "platform/runtime/text/conversions.h"

std::int32_t PropertyValue::AsInt() const {
  if (auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  if (auto* d = std::get_if<double>(&value_)) return TruncateToInt32(*d);
  if (auto* t = std::get_if<std::string>(&value_)) return ConvertToInt32(*t);
  const Bytes& b = std::get<Bytes>(value_);
  std::uint32_t v = 0;
  // Fewer than four bytes fill only the low bytes: {1, 2} gives 0x0201, which is 513.
  for (std::size_t k = 0; k < 4 && k < b.size(); ++k) v |= std::uint32_t{b[k]} << (8 * k);
  return static_cast<std::int32_t>(v);
}

double PropertyValue::AsDouble() const {
  if (auto* i = std::get_if<std::int32_t>(&value_)) return *i;
  if (auto* d = std::get_if<double>(&value_)) return *d;
  if (auto* t = std::get_if<std::string>(&value_)) return ConvertToDouble(*t);
  const Bytes& b = std::get<Bytes>(value_);
  // Eight or more bytes are read as a double in the machine's byte order, the form AsBytes writes;
  // a shorter byte set reads as AsInt's integer.
  if (b.size() >= 8) {
    double d;
    std::memcpy(&d, b.data(), 8);
    return d;
  }
  return AsInt();
}

std::string PropertyValue::AsText() const {
  if (auto* i = std::get_if<std::int32_t>(&value_)) return FormatValueAsText(static_cast<int>(*i));
  if (auto* d = std::get_if<double>(&value_)) return FormatValueAsText(*d);
  if (auto* t = std::get_if<std::string>(&value_)) return *t;
  const Bytes& b = std::get<Bytes>(value_);
  // Copied whole, zero bytes included, unlike FormatValueAsText of Bytes.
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
