#pragma once
// Names for the cases of value-parameterised tests, so that each table row
// shows as its own test in the reports.
#include <gtest/gtest.h>

#include <string>

// A test name from a case's description: ASCII letters and digits kept, every
// other run of bytes one underscore (gtest takes no other characters).
inline std::string CaseIdentifier(const std::string& text) {
  std::string id;
  for (char ch : text) {
    bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (keep) {
      id += ch;
    } else if (!id.empty() && id.back() != '_') {
      id += '_';
    }
  }
  while (!id.empty() && id.back() == '_') id.pop_back();
  return id;
}

// The name generator for cases that carry a `name`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return CaseIdentifier(info.param.name);
}
