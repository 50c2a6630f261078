#include <gtest/gtest.h>

#include <string>

#include "window/typewriter.h"

namespace {

// "工作" is two two-byte characters in the program's GBK texts.
const std::string kTwoWide = "工作";
const std::string kWideThenLine = std::string("工") + "a\r\nb";

struct CountCase {
  std::string text;
  int mode;
  int expected;
};

TEST(CountChars, CountsByTheCharacterRule) {
  ASSERT_EQ(kTwoWide.size(), 4u);
  const CountCase cases[] = {
      {"ab", 1, 2},          {kTwoWide, 1, 2}, {"a\r\nb", 1, 3}, {"\r", 1, 1},    {"\n\r", 1, 2},
      {"a\n", 1, 2},         {"a\r", 1, 2},    {"", 1, 0},       {"a\x81", 1, 1},  // a lone last lead byte is not a
                                                                                   // character
      {"a\r\nb", 0, 2},      {"a\r\nb", 2, 4}, {"a\r\nb", 7, 3},                   // unknown modes count like mode 1
      {kWideThenLine, 1, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountChars(c.text, c.mode), c.expected) << "mode " << c.mode << " text of " << c.text.size() << " bytes";
  }
  EXPECT_EQ(CountChars("a\r\nb"), 3);
}

struct MidCase {
  std::string text;
  int start;
  int count;
  std::string expected;
};

TEST(MidChars, CutsByCharacters) {
  ASSERT_EQ(kWideThenLine.size(), 6u);
  const MidCase cases[] = {
      {kWideThenLine, 2, 1, "a"},
      {kWideThenLine, 3, 1, "\r\n"},
      {kWideThenLine, 1, 2, "工a"},
      {kWideThenLine, 1, 1, "工"},
      {kWideThenLine, 4, 1, "b"},
      {"ab", 3, 1, ""},
      {"ab", 2, 5, "b"},
      {"ab", 0, 1, "a"},
      {"ab", -4, 1, "a"},
      {"ab", 1, 0, ""},
      {"ab", 1, -1, ""},
      {"", 1, 1, ""},
      {"a\x81", 2, 1, "\x81"},  // the dangling lead byte is still the tail
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MidChars(c.text, c.start, c.count), c.expected) << "start " << c.start << " count " << c.count;
  }
}

}  // namespace
