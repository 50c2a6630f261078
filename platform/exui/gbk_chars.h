#pragma once
// GBK characters of a text: where each begins, so byte offsets can be widened
// to whole characters and matched with the characters Qt shows.
#include <cstdint>
#include <string>
#include <vector>

// The byte offset at which each character begins, plus the text's length at
// the end. A lead byte 0x81..0xFE with a byte after it starts a two-byte
// character; CR LF counts as one character (one line break on screen).
std::vector<std::int32_t> GbkCharStarts(const std::string& text);

// The index of the character holding byte offset; the character count for
// an offset at or past the end.
std::int32_t CharIndexOfByte(const std::vector<std::int32_t>& starts, std::int32_t offset);

struct ByteRange {
  std::int32_t start = 0;
  std::int32_t length = 0;
};
// The range of whole characters from the one beginning at (or holding) start
// through the one holding byte start + length - 1. A length of 0 or less gives
// an empty range at that character; a start past the end gives the end.
ByteRange WidenToChars(const std::string& text, std::int32_t start, std::int32_t length);
