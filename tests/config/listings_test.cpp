/*
 * Checks the store's listings and the free TextBetween and UnescapeQuotes helpers. ListSections
 * and ListKeys need the store's own open file, while ListSectionsWithKey and ListKeysWithValue
 * still answer from the content when opening failed. Each listing case opens a store on given
 * text, fills a vector that starts with a stale entry, and checks the returned count, the names in
 * file order and that the content is unchanged. TextBetween cases also check where the in/out
 * position ends up.
 */
#include "platform/runtime/loop/message_loop.h"
#include "store_fixture.h"

namespace {

using Names = std::vector<std::string>;
// Two sections; "y=abc]" ends in "]" yet is a key line, and the last line has no line end.
const std::string kText = "[A]\r\nx=1\r\n[B]\r\ny=abc]\r\nk=2";

// list runs one listing on the store; result holds the names in the order found.
struct ListingCase {
  const char* name;
  std::string content;
  std::function<int(ConfigModule&, Names&)> list;
  Names result;
};

class ListingTable : public StoreTest, public testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTable, ListsSectionsAndKeys) {
  const ListingCase& c = GetParam();
  TestStore store;
  OpenWith(store, c.content);
  Names names = {"stale"};
  EXPECT_EQ(c.list(store, names), static_cast<int>(c.result.size())) << c.name;
  EXPECT_EQ(names, c.result) << c.name;
  EXPECT_EQ(store.Content(), c.content);
}

