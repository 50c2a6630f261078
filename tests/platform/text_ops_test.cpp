/*
 * Checks the byte-level text routines on GBK and GB18030 text: forward and backward search,
 * replacement, slicing, copying, counting and splitting. Positions are 1-based bytes and -1 means
 * not found. The cases pin down that a match starts only where a character starts, so a trailing
 * byte or a digit inside a four-byte sequence is never taken for text of its own. Each table row
 * goes once through its TEST_P body, which calls the routines with the row's fields.
 */
#include "platform/runtime/text/text_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

// "中" is D6 D0 and "文" CE C4 in GBK; "\xD6\x41" has "A" as its second byte.
struct FindCase {
  const char* name;
  std::string text, sought;
  // The 1-based byte where the forward search begins; past the end nothing is found, as 9 in "abc"
  // gives -1.
  int start;
  // ASCII case folding, so "BC" matches "bc" only when this is set.
  bool fold;
  int forward;
  // The bound for the backward search: 0 searches the whole text, and otherwise a match must end
  // before it, so "bc" in "abcabc" with 6 gives 2, because the match at 5 reaches byte 6.
  int position;
  int backward;
};

class FindInTextTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindInTextTable, ForwardAndBackward) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindInText(c.text, c.sought, c.start, c.fold), c.forward);
  EXPECT_EQ(FindInTextBackward(c.text, c.sought, c.position, c.fold), c.backward);
}

// An empty sought string is found at 1 for any start inside the text, but not past its end or in
// empty text. In WideFromTwo, start 2 falls inside the first 中 (bytes 1–2), so that one is skipped
// and the next is found at 5. In NotAcrossCharacters, D0 CE is the tail of 中 and the head of 文, so
// it never matches.
INSTANTIATE_TEST_SUITE_P(TextOpsTest, FindInTextTable,
                         testing::Values(FindCase{"FromTheStart", "abcabc", "bc", 1, false, 2, 0, 5},
                                         FindCase{"BackwardWhollyBeforePosition", "abcabc", "bc", 3, false, 5, 6, 2},
                                         FindCase{"AsciiFolding", "abcabc", "BC", 1, true, 2, 0, 5},
                                         FindCase{"NoFoldingNoMatch", "abcabc", "BC", 1, false, -1, 0, -1},
                                         FindCase{"NothingBeforePositionOne", "abc", "abc", 1, false, 1, 1, -1},
                                         FindCase{"Missing", "abc", "x", 1, false, -1, 0, -1},
                                         FindCase{"EmptyFoundAtTheStart", "abc", "", 1, false, 1, 0, 1},
                                         FindCase{"EmptyAtOneWhateverTheStart", "abc", "", 2, false, 1, 2, 1},
                                         FindCase{"EmptyStretchHoldsNothing", "abc", "", 4, false, -1, 1, -1},
                                         FindCase{"EmptyInEmpty", "", "", 1, false, -1, 0, -1},
                                         FindCase{"StartBeyondTheEnd", "abc", "a", 9, false, -1, 0, 1},
                                         FindCase{"NeverOnASecondByte",
                                                  "\xD6\x41"
                                                  "A",
                                                  "A", 1, false, 3, 0, 3},
                                         FindCase{"WideFromTwo", "中文中", "中", 2, false, 5, 0, 5},
                                         FindCase{"NotAcrossCharacters", "\xD6\xD0\xCE\xC4", "\xD0\xCE", 1, false, -1,
                                                  0, -1}),
                         CaseName<FindCase>);

struct ReplaceCase {
  const char* name;
  std::string text, find, replacement;
  // Count 0 replaces every match, as LineBreaks shows, and 1 stops after the first; text before
  // start is kept, so FromTwoAtMostOne keeps its leading "a".
  int start, count;
  // The reverse sense of FindCase's fold: false here folds case.
  bool caseSensitive;
  std::string result;
};

class ReplaceInTextTable : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceInTextTable, Result) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceInText(c.text, c.find, c.replacement, c.start, c.count, c.caseSensitive), c.result);
}

