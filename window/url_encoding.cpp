#include "window/url_encoding.h"

#include <cstdio>

#include "platform/runtime/message_loop.h"
#include "platform/shell/code_pages.h"

namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool MatchesAt(const std::string& text, size_t at, const std::string& find, bool caseSensitive) {
  if (text.size() - at < find.size()) return false;
  for (size_t i = 0; i < find.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[at + i]);
    const auto b = static_cast<unsigned char>(find[i]);
    if (caseSensitive ? a != b : FoldAscii(a) != FoldAscii(b)) return false;
  }
  return true;
}

// The first match at or after `from`, never starting on the second byte of a
// two-byte GBK character; npos when none.
size_t FindGbk(const std::string& text, const std::string& find, size_t from, bool caseSensitive) {
  for (size_t at = from; at < text.size();) {
    if (MatchesAt(text, at, find, caseSensitive)) return at;
    at += (IsGbkLead(text[at]) && at + 1 < text.size()) ? 2 : 1;
  }
  return std::string::npos;
}

// Non-overlapping occurrences, left to right, at most count (all when -1).
std::string ReplaceInText(const std::string& text, const std::string& find,
                          const std::string& replacement, int count, bool caseSensitive) {
  if (text.empty() || find.empty()) return text;
  std::string out;
  size_t from = 0;
  for (int done = 0; count < 0 || done < count; ++done) {
    const size_t at = FindGbk(text, find, from, caseSensitive);
    if (at == std::string::npos) break;
    out.append(text, from, at - from);
    out += replacement;
    from = at + find.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

// Empty pieces stay, except an empty last one; the empty text has no pieces.
std::vector<std::string> SplitAtSeparator(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  size_t from = 0;
  while (from < text.size()) {
    const size_t at = FindGbk(text, separator, from, true);
    if (at == std::string::npos) {
      pieces.push_back(text.substr(from));
      break;
    }
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  return pieces;
}

bool IsAsciiAlphanumeric(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

std::string UrlEncode(const std::string& text, bool asUtf8, bool keepAmpersandAndEquals,
                      bool encodeEverything) {
  const Bytes bytes = asUtf8 ? GbkToUtf8(text) : Bytes(text.begin(), text.end());
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!encodeEverything && IsAsciiAlphanumeric(b)) {
      out += static_cast<char>(b);
      continue;
    }
    std::string h = HexDigitsOf(b);
    if (h.size() == 1) h = "0" + h;
    out += "%" + h;
    // A long encoding must not freeze the window; handlers may re-enter here.
    DispatchWaitingMessages();
  }
  if (asUtf8) out = ReplaceInText(out, "%00", "", -1, true);
  if (keepAmpersandAndEquals) out = ReplaceEach(out, "%26|%3D", "&|=");
  if (!encodeEverything) out = ReplaceEach(out, "%2E|%5F|%2D", ".|_|-");
  return out;
}

Bytes GbkToUtf8(const std::string& text, bool dropTerminator) {
  Bytes bytes = Utf16ToUtf8(GbkToUtf16(text));
  if (dropTerminator && !bytes.empty()) bytes.pop_back();
  return bytes;
}

Bytes GbkToUtf16(const std::string& text, bool dropTerminator) {
  // The empty text goes in as no text at all, so it needs no units.
  const char* source = text.empty() ? nullptr : text.c_str();
  const int units = MultiByteToWideChar(CP_GBK, 0, source, -1, nullptr, 0);
  if (units <= 0) return {};
  std::vector<char16_t> wide(units, 0);
  if (MultiByteToWideChar(CP_GBK, 0, source, -1, wide.data(), units) != units) return {};
  Bytes bytes(static_cast<size_t>(units) * 2, 0);
  for (int i = 0; i < units; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(wide[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(wide[i] >> 8);
  }
  if (dropTerminator) bytes.resize(bytes.size() - 2);
  return bytes;
}

Bytes Utf16ToUtf8(const Bytes& bytes) {
  const int units = static_cast<int>(bytes.size() / 2);
  if (units == 0) return {};
  std::vector<char16_t> wide(units);
  for (int i = 0; i < units; ++i)
    wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(size, '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), size, nullptr, nullptr) != size)
    return {};
  return Bytes(out.begin(), out.end());
}

std::string HexDigitsOf(int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned int>(number));
  return buffer;
}

std::string ReplaceEach(const std::string& text, const std::string& findList,
                        const std::string& replaceList, bool caseSensitive, bool fillEmptyFromFirst,
                        const std::string& separator, int count) {
  const std::string sep = separator.empty() ? "|" : separator;
  const int limit = count < 1 ? -1 : count;
  const std::vector<std::string> finds = SplitAtSeparator(findList, sep);
  std::vector<std::string> replacements = SplitAtSeparator(replaceList, sep);
  replacements.resize(finds.size());
  std::string result = text;
  for (size_t i = 0; i < finds.size(); ++i) {
    if (fillEmptyFromFirst && replacements[i].empty()) replacements[i] = replacements[0];
    result = ReplaceInText(result, finds[i], replacements[i], limit, caseSensitive);
  }
  return result;
}