// In "with value twice in a line", "k=1=1" holds "=1" at two places, giving "k" and "k=1": each
// occurrence yields the text from the line start up to that "=", which is also why "n=a=1" gives
// "n=a" and "j=10" counts. An empty value counts only when a line end follows the "=", so the
// final "j=" is not listed; lines with nothing before "=" or with no "=" give no key.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, ListingTable,
    testing::ValuesIn(std::vector<ListingCase>{
        {"sections", kText, [](ConfigModule& s, Names& n) { return s.ListSections(n); }, {"A", "B"}},
        {"sections containing",
         "[ab]\r\n[ba]\r\n[]\r\n[a]b]\r\n[a] \r\n[a",
         [](ConfigModule& s, Names& n) { return s.ListSections(n, "[a"); },
         {"ab", "a"}},
        {"sections not containing",
         "[ab]\r\n[ba]\r\n[]\r\n[a]b]",
         [](ConfigModule& s, Names& n) { return s.ListSections(n, "", "b"); },
         {""}},
        {"section twice", "[A]\r\n[A]", [](ConfigModule& s, Names& n) { return s.ListSections(n); }, {"A", "A"}},
        {"keys", kText, [](ConfigModule& s, Names& n) { return s.ListKeys(n); }, {"x", "y", "k"}},
        {"keys above the first header",
         "a=1\r\n=2\r\nnone\r\n k =v\r\n[A]\r\nb=3",
         [](ConfigModule& s, Names& n) { return s.ListKeys(n); },
         {"a", " k ", "b"}},
        {"keys containing", kText, [](ConfigModule& s, Names& n) { return s.ListKeys(n, "y"); }, {"y"}},
        {"keys not containing", kText, [](ConfigModule& s, Names& n) { return s.ListKeys(n, "", "y"); }, {"x", "k"}},
        {"section B", kText, [](ConfigModule& s, Names& n) { return s.ListKeys(n, "", "", "1", "[B"); }, {"y", "k"}},
        {"section A ends at B",
         kText,
         [](ConfigModule& s, Names& n) { return s.ListKeys(n, "", "", "1", "[A"); },
         {"x"}},
        {"no section passes", kText, [](ConfigModule& s, Names& n) { return s.ListKeys(n, "", "", "1", "[C"); }, {}},
        {"first section", kText, [](ConfigModule& s, Names& n) { return s.ListKeys(n, "", "", "1"); }, {"x"}},
        {"not section A",
         kText,
         [](ConfigModule& s, Names& n) { return s.ListKeys(n, "", "", "1", "", "A"); },
         {"y", "k"}},
        {"bare LF lines", "[A]\nx=1\n[B]\ny=2\n", [](ConfigModule& s, Names& n) { return s.ListKeys(n); }, {"x", "y"}},
        {"bare LF sections",
         "[A]\nx=1\n[B]\ny=2\n",
         [](ConfigModule& s, Names& n) { return s.ListSections(n); },
         {"A", "B"}},
        {"NUL and 0x1A are stepped over",
         Raw("[A]\r\nx\0=1\r\n[B\x1A]\r\n[C]\r\nz=3"),
         [](ConfigModule& s, Names& n) { return s.ListSections(n); },
         {"A", "C"}},
        {"keys after NUL and 0x1A",
         Raw("[A]\r\nx=\0\x1A\r\nz=3"),
         [](ConfigModule& s, Names& n) { return s.ListKeys(n); },
         {"x", "z"}},
        {"empty store", "", [](ConfigModule& s, Names& n) { return s.ListKeys(n); }, {}},
        {"with key", kText, [](ConfigModule& s, Names& n) { return s.ListSectionsWithKey("k", n); }, {"B"}},
        {"with key twice in one section",
         "[A]\r\nk=1\r\nk=2\r\n[B]\r\nk=3",
         [](ConfigModule& s, Names& n) { return s.ListSectionsWithKey("k", n); },
         {"A", "B"}},
        {"with key, two headers of a name",
         "[A]\r\nk=1\r\n[A]\r\nk=2",
         [](ConfigModule& s, Names& n) { return s.ListSectionsWithKey("k", n); },
         {"A", "A"}},
        {"with key, no header", "k=1", [](ConfigModule& s, Names& n) { return s.ListSectionsWithKey("k", n); }, {}},
        {"with key, header not at a line start",
         " [A]\r\nk=1",
         [](ConfigModule& s, Names& n) { return s.ListSectionsWithKey("k", n); },
         {}},
        {"with value",
         "[A]\r\nk=1\r\nj=10\r\nm=1abc\r\nn=a=1\r\no=2",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n); },
         {"k", "j", "m", "n=a"}},
        {"with value twice in a line",
         "[A]\r\nk=1=1",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n); },
         {"k", "k=1"}},
        {"with value, no header", "k=1", [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n); }, {"k"}},
        {"with value in a section, no header",
         "k=1",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n, "A"); },
         {}},
        {"with value in a section",
         "[A]\r\nk=1\r\n[B]\r\nj=1",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n, "B"); },
         {"j"}},
        {"with empty value, not the last line",
         "[A]\r\nk=\r\nj=",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("", n); },
         {"k"}},
    }),
    CaseName<ListingCase>);

