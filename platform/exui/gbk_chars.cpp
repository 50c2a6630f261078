/*
 * Lists where each GBK character begins and maps byte offsets to character indices by binary
 * search over that list; WidenToChars looks up both ends of a byte range, so a range that cuts a
 * two-byte character or a CR LF pair grows to cover it whole.
 */
#include "platform/exui/gbk_chars.h"

#include <algorithm>

std::vector<std::int32_t> GbkCharStarts(const std::string& text) {
  std::vector<std::int32_t> starts;
  const auto n = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < n) {
    starts.push_back(i);
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\r' && i + 1 < n && text[i + 1] == '\n')
      i += 2;
    else if (b >= 0x81 && b <= 0xFE && i + 1 < n)
      i += 2;
    else
      i += 1;
  }
  starts.push_back(n);
  return starts;
}

std::int32_t CharIndexOfByte(const std::vector<std::int32_t>& starts, std::int32_t offset) {
  // starts.back() is the length; the character holding offset is the last
  // start at or before it.
  const auto chars = static_cast<std::int32_t>(starts.size()) - 1;
  if (offset >= starts.back()) return chars;
  if (chars <= 0 || offset <= 0) return 0;
  auto it = std::upper_bound(starts.begin(), starts.end() - 1, offset);
  return std::min(static_cast<std::int32_t>(it - starts.begin()) - 1, chars);
}

ByteRange WidenToChars(const std::string& text, std::int32_t start, std::int32_t length) {
  const auto size = static_cast<std::int32_t>(text.size());
  if (start >= size) return {size, 0};
  if (start < 0) start = 0;
  const std::vector<std::int32_t> starts = GbkCharStarts(text);
  const std::int32_t first = CharIndexOfByte(starts, start);
  if (length <= 0) return {starts[first], 0};
  // Summed in 64 bits so that start + length cannot overflow, then clamped to the last byte.
  const std::int64_t lastByte = std::min<std::int64_t>(std::int64_t{start} + length - 1, size - 1);
  const std::int32_t last = CharIndexOfByte(starts, static_cast<std::int32_t>(lastByte));
  // For the bytes a, a lead byte, its trail byte, b, the starts are 0,1,3,4; start 2 with length 1
  // gives first = last = 1, so the range is start 1, length 2.
  return {starts[first], starts[last + 1] - starts[first]};
}
