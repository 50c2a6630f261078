#include "window/url_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/loop/message_loop.h"

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct EncodeCase {
  const char* text;  // GBK after compilation
  bool asUtf8, keep, everything;
  const char* encoded;
};

const EncodeCase kEncode[] = {
    {"休息 a.b", true, false, false, "%E4%BC%91%E6%81%AF%20a.b"},
    {"休息 a.b", true, false, true, "%E4%BC%91%E6%81%AF%20%61%2E%62"},
    {"休息 a.b", false, false, false, "%D0%DD%CF%A2%20a.b"},
    {"a&b=c_d-e~f", true, false, false, "a%26b%3Dc_d-e%7Ef"},
    {"a&b=c_d-e~f", true, true, false, "a&b=c_d-e%7Ef"},
    {"a&b=c_d-e~f", false, true, false, "a&b=c_d-e%7Ef"},
    {"", true, false, false, ""},
    {"", false, false, false, ""},
    {"", true, true, true, ""},
    {"\t", true, false, false, "%09"},
    {"\r\n", true, false, false, "%0D%0A"},
    {"\x01", false, false, false, "%01"},
    {"Korvinta", true, false, false, "Korvinta"},
    {"http://x-1.example/info.asp?id=182", true, false, false, "http%3A%2F%2Fx-1.example%2Finfo.asp%3Fid%3D182"},
    // The second byte of a GBK character that is an ASCII letter stays as is.
    {"\x81\x41", false, false, false, "%81A"},
};

TEST(UrlEncode, Table) {
  for (const auto& c : kEncode)
    EXPECT_EQ(UrlEncode(c.text, c.asUtf8, c.keep, c.everything), std::string(c.encoded)) << c.encoded;
}

TEST(UrlEncode, DefaultsEncodeTheGbkBytes) { EXPECT_EQ(UrlEncode("休"), "%D0%DD"); }

TEST(UrlEncode, NoEncodedZeroIsLeftInTheUtf8Form) {
  const std::string out = UrlEncode("分钟 00%", true, true, true);
  EXPECT_EQ(out.find("%00"), std::string::npos);
  EXPECT_EQ(out, "%E5%88%86%E9%92%9F%20%30%30%25");
}

TEST(UrlEncode, DispatchesWaitingMessagesPerEncodedByte) {
  int runs = 0;
  for (int i = 0; i < 3; ++i) PostToUiThread([&] { ++runs; });
  EXPECT_EQ(UrlEncode("ab", false), "ab");  // kept bytes dispatch nothing
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(UrlEncode(" ", false), "%20");
  EXPECT_EQ(runs, 3);
}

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
  EXPECT_EQ(Utf16ToUtf8(B(std::string("a\0\0\0", 4))), B(std::string("a\0", 2)));
  EXPECT_EQ(Utf16ToUtf8(B(std::string("\x3D\xD8\x00\xDE", 4))), B("\xF0\x9F\x98\x80"));
  EXPECT_EQ(Utf16ToUtf8(Bytes{}), Bytes());
}

TEST(HexDigitsOf, Table) {
  const struct {
    int number;
    const char* digits;
  } cases[] = {{0, "0"}, {9, "9"}, {10, "A"}, {15, "F"}, {16, "10"}, {255, "FF"}, {4096, "1000"}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitsOf(c.number), c.digits) << c.number;
}

struct ReplaceCase {
  const char *text, *finds, *replacements;
  bool caseSensitive, fillFromFirst;
  const char* separator;
  int count;
  const char* result;
};

const ReplaceCase kReplace[] = {
    {"x.y", ".|y", "!", false, false, "", 0, "x!"},
    {"x.y", ".|y", "!", false, true, "", 0, "x!!"},
    {"x.y", ".|y", "", false, false, "", 0, "x"},
    {"aAaA", "a", "b", false, false, "", 0, "bbbb"},
    {"aAaA", "a", "b", true, false, "", 0, "bAbA"},
    {"aaaa", "a", "b", true, false, "", 2, "bbaa"},
    {"aaaa", "a", "b", true, false, "", -3, "bbbb"},
    {"a-b+c", "-#+", "1#2", true, false, "#", 0, "a1b2c"},
    {"%2e%5F", "%2E|%5F", ".|_", false, false, "", 0, "._"},
    // Items apply one after another over the whole result.
    {"ab", "a|b", "b|c", true, false, "", 0, "cc"},
    // An empty piece in the find list finds nothing.
    {"ab", "|b", "x|y", true, false, "", 0, "ay"},
    // A match never begins on the second byte of a GBK character.
    {"\xB0\xA1\xA1", "\xA1\xA1", "!", true, false, "", 0, "\xB0\xA1\xA1"},
    {"", "a", "b", true, false, "", 0, ""},
};

TEST(ReplaceEach, Table) {
  for (const auto& c : kReplace)
    EXPECT_EQ(ReplaceEach(c.text, c.finds, c.replacements, c.caseSensitive, c.fillFromFirst, c.separator, c.count),
              std::string(c.result))
        << c.text << " " << c.finds;
}

}  // namespace
