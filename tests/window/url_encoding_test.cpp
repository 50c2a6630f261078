/*
 * Checks URL encoding of GBK text, as UTF-8 or as GBK bytes, along with the byte conversions, hex
 * writing and list replacement beside it. The encoding, hex and replacement checks are tables of
 * named cases, and each row becomes one test.
 */
#include "window/url_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/loop/message_loop.h"

namespace {

// Copies each character of the string as one byte, including embedded zeros when the string was
// built with its length.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct EncodeCase {
  const char* name;
  const char* text;  // GBK after compilation
  // asUtf8 encodes the UTF-8 bytes instead of the GBK ones, keep leaves marks such as & and = as
  // they are, and everything percent-encodes letters and dots too.
  bool asUtf8, keep, everything;
  const char* encoded;
};

// Letters, digits, dot, underscore and hyphen stay, while ~, :, / and ? are encoded in these rows.
// Each wide character takes three escapes in UTF-8 and two in GBK.
const EncodeCase kEncode[] = {
    {"ChineseUtf8", "休息 a.b", true, false, false, "%E4%BC%91%E6%81%AF%20a.b"},
    {"ChineseUtf8Everything", "休息 a.b", true, false, true, "%E4%BC%91%E6%81%AF%20%61%2E%62"},
    {"ChineseGbk", "休息 a.b", false, false, false, "%D0%DD%CF%A2%20a.b"},
    {"ReservedUtf8", "a&b=c_d-e~f", true, false, false, "a%26b%3Dc_d-e%7Ef"},
    {"ReservedUtf8Kept", "a&b=c_d-e~f", true, true, false, "a&b=c_d-e%7Ef"},
    {"ReservedGbkKept", "a&b=c_d-e~f", false, true, false, "a&b=c_d-e%7Ef"},
    {"EmptyUtf8", "", true, false, false, ""},
    {"EmptyGbk", "", false, false, false, ""},
    {"EmptyEverything", "", true, true, true, ""},
    {"Tab", "\t", true, false, false, "%09"},
    {"CrLf", "\r\n", true, false, false, "%0D%0A"},
    {"ControlByteGbk", "\x01", false, false, false, "%01"},
    {"PlainWord", "Korvinta", true, false, false, "Korvinta"},
    {"Address", "http://x-1.example/info.asp?id=182", true, false, false,
     "http%3A%2F%2Fx-1.example%2Finfo.asp%3Fid%3D182"},
    // The second byte of a GBK character that is an ASCII letter stays as is.
    {"GbkSecondByteIsALetter", "\x81\x41", false, false, false, "%81A"},
};

class UrlEncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTable, Encodes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(UrlEncode(c.text, c.asUtf8, c.keep, c.everything), std::string(c.encoded)) << c.encoded;
}

INSTANTIATE_TEST_SUITE_P(Cases, UrlEncodeTable, ::testing::ValuesIn(kEncode),
                         [](const ::testing::TestParamInfo<EncodeCase>& c) { return c.param.name; });

TEST(UrlEncode, DefaultsEncodeTheGbkBytes) { EXPECT_EQ(UrlEncode("休"), "%D0%DD"); }

// GbkToUtf8 gives a terminating zero byte, as the conversion test below shows, and the encoding
// must leave it out. In everything mode the digit 0 becomes %30 and the percent sign becomes %25.
TEST(UrlEncode, NoEncodedZeroIsLeftInTheUtf8Form) {
  const std::string out = UrlEncode("分钟 00%", true, true, true);
  EXPECT_EQ(out.find("%00"), std::string::npos);
  EXPECT_EQ(out, "%E5%88%86%E9%92%9F%20%30%30%25");
}

TEST(UrlEncode, DispatchesWaitingMessagesPerEncodedByte) {
  int runs = 0;
  // Three tasks wait in the UI queue. Kept letters leave them waiting, and the single escaped
  // space runs all three.
  for (int i = 0; i < 3; ++i) PostToUiThread([&] { ++runs; });
  EXPECT_EQ(UrlEncode("ab", false), "ab");  // kept bytes dispatch nothing
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(UrlEncode(" ", false), "%20");
  EXPECT_EQ(runs, 3);
}

