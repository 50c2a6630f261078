/*
 * Checks the code-page conversions between GBK, UTF-16 and UTF-8 against the results the program
 * relies on. Wide and Narrow each call a conversion twice: first with no buffer, to learn the
 * length, and then to fill a buffer of exactly that length, expecting both calls to give the same
 * count. Invalid GBK comes out as question marks, and a lone surrogate comes out as U+FFFD. A
 * direction that is not supported, null or zero-length input and a buffer too small all return 0.
 */
#include "platform/shell/code_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A length of -1 reads up to and including the terminating zero, so the result then ends in a zero
// unit; an explicit length leaves the terminator out.
std::u16string Wide(const char* gbk, int length = -1) {
  const int n = MultiByteToWideChar(CP_GBK, 0, gbk, length, nullptr, 0);
  std::u16string out(n, u'\0');
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, gbk, length, out.data(), n), n);
  return out;
}

std::string Narrow(const std::u16string& units) {
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  EXPECT_EQ(
      WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()), out.data(), n, nullptr, nullptr),
      n);
  return out;
}

TEST(CodePages, GbkToUtf16CountsTheTerminatorWithLengthMinusOne) {
  EXPECT_EQ(Wide("\xD0\xDD"
                 "a"),
            std::u16string(u"休a\0", 3));
  EXPECT_EQ(Wide("\xD0\xDD"
                 "a",
                 2),
            u"休");
  EXPECT_EQ(Wide(""), std::u16string(1, u'\0'));
}

TEST(CodePages, InvalidGbkBecomesQuestionMarks) {
  EXPECT_EQ(Wide("a\xFF"
                 "b",
                 3),
            u"a?b");
  EXPECT_EQ(Wide("a\xD0", 2), u"a?");  // lead byte cut off at the end
  // An unassigned two-byte code (A2 E3) is one "?", and its second byte goes with it.
  EXPECT_EQ(Wide("\xA2\xE3"
                 "b",
                 3),
            u"?b");
  // 0x30 is not a valid second byte after this lead, so only the lead becomes "?" and the 0 is
  // then read on its own.
  EXPECT_EQ(Wide("\x81\x30"
                 "b",
                 3),
            u"?0b");  // no second byte after the lead: one byte
}

TEST(CodePages, Utf16ToUtf8) {
  EXPECT_EQ(Narrow(std::u16string(u"休a\0", 3)), std::string("\xE4\xBC\x91"
                                                             "a\0",
                                                             5));
  EXPECT_EQ(Narrow(u"\U0001F600"), "\xF0\x9F\x98\x80");
  // A high surrogate with no low one after it becomes the UTF-8 replacement character EF BF BD,
  // and the x that follows is kept.
  EXPECT_EQ(Narrow(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  const char16_t zeroEnded[] = u"ab";
  // With -1 the count includes the terminator: two letters plus the zero give 3.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, zeroEnded, -1, nullptr, 0, nullptr, nullptr), 3);
}

TEST(CodePages, FailuresGiveZero) {
  char16_t small[1];
  char narrow[1];
  const char16_t units[] = u"ab";
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, nullptr, -1, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, "ab", 0, nullptr, 0), 0);
  // CP_UTF8 is not accepted as a source code page here, so the call gives 0.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_GBK, 0, "ab", -1, small, 1), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, units, 2, narrow, 1, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_GBK, 0, units, 2, nullptr, 0, nullptr, nullptr), 0);
}

}  // namespace