// Matches are taken left to right without overlap: four quotes give two replacements, three give
// one plus a leftover quote.
INSTANTIATE_TEST_SUITE_P(TextOpsTest, ReplaceInTextTable,
                         testing::Values(ReplaceCase{"LineBreaks", "a\r\nb\r\n", "\r\n", "┊*┊", 1, 0, true, "a┊*┊b┊*┊"},
                                         ReplaceCase{"NoOverlap", "''''", "''", "\"", 1, 0, true, "\"\""},
                                         ReplaceCase{"OddCount", "'''", "''", "\"", 1, 0, true, "\"'"},
                                         ReplaceCase{"CaseInsensitive", "aAa", "a", "x", 1, 0, false, "xxx"},
                                         ReplaceCase{"FromTwoAtMostOne", "aAa", "a", "x", 2, 1, true, "aAx"},
                                         ReplaceCase{"Removal", "x\"y\"", "\"", "", 1, 0, true, "xy"},
                                         ReplaceCase{"NotInsideACharacter",
                                                     "\xD6\x41"
                                                     "A",
                                                     "A", "b", 1, 0, true,
                                                     "\xD6\x41"
                                                     "b"}),
                         CaseName<ReplaceCase>);

TEST(TextOpsTest, SlicesAndPieces) {
  EXPECT_EQ(TextSlice("abcdef", 2, 3), "bcd");
  // A 1-based start and a length, clipped at the end: from 5 with length 9 leaves "ef".
  EXPECT_EQ(TextSlice("abcdef", 5, 9), "ef");
  EXPECT_EQ(TextSlice("abcdef", 7, 1), "");
  EXPECT_EQ(TextSlice("abcdef", 0, 1), "");
  EXPECT_EQ(TextSlice("abcdef", 1, 0), "");
  EXPECT_EQ(TextHead("abc", 1), "a");
  EXPECT_EQ(TextTail("abc", 1), "c");
  EXPECT_EQ(TextTail("", 1), "");
  EXPECT_EQ(TextCopies("ab", 3), "ababab");
  EXPECT_EQ(TextCopies("ab", 0), "");
  // Counts bytes, not characters: 中 is two bytes in GBK, plus one for "a".
  EXPECT_EQ(TextByteCount("中a"), 3);
  EXPECT_EQ(SplitAtSeparator("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
  // The third argument caps the number of pieces kept.
  EXPECT_EQ(SplitAtSeparator("a,b,c", ",", 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitAtSeparator("").empty());
  // An empty last piece is dropped; one at the start or between separators stays.
  EXPECT_EQ(SplitAtSeparator("a|b|", "|"), (std::vector<std::string>{"a", "b"}));
  // The single separator yields two empty pieces; the last is dropped, leaving one.
  EXPECT_EQ(SplitAtSeparator("|", "|"), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitAtSeparator("|a", "|"), (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(SplitAtSeparator("a||", "|"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(RawBytesOf("a\r"), (Bytes{'a', '\r'}));
}

// Program paths hold GB18030's four-byte sequences (lead, digit, lead, digit)
// for characters GBK lacks: "ö" is 81 30 8B 32. A search or a split never
// begins inside one, so its digits are never taken for the text's own.
TEST(TextOpsTest, FourByteSequencesStayWhole) {
  const std::string o = "ö";
  ASSERT_EQ(o, "\x81\x30\x8B\x32");
  // "j" is byte 1, ö bytes 2–5, "r" 6 and "g" 7, so the "0" is at 8; the 30 at byte 3 belongs to
  // ö.
  EXPECT_EQ(FindInText("j" + o + "rg0", "0"), 8);
  EXPECT_EQ(FindInTextBackward("0j" + o + "rg", "0"), 1);
  EXPECT_EQ(FindInText(o, "\x30\x8B"), -1);
  // The 32 that ends ö is left alone; only the two outer "2"s are replaced.
  EXPECT_EQ(ReplaceInText("2" + o + "2", "2", "x"), "x" + o + "x");
  EXPECT_EQ(SplitAtSeparator("/tmp/jörg/😀.mp3", "/"), (std::vector<std::string>{"", "tmp", "jörg", "😀.mp3"}));
  EXPECT_EQ(SplitAtSeparator("a" + o + "b", "0"), (std::vector<std::string>{"a" + o + "b"}));
  // "D", ":" and "\" are bytes 1–3, and the two Hangul characters fill 4–11 at four bytes each, so
  // the last "\" is byte 12.
  EXPECT_EQ(FindInTextBackward("D:\\한글\\Straße", "\\"), 12);
  // A lead byte before a digit that starts no four-byte sequence is one byte.
  EXPECT_EQ(FindInText("\x81"
                       "0x",
                       "0"),
            2);
  // Three bytes that stop before a fourth form no sequence, so the 30 at byte 2 is found.
  EXPECT_EQ(FindInText("\x81\x30\x8B", "0"), 2);
}

}  // namespace
