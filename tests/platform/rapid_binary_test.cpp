/*
 * Tests RapidBinary, a byte buffer searched and edited at one-based positions. Find scans forward
 * from a start, and FindLast scans backward for an occurrence ending at or before a position.
 * Holding fills a buffer through Append. Two tables, each row named by CaseName, drive the
 * searches and the edits. Separate tests cover GetBytes slicing with a zero-based offset, Copy
 * giving an independent buffer, and LoadFile keeping the old content when it fails.
 */
#include "platform/runtime/files/rapid_binary.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.h"

namespace {

// Turns a string's characters into Bytes one for one, so a zero-length string gives an empty
// buffer.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

RapidBinary Holding(const std::string& s) {
  RapidBinary b;
  b.Append(B(s));
  return b;
}

// One row checks both directions: found and foundLast are one-based results, and -1 means not
// found.
struct FindCase {
  const char* name;
  const char* content;
  const char* pattern;
  int start;
  int found;
  int position;  // for FindLast
  int foundLast;
};

class FindTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindTable, FindAndFindLast) {
  const FindCase& c = GetParam();
  RapidBinary b = Holding(c.content);
  // In "abcabc", "bc" sits at 2 and 5; a start of 3 skips the first and finds 5, and a start of 0
  // or -5 is treated as 1.
  EXPECT_EQ(b.Find(B(c.pattern), c.start), c.found) << c.content << " / " << c.pattern;
  // An occurrence counts only if it ends at or before the position. With position 5, the "bc" at 5
  // ends at 6 and is skipped, so 2 is found; with position 2, the one at 2 ends at 3 and nothing
  // is found.
  EXPECT_EQ(b.FindLast(B(c.pattern), c.position), c.foundLast) << c.content << " / " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(RapidBinaryTest, FindTable,
                         testing::Values(
                             // 0 counts as 1; last one ends at 6
                             FindCase{"StartZeroCountsAsOne", "abcabc", "bc", 0, 2, 6, 5},
                             // an occurrence must lie wholly before
                             FindCase{"WhollyBeforePosition", "abcabc", "bc", 3, 5, 5, 2},
                             FindCase{"StartPastTheLastOne", "abcabc", "bc", 6, -1, 2, -1},
                             FindCase{"Absent", "abcabc", "x", 1, -1, 100, -1},
                             FindCase{"EmptyContent", "", "a", 1, -1, 1, -1},
                             FindCase{"CrLf", "a\r\nb", "\r\n", -5, 2, 3, 2},
                             // an empty pattern is never found
                             FindCase{"EmptyPattern", "abc", "", 1, -1, 3, -1},
                             FindCase{"PositionZeroFindsNothing", "abc", "abc", 1, 1, 0, -1}),
                         CaseName<FindCase>);

struct EditCase {
  const char* name;
  void (*edit)(RapidBinary&);
  const char* result;
};

class EditTable : public testing::TestWithParam<EditCase> {};

TEST_P(EditTable, EditsAtOneBasedPositions) {
  const EditCase& c = GetParam();
  RapidBinary b = Holding("abc");
  c.edit(b);
  EXPECT_EQ(b.GetBytes(), B(c.result)) << c.name;
}

// Insert puts bytes before the given one-based position, so 1 prepends and length+1 or more
// appends. Remove(start, count) drops count bytes from start, stops at the end, and does nothing
// when start is past the end or count is 0.
INSTANTIATE_TEST_SUITE_P(
    RapidBinaryTest, EditTable,
    testing::Values(EditCase{"InsertAtStart", [](RapidBinary& b) { b.Insert(1, B("X")); }, "Xabc"},
                    EditCase{"InsertInMiddle", [](RapidBinary& b) { b.Insert(3, B("X")); }, "abXc"},
                    EditCase{"InsertAtLengthPlusOneAppends", [](RapidBinary& b) { b.Insert(4, B("X")); }, "abcX"},
                    EditCase{"InsertBeyondAppends", [](RapidBinary& b) { b.Insert(99, B("X")); }, "abcX"},
                    EditCase{"RemoveInMiddle", [](RapidBinary& b) { b.Remove(2, 1); }, "ac"},
                    EditCase{"RemovePastEndIsCut", [](RapidBinary& b) { b.Remove(2, 99); }, "a"},
                    EditCase{"RemoveOutsideDoesNothing", [](RapidBinary& b) { b.Remove(4, 1); }, "abc"},
                    EditCase{"RemoveZeroDoesNothing", [](RapidBinary& b) { b.Remove(1, 0); }, "abc"},
                    EditCase{"Append", [](RapidBinary& b) { b.Append(B("de")); }, "abcde"},
                    EditCase{"Clear", [](RapidBinary& b) { b.Clear(); }, ""}),
    CaseName<EditCase>);

TEST(RapidBinaryTest, GetBytesIsCutAtTheEnd) {
  RapidBinary b = Holding("abcdef");
  // Unlike Find and Insert, GetBytes takes a zero-based offset: (0, 2) gives "ab", and (5, 10)
  // gives the last byte plus the one before, cut at the end.
  EXPECT_EQ(b.GetBytes(0, 2), B("ab"));
  EXPECT_EQ(b.GetBytes(5, 10), B("ef"));
  // An offset past the end gives an empty result rather than failing.
  EXPECT_EQ(b.GetBytes(7, 1), B(""));
  EXPECT_EQ(b.GetBytes(2, 0), B(""));
  EXPECT_EQ(b.GetLength(), 6);
}

TEST(RapidBinaryTest, CopyIsIndependent) {
  RapidBinary a = Holding("abc");
  RapidBinary b = a.Copy();
  // Appending to the copy must leave the source unchanged, which shows the two do not share
  // storage.
  b.Append(B("d"));
  EXPECT_EQ(a.GetBytes(), B("abc"));
  EXPECT_EQ(b.GetBytes(), B("abcd"));
}

TEST(RapidBinaryTest, LoadFileKeepsContentWhenItFails) {
  RapidBinary b = Holding("old");
  // An empty name and a path in a missing folder both fail, and neither may clear what the buffer
  // held.
  EXPECT_FALSE(b.LoadFile(""));
  EXPECT_FALSE(b.LoadFile("/nonexistent-dir/none.ini"));
  EXPECT_EQ(b.GetBytes(), B("old"));
}

}  // namespace
