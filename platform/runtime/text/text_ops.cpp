/*
 * Byte-level search, replace, split and slice over GBK texts with 1-based positions. CharLength
 * steps the scanning loops one whole character at a time, so FindInText, FindInTextBackward,
 * ReplaceInText, SplitAtSeparator and LowerAsciiLetters only test or fold at character starts.
 * MatchesAt compares bytes, folding ASCII letters when asked. The slice, head, tail and copy
 * functions work on raw bytes and do not step by character.
 */
#include "platform/runtime/text/text_ops.h"

#include <algorithm>

namespace {

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsDigitByte(unsigned char b) { return b >= 0x30 && b <= 0x39; }

// Length of the character that begins at i: 2 for a GBK lead byte followed by
// a trail byte, 4 for a GB18030 four-byte sequence (lead, digit, lead, digit:
// file names hold them for characters GBK lacks), else 1.
std::size_t CharLength(const std::string& text, std::size_t i) {
  auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // A lead byte at the end of the text counts as one byte. Examples: bytes 0x81 0x30 0x81 0x30
  // give 4, 0x81 0x41 gives 2, and 0x81 0x7F gives 1.
  if (!IsLead(byteAt(i)) || i + 1 >= text.size()) return 1;
  const unsigned char trail = byteAt(i + 1);
  // A lead byte followed by a digit that does not complete four bytes counts as one byte, so
  // scanning resumes at the digit.
  if (IsDigitByte(trail)) return i + 3 < text.size() && IsLead(byteAt(i + 2)) && IsDigitByte(byteAt(i + 3)) ? 4 : 1;
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const std::string& text, std::size_t i, const std::string& sought, bool foldCase) {
  // This check also keeps the loop from reading past the end. Every caller keeps i at or below
  // text.size(), so the subtraction does not wrap.
  if (text.size() - i < sought.size()) return false;
  for (std::size_t j = 0; j < sought.size(); ++j) {
    char a = text[i + j], b = sought[j];
    if (a != b && !(foldCase && Fold(a) == Fold(b))) return false;
  }
  return true;
}

}  // namespace

int TextByteCount(const std::string& text) { return static_cast<int>(text.size()); }

int FindInText(const std::string& text, const std::string& sought, int start, bool foldCase) {
  // Turns the 1-based start into a 0-based byte index, so start 3 gives index 2.
  std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (sought.empty()) return from < text.size() ? 1 : -1;  // the stretch's first position
  // The scan starts at byte 0 rather than at from, which keeps it aligned to characters; jumping
  // straight to from could land on a trail byte. Example: searching "A" from 2 in bytes 0xB0 0x41
  // 0x41 skips index 1 as part of a character and finds position 3.
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (i >= from && MatchesAt(text, i, sought, foldCase)) return static_cast<int>(i) + 1;
  }
  return -1;
}

int FindInTextBackward(const std::string& text, const std::string& sought, int position, bool foldCase) {
  // Occurrences must end before position, i.e. within the first limit bytes.
  std::size_t limit = position <= 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(position - 1));
  if (sought.empty()) return limit > 0 ? 1 : -1;  // as FindInText
  int found = -1;
  // Every character-aligned match overwrites found, so the last one wins.
  for (std::size_t i = 0; i < limit; i += CharLength(text, i)) {
    // A match must end within limit. With position 5 the limit is 4 bytes, so a 2-byte sought text
    // can start no later than index 2 (position 3).
    if (i + sought.size() > limit) break;
    if (MatchesAt(text, i, sought, foldCase)) found = static_cast<int>(i) + 1;
  }
  return found;
}

std::string ReplaceInText(const std::string& text, const std::string& find, const std::string& replacement, int start,
                          int count, bool caseSensitive) {
  // An empty find would match without consuming any text, so the text is returned unchanged.
  if (find.empty()) return text;
  std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  std::string out;
  int done = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Once count matches are made, the rest is copied character by character. Example: replacing
    // "a" with "b" in "aXaXa" from start 2 with count 1 gives "aXbXa".
    if (i >= from && (count <= 0 || done < count) && MatchesAt(text, i, find, !caseSensitive)) {
      out += replacement;
      i += find.size();
      ++done;
      continue;
    }
    std::size_t n = CharLength(text, i);
    out.append(text, i, n);
    i += n;
  }
  return out;
}

std::vector<std::string> SplitAtSeparator(const std::string& text, const std::string& separator, int maxCount) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) return {text};
  std::size_t pieceStart = 0, i = 0;
  while (i < text.size()) {
    // Separators are always matched case-sensitively here.
    if (MatchesAt(text, i, separator, false)) {
      // A separator at index 0 pushes an empty first piece.
      pieces.push_back(text.substr(pieceStart, i - pieceStart));
      i += separator.size();
      pieceStart = i;
    } else {
      i += CharLength(text, i);
    }
  }
  // A separator at the end closes the last piece; nothing follows it.
  if (pieceStart < text.size()) pieces.push_back(text.substr(pieceStart));
  // Extra pieces are cut after splitting, so the last kept piece stops at its separator instead of
  // holding the rest of the text.
  if (maxCount > 0 && pieces.size() > static_cast<std::size_t>(maxCount))
    pieces.resize(static_cast<std::size_t>(maxCount));
  return pieces;
}

std::string TextSlice(const std::string& text, int start, int count) {
  // substr clips count at the end of the text, so TextSlice("abc", 2, 10) gives "bc".
  if (start < 1 || count <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::string TextHead(const std::string& text, int count) {
  return count <= 0 ? std::string() : text.substr(0, static_cast<std::size_t>(count));
}

std::string TextTail(const std::string& text, int count) {
  if (count <= 0) return {};
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(count));
  // A count larger than the text gives the whole text.
  return text.substr(text.size() - n);
}

std::string TextCopies(const std::string& text, int count) {
  std::string out;
  // A count of 0 or less gives an empty text.
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

bool CompareTextBytes(const std::string& a, const std::string& b) { return a == b; }

std::string LowerAsciiLetters(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = CharLength(text, i);
    if (n == 1) {
      out += Fold(text[i]);
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

Bytes RawBytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// With no zero byte, find returns npos and substr keeps the whole text.
std::string TextUpToZero(const std::string& text) { return text.substr(0, text.find('\0')); }