// Without the second argument each form ends with a terminator: two zero bytes for UTF-16 and one
// for UTF-8. Passing true drops it. UTF-16 units are little-endian, and empty input gives empty
// bytes either way.
TEST(GbkConversions, Utf16AndUtf8Forms) {
  EXPECT_EQ(GbkToUtf16("休a"), B(std::string("\x11\x4F"
                                             "a\0\0\0",
                                             6)));
  EXPECT_EQ(GbkToUtf16("休a", true), B(std::string("\x11\x4F"
                                                   "a\0",
                                                   4)));
  EXPECT_EQ(GbkToUtf8("休a"), B(std::string("\xE4\xBC\x91"
                                            "a\0",
                                            5)));
  EXPECT_EQ(GbkToUtf8("休a", true), B("\xE4\xBC\x91"
                                      "a"));
  EXPECT_EQ(GbkToUtf16(""), Bytes());
  EXPECT_EQ(GbkToUtf16("", true), Bytes());
  EXPECT_EQ(GbkToUtf8(""), Bytes());
  EXPECT_EQ(GbkToUtf8("", true), Bytes());
}

TEST(GbkConversions, Utf16ToUtf8IgnoresAnOddLastByte) {
  EXPECT_EQ(Utf16ToUtf8(B(std::string("a\0b", 3))), B("a"));
  // An odd trailing byte is dropped, and a zero unit becomes a zero byte rather than ending the
  // text. A surrogate pair becomes one four-byte sequence.
  EXPECT_EQ(Utf16ToUtf8(B(std::string("a\0\0\0", 4))), B(std::string("a\0", 2)));
  EXPECT_EQ(Utf16ToUtf8(B(std::string("\x3D\xD8\x00\xDE", 4))), B("\xF0\x9F\x98\x80"));
  EXPECT_EQ(Utf16ToUtf8(Bytes{}), Bytes());
}

struct HexCase {
  int number;
  const char* digits;
};
// Upper-case digits with no leading zeros, and zero is written as 0.
const HexCase kHex[] = {{0, "0"}, {9, "9"}, {10, "A"}, {15, "F"}, {16, "10"}, {255, "FF"}, {4096, "1000"}};

class HexDigitsOfTable : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexDigitsOfTable, Writes) {
  const HexCase& c = GetParam();
  EXPECT_EQ(HexDigitsOf(c.number), c.digits) << c.number;
}

INSTANTIATE_TEST_SUITE_P(Cases, HexDigitsOfTable, ::testing::ValuesIn(kHex),
                         [](const ::testing::TestParamInfo<HexCase>& c) {
                           return "Of" + std::to_string(c.param.number);
                         });

struct ReplaceCase {
  const char* name;
  const char *text, *finds, *replacements;
  bool caseSensitive, fillFromFirst;
  const char* separator;
  // finds and replacements are lists cut at separator, which is | when empty. count limits how
  // many matches are replaced, and zero or less means all.
  int count;
  const char* result;
};

// A find with no replacement of its own removes its match, unless fillFromFirst is set and it
// takes the first replacement, so x.y becomes x! or x!!. Case-insensitive matching also covers
// percent escapes, so %2e matches %2E.
const ReplaceCase kReplace[] = {
    {"TwoFindsOneReplacement", "x.y", ".|y", "!", false, false, "", 0, "x!"},
    {"TwoFindsFilledFromFirst", "x.y", ".|y", "!", false, true, "", 0, "x!!"},
    {"EmptyReplacement", "x.y", ".|y", "", false, false, "", 0, "x"},
    {"CaseInsensitive", "aAaA", "a", "b", false, false, "", 0, "bbbb"},
    {"CaseSensitive", "aAaA", "a", "b", true, false, "", 0, "bAbA"},
    {"CountTwo", "aaaa", "a", "b", true, false, "", 2, "bbaa"},
    {"NegativeCountReplacesAll", "aaaa", "a", "b", true, false, "", -3, "bbbb"},
    {"OwnSeparator", "a-b+c", "-#+", "1#2", true, false, "#", 0, "a1b2c"},
    {"PercentEscapes", "%2e%5F", "%2E|%5F", ".|_", false, false, "", 0, "._"},
    // Items apply one after another over the whole result.
    {"ItemsApplyInTurn", "ab", "a|b", "b|c", true, false, "", 0, "cc"},
    // An empty piece in the find list finds nothing.
    {"EmptyFindPiece", "ab", "|b", "x|y", true, false, "", 0, "ay"},
    // A match never begins on the second byte of a GBK character.
    {"NoMatchOnASecondGbkByte", "\xB0\xA1\xA1", "\xA1\xA1", "!", true, false, "", 0, "\xB0\xA1\xA1"},
    {"EmptyText", "", "a", "b", true, false, "", 0, ""},
};

class ReplaceEachTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceEachTable, Replaces) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceEach(c.text, c.finds, c.replacements, c.caseSensitive, c.fillFromFirst, c.separator, c.count),
            std::string(c.result))
      << c.text << " " << c.finds;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceEachTable, ::testing::ValuesIn(kReplace),
                         [](const ::testing::TestParamInfo<ReplaceCase>& c) { return c.param.name; });

}  // namespace
