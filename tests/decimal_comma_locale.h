#pragma once
// The process under a German desktop's locale for the length of a scope, as
// Qt applies a desktop's locale with setlocale(LC_ALL, ""): printf and strtod
// then write and read "0,5". Put back as it was at the end.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : old_(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) return;
    char text[8];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    active_ = std::string(text) == "0,5";
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // False where the machine has no de_DE.UTF-8 (scripts/install-deps.sh makes it).
  bool Active() const { return active_; }

 private:
  std::string old_;
  bool active_ = false;
};

#define SKIP_WITHOUT_DECIMAL_COMMA(locale)                                       \
  if (!(locale).Active())                                                        \
  GTEST_SKIP() << "no de_DE.UTF-8 locale with a decimal comma on this machine; " \
                  "scripts/install-deps.sh generates it"
