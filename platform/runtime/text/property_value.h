#pragma once
// The value of a numbered control property: a 32-bit integer, a double, a GBK
// text or a byte set. Every value converts to every form, the way the program
// expects when it reads a property in another form than it was written.
#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/runtime/text/bytes.h"

class PropertyValue {
 public:
  PropertyValue() : value_(std::int32_t{0}) {}
  PropertyValue(bool v) : value_(std::int32_t{v ? 1 : 0}) {}
  // Any integer is kept as 32 bits (a COLORREF or an unsigned value keeps its bits).
  template <std::integral T>
  requires(!std::same_as<T, bool>) PropertyValue(T v) : value_(static_cast<std::int32_t>(v)) {}
  template <std::floating_point T>
  PropertyValue(T v) : value_(static_cast<double>(v)) {}
  PropertyValue(std::string text) : value_(std::move(text)) {}
  PropertyValue(const char* text) : value_(std::string(text ? text : "")) {}
  PropertyValue(Bytes bytes) : value_(std::move(bytes)) {}

  bool IsInt() const { return std::holds_alternative<std::int32_t>(value_); }
  bool IsDouble() const { return std::holds_alternative<double>(value_); }
  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  bool IsBytes() const { return std::holds_alternative<Bytes>(value_); }

  // Numbers: a double is truncated toward zero (TruncateToInt32); a text
  // gives its leading number as ConvertToDouble reads it (0 when it has
  // none); bytes give their first four bytes, little-endian.
  std::int32_t AsInt() const;
  double AsDouble() const;
  bool AsBool() const { return AsInt() != 0; }
  // Text: integers in decimal, doubles as "%.13g", bytes as they are.
  std::string AsText() const;
  // Bytes: a text's bytes, an integer's 4 and a double's 8 bytes (little-endian).
  Bytes AsBytes() const;

  bool operator==(const PropertyValue& other) const = default;

 private:
  std::variant<std::int32_t, double, std::string, Bytes> value_;
};
