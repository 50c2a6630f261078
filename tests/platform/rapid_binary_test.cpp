#include "platform/runtime/files/rapid_binary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

RapidBinary Holding(const std::string& s) {
  RapidBinary b;
  b.Append(B(s));
  return b;
}

TEST(RapidBinaryTest, FindAndFindLast) {
  struct Case {
    const char* content;
    const char* pattern;
    int start;
    int found;
    int position;  // for FindLast
    int foundLast;
  } cases[] = {
      {"abcabc", "bc", 0, 2, 6, 5},     // 0 counts as 1; last one ends at 6
      {"abcabc", "bc", 3, 5, 5, 2},     // an occurrence must lie wholly before
      {"abcabc", "bc", 6, -1, 2, -1},   // start past the last one
      {"abcabc", "x", 1, -1, 100, -1},  // absent
      {"", "a", 1, -1, 1, -1},          // empty content
      {"a\r\nb", "\r\n", -5, 2, 3, 2},  // CR LF
      {"abc", "", 1, -1, 3, -1},        // an empty pattern is never found
      {"abc", "abc", 1, 1, 0, -1},      // position 0 finds nothing
  };
  for (const Case& c : cases) {
    RapidBinary b = Holding(c.content);
    EXPECT_EQ(b.Find(B(c.pattern), c.start), c.found) << c.content << " / " << c.pattern;
    EXPECT_EQ(b.FindLast(B(c.pattern), c.position), c.foundLast) << c.content << " / " << c.pattern;
  }
}

TEST(RapidBinaryTest, EditsAtOneBasedPositions) {
  struct Case {
    const char* name;
    void (*edit)(RapidBinary&);
    const char* result;
  } cases[] = {
      {"insert at start", [](RapidBinary& b) { b.Insert(1, B("X")); }, "Xabc"},
      {"insert in middle", [](RapidBinary& b) { b.Insert(3, B("X")); }, "abXc"},
      {"insert at length + 1 appends", [](RapidBinary& b) { b.Insert(4, B("X")); }, "abcX"},
      {"insert beyond appends", [](RapidBinary& b) { b.Insert(99, B("X")); }, "abcX"},
      {"remove in middle", [](RapidBinary& b) { b.Remove(2, 1); }, "ac"},
      {"remove past end is cut", [](RapidBinary& b) { b.Remove(2, 99); }, "a"},
      {"remove outside does nothing", [](RapidBinary& b) { b.Remove(4, 1); }, "abc"},
      {"remove zero does nothing", [](RapidBinary& b) { b.Remove(1, 0); }, "abc"},
      {"append", [](RapidBinary& b) { b.Append(B("de")); }, "abcde"},
      {"clear", [](RapidBinary& b) { b.Clear(); }, ""},
  };
  for (const Case& c : cases) {
    RapidBinary b = Holding("abc");
    c.edit(b);
    EXPECT_EQ(b.GetBytes(), B(c.result)) << c.name;
  }
}

TEST(RapidBinaryTest, GetBytesIsCutAtTheEnd) {
  RapidBinary b = Holding("abcdef");
  EXPECT_EQ(b.GetBytes(0, 2), B("ab"));
  EXPECT_EQ(b.GetBytes(5, 10), B("ef"));
  EXPECT_EQ(b.GetBytes(7, 1), B(""));
  EXPECT_EQ(b.GetBytes(2, 0), B(""));
  EXPECT_EQ(b.GetLength(), 6);
}

TEST(RapidBinaryTest, CopyIsIndependent) {
  RapidBinary a = Holding("abc");
  RapidBinary b = a.Copy();
  b.Append(B("d"));
  EXPECT_EQ(a.GetBytes(), B("abc"));
  EXPECT_EQ(b.GetBytes(), B("abcd"));
}

TEST(RapidBinaryTest, LoadFileKeepsContentWhenItFails) {
  RapidBinary b = Holding("old");
  EXPECT_FALSE(b.LoadFile(""));
  EXPECT_FALSE(b.LoadFile("/nonexistent-dir/none.ini"));
  EXPECT_EQ(b.GetBytes(), B("old"));
}

}  // namespace
