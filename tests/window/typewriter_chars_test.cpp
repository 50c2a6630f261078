/*
 * Checks how the typewriter counts and cuts characters in GBK text, where a lead byte and the byte
 * after it make one character and CR LF counts as one character by default. Each table row runs as
 * its own named test.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.h"
#include "window/typewriter.h"

namespace {

// "工作" is two two-byte characters in the program's GBK texts.
const std::string kTwoWide = "工作";
// Six bytes holding four characters: the wide one, a, CR LF and b, at positions 1 to 4.
const std::string kWideThenLine = std::string("工") + "a\r\nb";

struct CountCase {
  const char* name;
  std::string text;
  // 1 is the default rule, 0 leaves line breaks out, 2 counts each CR and LF byte, and any other
  // value counts like 1.
  int mode;
  int expected;
};

class CountChars : public testing::TestWithParam<CountCase> {};

TEST_P(CountChars, CountsByTheCharacterRule) {
  const CountCase& c = GetParam();
  EXPECT_EQ(::CountChars(c.text, c.mode), c.expected) << "mode " << c.mode << " text of " << c.text.size() << " bytes";
}

// A lead byte left alone at the end is not counted, so "a\x81" counts 1, and LF then CR is two
// breaks rather than one pair.
INSTANTIATE_TEST_SUITE_P(Texts, CountChars,
                         testing::Values(CountCase{"TwoLetters", "ab", 1, 2}, CountCase{"TwoWide", kTwoWide, 1, 2},
                                         CountCase{"CrLfIsOne", "a\r\nb", 1, 3}, CountCase{"LoneCr", "\r", 1, 1},
                                         CountCase{"LfThenCr", "\n\r", 1, 2}, CountCase{"LastLf", "a\n", 1, 2},
                                         CountCase{"LastCr", "a\r", 1, 2}, CountCase{"Empty", "", 1, 0},
                                         CountCase{"LoneLastLeadByteNotCounted", "a\x81", 1, 1},
                                         CountCase{"Mode0SkipsLineBreaks", "a\r\nb", 0, 2},
                                         CountCase{"Mode2CountsEachLineBreakByte", "a\r\nb", 2, 4},
                                         CountCase{"UnknownModeCountsLikeMode1", "a\r\nb", 7, 3},
                                         CountCase{"WideThenLine", kWideThenLine, 1, 4}),
                         CaseName<CountCase>);

TEST(CountCharsDefault, ModeLeftOutIsMode1) {
  // Fails first when the wide text is not four bytes, so a wrong source encoding shows here and
  // not as odd counts.
  ASSERT_EQ(kTwoWide.size(), 4u);
  EXPECT_EQ(::CountChars("a\r\nb"), 3);
}

struct MidCase {
  const char* name;
  std::string text;
  int start;
  int count;
  std::string expected;
};

class MidChars : public testing::TestWithParam<MidCase> {};

TEST_P(MidChars, CutsByCharacters) {
  const MidCase& c = GetParam();
  EXPECT_EQ(::MidChars(c.text, c.start, c.count), c.expected) << "start " << c.start << " count " << c.count;
}

// Positions start at 1 and a start below 1 is read as 1. A count of zero or less gives nothing,
// and a count past the end stops there. A trailing lead byte, which CountChars leaves uncounted,
// is still cut out as its own character.
INSTANTIATE_TEST_SUITE_P(
    Texts, MidChars,
    testing::Values(MidCase{"LetterAfterWide", kWideThenLine, 2, 1, "a"},
                    MidCase{"CrLfIsOneCharacter", kWideThenLine, 3, 1, "\r\n"},
                    MidCase{"WideAndLetter", kWideThenLine, 1, 2, "工a"}, MidCase{"Wide", kWideThenLine, 1, 1, "工"},
                    MidCase{"AfterCrLf", kWideThenLine, 4, 1, "b"}, MidCase{"StartPastTheEnd", "ab", 3, 1, ""},
                    MidCase{"CountPastTheEnd", "ab", 2, 5, "b"}, MidCase{"StartZero", "ab", 0, 1, "a"},
                    MidCase{"StartNegative", "ab", -4, 1, "a"}, MidCase{"CountZero", "ab", 1, 0, ""},
                    MidCase{"CountNegative", "ab", 1, -1, ""}, MidCase{"Empty", "", 1, 1, ""},
                    MidCase{"DanglingLeadByteIsTheTail", "a\x81", 2, 1, "\x81"}),
    CaseName<MidCase>);

TEST(MidCharsText, WideThenLineIsSixBytes) { EXPECT_EQ(kWideThenLine.size(), 6u); }

}  // namespace
