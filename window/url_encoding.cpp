/*
 * Percent-encodes GBK text: UrlEncode turns it into UTF-8 through GbkToUtf16 and Utf16ToUtf8 when
 * asked, writes each byte as "%XX", then uses ReplaceEach to turn some codes back into their
 * characters. The converters keep the text's terminating zero unless told to drop it, and
 * UrlEncode removes the "%00" this leaves.
 */
#include "window/url_encoding.h"

#include <cstdint>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/bytes.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"
#include "platform/shell/code_pages.h"

namespace {

bool IsAsciiAlphanumeric(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

std::string UrlEncode(const std::string& text, bool asUtf8, bool keepAmpersandAndEquals, bool encodeEverything) {
  const Bytes bytes = asUtf8 ? GbkToUtf8(text) : Bytes(text.begin(), text.end());
  std::string out;
  for (const std::uint8_t b : bytes) {
    if (!encodeEverything && IsAsciiAlphanumeric(b)) {
      out += static_cast<char>(b);
      continue;
    }
    std::string h = HexDigitsOf(b);
    // HexDigitsOf drops leading zeros, so byte 10 gives "A", padded here to "%0A".
    if (h.size() == 1) h = "0" + h;
    out += "%" + h;
    // A long encoding must not freeze the window; handlers may re-enter here.
    DispatchWaitingMessages();
  }
  // Without dropTerminator, GbkToUtf8 ends in one zero byte, which the loop encoded as "%00"; this
  // takes it out again.
  if (asUtf8) out = ReplaceInText(out, "%00", "", 1, 0, true);
  // This runs after all bytes are encoded, so only the encoded forms are turned back: "a=b"
  // becomes "a%3Db" and then "a=b".
  if (keepAmpersandAndEquals) out = ReplaceEach(out, "%26|%3D", "&|=");
  if (!encodeEverything) out = ReplaceEach(out, "%2E|%5F|%2D", ".|_|-");
  return out;
}

Bytes GbkToUtf8(const std::string& text, bool dropTerminator) {
  Bytes bytes = Utf16ToUtf8(GbkToUtf16(text));
  // The terminating zero UTF-16 unit becomes one zero UTF-8 byte, so popping one byte removes
  // exactly it: "A" gives 41 00, then 41.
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
    // Low byte first, the UTF-16LE order that Utf16ToUtf8 reads back with ReadLe16.
    bytes[2 * i] = static_cast<std::uint8_t>(wide[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(wide[i] >> 8);
  }
  if (dropTerminator) bytes.resize(bytes.size() - 2);
  return bytes;
}

Bytes Utf16ToUtf8(const Bytes& bytes) {
  // Integer division drops an odd last byte.
  const int units = static_cast<int>(bytes.size() / 2);
  if (units == 0) return {};
  std::vector<char16_t> wide(units);
  for (int i = 0; i < units; ++i) wide[i] = ReadLe16(bytes.data() + 2 * i);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(size, '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), size, nullptr, nullptr) != size) return {};
  return Bytes(out.begin(), out.end());
}

std::string HexDigitsOf(int number) { return FormatHex(static_cast<std::uint32_t>(number)); }

std::string ReplaceEach(const std::string& text, const std::string& findList, const std::string& replaceList,
                        bool caseSensitive, bool fillEmptyFromFirst, const std::string& separator, int count) {
  const std::string sep = separator.empty() ? "|" : separator;
  const std::vector<std::string> finds = SplitAtSeparator(findList, sep);
  std::vector<std::string> replacements = SplitAtSeparator(replaceList, sep);
  // Extra find items get empty replacements; extra replacement items are cut off.
  replacements.resize(finds.size());
  std::string result = text;
  for (size_t i = 0; i < finds.size(); ++i) {
    if (fillEmptyFromFirst && replacements[i].empty()) replacements[i] = replacements[0];
    // Each pass works on the previous pass's result, so a later find item can match text an
    // earlier replacement put in.
    result = ReplaceInText(result, finds[i], replacements[i], 1, count < 1 ? 0 : count, caseSensitive);
  }
  return result;
}
