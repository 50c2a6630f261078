#pragma once
// Percent-encoding of the share strip's texts: GBK text to the "%XX" form of
// its UTF-8 (or GBK) bytes, and the small helpers it is built from.
#include <string>

#include "platform/runtime/text/bytes.h"

// Keeps ASCII letters, digits, ".", "_" and "-" (and "&", "=" on request) and
// writes every other byte as "%" and two upper-case hex digits. encodeEverything
// encodes letters and digits too. asUtf8 false encodes the GBK bytes as they are.
// Dispatches waiting UI messages after each encoded byte.
std::string UrlEncode(const std::string& text, bool asUtf8 = false, bool keepAmpersandAndEquals = false,
                      bool encodeEverything = false);

// The UTF-8 bytes of a GBK text, followed by one zero byte unless dropTerminator.
// The empty text gives no bytes at all.
Bytes GbkToUtf8(const std::string& text, bool dropTerminator = false);

// The UTF-16LE units of a GBK text, followed by one zero unit unless
// dropTerminator. The empty text gives no bytes at all.
Bytes GbkToUtf16(const std::string& text, bool dropTerminator = false);

// The UTF-8 form of UTF-16LE units (an odd last byte is ignored).
Bytes Utf16ToUtf8(const Bytes& bytes);

// Upper-case hexadecimal digits without leading zeros: 10 gives "A".
std::string HexDigitsOf(int number);

// Replaces every item of findList (split at separator, "|" when empty) by the
// item at the same place of replaceList, one item after the other over the
// whole text. A missing replacement is empty, or the first replacement when
// fillEmptyFromFirst. count below 1 replaces every occurrence.
std::string ReplaceEach(const std::string& text, const std::string& findList, const std::string& replaceList = "",
                        bool caseSensitive = false, bool fillEmptyFromFirst = false, const std::string& separator = "",
                        int count = 0);
