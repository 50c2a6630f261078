#include "window/typewriter.h"

#include <cstddef>

namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;

// Feeds byte i of text to the character rule. pending is set while half of a
// two-byte character has been read. Returns true when a character completes.
bool CharRuleStep(const std::string& text, std::size_t i, bool& pending) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  bool pairStep;
  if (b >= 0x80) {
    pairStep = true;
  } else if (b == kCr) {
    pairStep = i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == kLf;
  } else if (b == kLf) {
    pairStep = pending || (i > 0 && static_cast<unsigned char>(text[i - 1]) == kCr);
  } else {
    pairStep = false;
  }
  if (!pairStep) {
    pending = false;
    return true;
  }
  if (pending) {
    pending = false;
    return true;
  }
  pending = true;
  return false;
}

}  // namespace

int CountChars(const std::string& text, int lineBreakMode) {
  int count = 0;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const bool lineBreak = b == kCr || b == kLf;
    if (lineBreak && lineBreakMode == 0) continue;
    if (lineBreak && lineBreakMode == 2) {
      ++count;
      continue;
    }
    if (CharRuleStep(text, i, pending)) ++count;
  }
  return count;
}

std::string MidChars(const std::string& text, int start, int count) {
  if (count < 1) return "";
  if (start < 1) start = 1;
  bool pending = false;
  int done = 0;
  int taken = 0;
  std::size_t startByte = 0;  // 1-based; 0 = not found yet
  std::size_t endByte = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (startByte == 0 && done + 1 == start) startByte = i;
    if (CharRuleStep(text, i - 1, pending)) {
      ++done;
      if (startByte != 0) ++taken;
    }
    if (startByte != 0 && taken == count) {
      endByte = i + 1;
      break;
    }
  }
  if (startByte == 0) return "";
  if (endByte == 0) endByte = text.size() + 1;
  return text.substr(startByte - 1, endByte - startByte);
}