// The second SetFile fails because the first store holds the file; ListSections and ListKeys then
// give 0 and empty the vector, while the other two still find k=2 in the content, and a store
// never given content finds nothing.
TEST_F(StoreTest, LineListingsNeedAnOpenFile) {
  TestStore first, second;
  OpenWith(first, kText);
  ASSERT_FALSE(second.SetFile(Path()));  // held by the first store
  Names names = {"stale"};
  EXPECT_EQ(second.ListSections(names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(second.ListKeys(names), 0);
  EXPECT_EQ(second.ListSectionsWithKey("k", names), 1);  // the content is still there
  EXPECT_EQ(second.ListKeysWithValue("2", names), 1);
  TestStore created;
  EXPECT_EQ(created.ListSectionsWithKey("k", names), 0);
  EXPECT_TRUE(names.empty());
}

// The nested post puts the file move and a second ListSections into a later dispatch during
// ListKeys; the keys must still come out once each, in file order.
TEST_F(StoreTest, ALineListingCoversTheFileOnceWhenAHandlerMovesTheFile) {
  TestStore store;
  OpenWith(store, kText);
  // A handler that reads the shared file to its end in the middle of the listing.
  PostToUiThread([] {});
  PostToUiThread([&store] {
    PostToUiThread([&store] {
      MoveToFileEnd(store.fileHandle);
      Names ignored;
      store.ListSections(ignored);
    });
  });
  Names keys;
  EXPECT_EQ(store.ListKeys(keys), 3);
  EXPECT_EQ(keys, (Names{"x", "y", "k"}));
}

// position is passed in and read back; positionAfter is its expected value after the call.
struct TextBetweenCase {
  const char* name;
  std::string text, left, right;
  int position;
  bool reverse;
  int skipAfterLeft, skipBeforeRight;
  bool keepQuotes;
  std::string result;
  int positionAfter;
};

class TextBetweenTable : public testing::TestWithParam<TextBetweenCase> {};

// TextBetween takes position by reference, so a copy is passed and compared afterwards.
TEST_P(TextBetweenTable, FindsTheTextAndMovesThePosition) {
  const TextBetweenCase& c = GetParam();
  int position = c.position;
  EXPECT_EQ(TextBetween(c.text, c.left, c.right, position, c.reverse, c.skipAfterLeft, c.skipBeforeRight, c.keepQuotes),
            c.result)
      << c.text << " " << c.left << " " << c.right;
  EXPECT_EQ(position, c.positionAfter) << c.text << " " << c.left << " " << c.right;
}

// Positions count from 1: Forward finds "b" in "a[b]c" and leaves position at 5, one past the "]"
// at 4; a reverse search from the end stops at the "[" of "[b]", 4, and NotFound leaves the
// position unchanged.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, TextBetweenTable,
    testing::Values(TextBetweenCase{"Forward", "a[b]c", "[", "]", 0, false, 0, 0, false, "b", 5},
                    TextBetweenCase{"ReverseFromTheEnd", "[a][b]", "[", "]", 0, true, 0, 0, false, "b", 4},
                    TextBetweenCase{"ReverseFromAPosition", "[a][b]", "[", "]", 4, true, 0, 0, false, "a", 1},
                    TextBetweenCase{"ReverseFromTheStart", "[a][b]", "[", "]", 1, true, 0, 0, false, "", 1},
                    TextBetweenCase{"SentinelsIgnoreAsciiCase", "<B>x</b>", "<b>", "</B>", 0, false, 0, 0, false, "x",
                                    9},
                    TextBetweenCase{"Skips", "[abc]", "[", "]", 0, false, 1, 1, false, "b", 6},
                    // counted after the left sentinel
                    TextBetweenCase{"EmptyLeft", "k=v", "", "=", 0, false, 0, 0, false, "k", 14},
                    TextBetweenCase{"EmptyRight", "k=v", "=", "", 0, false, 0, 0, false, "v", 15},
                    // two single quotes: a double quote
                    TextBetweenCase{"QuotePairs", "a\"v\"b", "''", "''", 0, false, 0, 0, false, "v", 5},
                    TextBetweenCase{"KeepQuotes", "a'v'b", "'", "'", 0, false, 0, 0, true, "v", 5},
                    // second try without the quotes
                    TextBetweenCase{"RetryWithoutQuotes", "avb", "''a", "b''", 0, false, 0, 0, false, "v", 4},
                    // quotes only: empty, found at 1
                    TextBetweenCase{"QuotesOnly", "abcbc", "''", "c", 2, false, 0, 0, false, "ab", 4},
                    TextBetweenCase{"NotFound", "none", "[", "]", 3, false, 0, 0, false, "", 3},
                    TextBetweenCase{"EmptyBetween", "[]", "[", "]", 0, false, 0, 0, false, "", 3}),
    CaseName<TextBetweenCase>);

// Each pair of single quotes becomes a double quote, working from the left, so an odd quote left
// over stays single.
TEST(TextBetweenTest, UnescapeQuotes) {
  EXPECT_EQ(UnescapeQuotes("''''"), "\"\"");
  EXPECT_EQ(UnescapeQuotes("'''"), "\"'");
}

}  // namespace
