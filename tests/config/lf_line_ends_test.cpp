// Settings files saved by a Linux editor end their lines with a lone LF, and
// a file edited in both worlds mixes both endings. The store reads either as
// a line end, keeps every line of such a file through its edits, and writes
// the lines it adds with CR LF.
#include "store_fixture.h"

namespace {

using R = ConfigResult;
using Names = std::vector<std::string>;

// The settings file of the issue, as a Linux editor saves it.
const std::string kLinuxFile = "[基本设置]\n软件主旨不再提示=真\n工作时间=30\n休息时间=10\n";
// LF-only content with two sections; in the new-key case the LF after [B] ends up ending the
// inserted line.
const std::string kLfAB = "[A]\nx=1\n[B]\ny=2\n";
// Line ends alternate CR LF and LF, so keys are read and edited after each kind.
const std::string kMixed = "[A]\r\nx=1\n[B]\r\ny=2\nz=3\r\n";

// ReadBool takes the stored 真 as true, and the write replaces only "30" up to its LF, so every
// other LF line stays as it was, in memory and on disk after Close.
TEST_F(StoreTest, TheLinuxSavedSettingsFileKeepsItsLines) {
  TestStore store;
  OpenWith(store, kLinuxFile);
  store.SetSection("基本设置");
  EXPECT_TRUE(store.ReadBool("软件主旨不再提示", false));
  EXPECT_EQ(store.ReadText("工作时间", "52"), "30");
  EXPECT_EQ(store.ReadNumber("休息时间", 17), 10);
  EXPECT_TRUE(store.WriteText("工作时间", "45"));
  const std::string expected = "[基本设置]\n软件主旨不再提示=真\n工作时间=45\n休息时间=10\n";
  EXPECT_EQ(store.Content(), expected);
  ExpectMirror(store);
  store.Close();
  EXPECT_EQ(Disk(), expected);
}

// File-local case type; reads pass the default "dflt", so that result means not found.
struct ReadKeyCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  const char* result;
};

class ReadKeyLfTable : public StoreTest, public testing::WithParamInterface<ReadKeyCase> {};

// A read must leave the content unchanged, whatever line ends it holds.
TEST_P(ReadKeyLfTable, TakesALoneLfAsALineEnd) {
  const ReadKeyCase& c = GetParam();
  TestStore store;
  OpenWith(store, c.content);
  EXPECT_EQ(store.ReadKey(c.section, c.key, "dflt"), c.result) << c.name;
  EXPECT_EQ(store.Content(), c.content) << c.name;
}

// A CR counts as part of a line end only right before an LF: "[s]\rk=1\n" keeps k=1 on the
// header's own line, so it is not found, while in "k=a\rb\n" the CR stays in the value.
INSTANTIATE_TEST_SUITE_P(StoreTest, ReadKeyLfTable,
                         testing::ValuesIn(std::vector<ReadKeyCase>{
                             {"first key", kLinuxFile, "基本设置", "软件主旨不再提示", "真"},
                             {"middle key", kLinuxFile, "基本设置", "工作时间", "30"},
                             {"last key", kLinuxFile, "基本设置", "休息时间", "10"},
                             {"last line without a line end", "[s]\nk=1", "s", "k", "1"},
                             {"empty value", "[s]\nk=\nj=1", "s", "k", ""},
                             {"key of a later section", "[a]\nx=1\n[b]\nk=1\n", "a", "k", "dflt"},
                             {"key of that later section", "[a]\nx=1\n[b]\nk=1\n", "b", "k", "1"},
                             {"header right below ends the section", "[a]\n[b]\nk=1", "a", "k", "dflt"},
                             {"mixed: LF after CR LF", kMixed, "A", "x", "1"},
                             {"mixed: CR LF after LF", kMixed, "B", "y", "2"},
                             {"mixed: key of section B", kMixed, "A", "y", "dflt"},
                             {"mixed: last key", kMixed, "B", "z", "3"},
                             {"a CR before the LF is the line end's", "[s]\nk=1\r\n", "s", "k", "1"},
                             {"a lone CR is an ordinary byte", "[s]\nk=a\rb\n", "s", "k", "a\rb"},
                             {"a lone CR ends no header line", "[s]\rk=1\n", "s", "k", "dflt"},
                             {"a lone CR before a header is no line start", "x=1\r[s]\nk=1", "s", "k", "dflt"},
                             {"a header after a lone LF at the start", "\n[s]\nk=1", "s", "k", "1"},
                         }),
                         CaseName<ReadKeyCase>);

// Each case gives content, one edit, the result it must return and the expected text.
class LfEditTable : public StoreTest, public testing::WithParamInterface<EditCase> {};

TEST_P(LfEditTable, KeepsTheLinesOfLfAndMixedFiles) { ExpectEdit(GetParam()); }

// In "write new key", "[B]\ny=2" becomes "[B]\r\nn=5\ny=2": the CR LF and new line go right after
// "]", and the header's own LF now ends n=5. In "mixed: delete key after CR LF" the removed text
// is "\r\nx=1", so [A] keeps the LF that ended x=1.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, LfEditTable,
    testing::ValuesIn(std::vector<EditCase>{
        // Writes: a value ends at its line end, whichever it is; a new line is
        // written with CR LF in front of it, right after the header's "]".
        {"write existing key", kLfAB, [](ConfigModule& s) { return s.WriteKey("A", "x", "9"); }, R::Done,
         "[A]\nx=9\n[B]\ny=2\n"},
        {"write last key, no line end", "[s]\nk=1", [](ConfigModule& s) { return s.WriteKey("s", "k", "22"); }, R::Done,
         "[s]\nk=22"},
        {"write empty value", "[s]\nk=\nj=1", [](ConfigModule& s) { return s.WriteKey("s", "k", "v"); }, R::Done,
         "[s]\nk=v\nj=1"},
        {"write new key", kLfAB, [](ConfigModule& s) { return s.WriteKey("B", "n", "5"); }, R::Done,
         "[A]\nx=1\n[B]\r\nn=5\ny=2\n"},
        {"write key of a later section", kLfAB, [](ConfigModule& s) { return s.WriteKey("A", "y", "5"); }, R::Done,
         "[A]\r\ny=5\nx=1\n[B]\ny=2\n"},
        {"write new section", kLfAB, [](ConfigModule& s) { return s.WriteKey("C", "c", "3"); }, R::Done,
         "[A]\nx=1\n[B]\ny=2\n\r\n[C]\r\nc=3"},
        {"write value before CR LF", kMixed, [](ConfigModule& s) { return s.WriteKey("B", "z", "33"); }, R::Done,
         "[A]\r\nx=1\n[B]\r\ny=2\nz=33\r\n"},
        {"write value before LF", kMixed, [](ConfigModule& s) { return s.WriteKey("B", "y", "22"); }, R::Done,
         "[A]\r\nx=1\n[B]\r\ny=22\nz=3\r\n"},
        // Deletes: a key line goes with the line end in front of it, a section
        // up to the "[" of the next header.
        {"delete first section", kLfAB, [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done, "[B]\ny=2\n"},
        {"delete last section", kLfAB, [](ConfigModule& s) { return s.DeleteEntry("B"); }, R::Done, "[A]\nx=1\n"},
        {"delete key", kLfAB, [](ConfigModule& s) { return s.DeleteEntry("A", "x"); }, R::Done, "[A]\n[B]\ny=2\n"},
        {"delete last key", kLfAB, [](ConfigModule& s) { return s.DeleteEntry("B", "y"); }, R::Done, "[A]\nx=1\n[B]\n"},
        {"delete key of another section", kLfAB, [](ConfigModule& s) { return s.DeleteEntry("A", "y"); },
         R::KeyNotFound, kLfAB},
        {"final header line stays", "[A]\nx=1\n[B]", [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done,
         "[B]"},
        {"delete only key, then section", kLfAB,
         [](ConfigModule& s) {
           // Only the second call's result is checked; after y goes, [B] keeps its LF, and
           // deleting A removes everything up to the "[" of [B], leaving "[B]\n".
           s.DeleteEntry("B", "y");
           return s.DeleteEntry("A");
         },
         R::Done, "[B]\n"},
        {"mixed: delete key after CR LF", kMixed, [](ConfigModule& s) { return s.DeleteEntry("A", "x"); }, R::Done,
         "[A]\n[B]\r\ny=2\nz=3\r\n"},
        {"mixed: delete key after LF", kMixed, [](ConfigModule& s) { return s.DeleteEntry("B", "z"); }, R::Done,
         "[A]\r\nx=1\n[B]\r\ny=2\r\n"},
        {"mixed: delete section", kMixed, [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done,
         "[B]\r\ny=2\nz=3\r\n"},
        // Renames.
        {"rename section", kLfAB, [](ConfigModule& s) { return s.RenameSection("B", "长名"); }, R::Done,
         "[A]\nx=1\n[长名]\ny=2\n"},
        {"rename key", kLfAB, [](ConfigModule& s) { return s.RenameKey("B", "y", "yy"); }, R::Done,
         "[A]\nx=1\n[B]\nyy=2\n"},
        {"rename key of another section", kLfAB, [](ConfigModule& s) { return s.RenameKey("A", "y", "q"); },
         R::KeyNotFound, kLfAB},
        {"header right below ends the section", "[A]\n[B]\nx=1",
         [](ConfigModule& s) { return s.RenameKey("A", "x", "q"); }, R::KeyNotFound, "[A]\n[B]\nx=1"},
        {"mixed: rename key", kMixed, [](ConfigModule& s) { return s.RenameKey("B", "z", "zz"); }, R::Done,
         "[A]\r\nx=1\n[B]\r\ny=2\nzz=3\r\n"},
    }),
    CaseName<EditCase>);

// The same lines with LF and with mixed endings; "y=abc]" ends in "]" yet is no header, and C's
// k=1 has no line end.
const std::string kListingsLf = "[A]\nx=1\ne=\n[B]\ny=abc]\nk=2\nf=\n[C]\nk=1";
const std::string kListingsMixed = "[A]\r\nx=1\ne=\n[B]\ny=abc]\r\nk=2\r\nf=\r\n[C]\nk=1";

// lfResult is expected for both contents, and the returned count must equal its size.
struct ListingCase {
  const char* name;
  std::function<int(ConfigModule&, Names&)> list;
  Names lfResult;
};

class ListingLfTable : public StoreTest, public testing::WithParamInterface<ListingCase> {};

TEST_P(ListingLfTable, TakesALoneLfAsALineEnd) {
  const ListingCase& c = GetParam();
  // Each case runs against both texts, so a listing may not depend on which line end a line has.
  for (const std::string& content : {kListingsLf, kListingsMixed}) {
    TestStore store;
    OpenWith(store, content);
    // The stale entry must be gone afterwards, so a listing replaces the vector's contents rather
    // than appending.
    Names names = {"stale"};
    EXPECT_EQ(c.list(store, names), static_cast<int>(c.lfResult.size())) << c.name;
    EXPECT_EQ(names, c.lfResult) << c.name << (content == kListingsLf ? " (LF)" : " (mixed)");
    EXPECT_EQ(store.Content(), content);
  }
}

// Duplicate names stay, so ListKeys gives k once for B and once for C, and an empty value counts
// for e= and f= whichever line end follows.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, ListingLfTable,
    testing::ValuesIn(std::vector<ListingCase>{
        {"sections with a key", [](ConfigModule& s, Names& n) { return s.ListSectionsWithKey("k", n); }, {"B", "C"}},
        {"keys with a value", [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n); }, {"x", "k"}},
        {"keys with a value in a section",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("1", n, "C"); },
         {"k"}},
        {"keys with an empty value", [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("", n); }, {"e", "f"}},
        {"keys with an empty value in a section",
         [](ConfigModule& s, Names& n) { return s.ListKeysWithValue("", n, "B"); },
         {"f"}},
        {"sections", [](ConfigModule& s, Names& n) { return s.ListSections(n); }, {"A", "B", "C"}},
        {"keys", [](ConfigModule& s, Names& n) { return s.ListKeys(n); }, {"x", "e", "y", "k", "f", "k"}},
    }),
    CaseName<ListingCase>);

// Positions count from 1 here too; result is the "[" position or -1.
struct HeaderCase {
  const char* name;
  int from, limit, result;
};

class FindNextHeaderLfTable : public StoreTest, public testing::WithParamInterface<HeaderCase> {};

// From 5 the LF before [a] lies at 4, behind the start, so [a] is passed over; [b LF c] spans a
// line end, leaving [d] at 15, whose own line end is CR LF.
TEST_P(FindNextHeaderLfTable, AfterLoneLfs) {
  const HeaderCase& c = GetParam();
  TestStore store;
  // "[a]" at 5..7, "[b" LF "c]" at 9..13, "[d]" at 15..17.
  OpenWith(store, "x=1\n[a]\n[b\nc]\n[d]\r\ne");
  EXPECT_EQ(store.FindNextHeader(c.from, c.limit), c.result) << c.from << "," << c.limit;
}

// CloseExactlyAtLimit has the "]" of [a] at 7 with limit 7; with limit 6 [a] no longer fits.
INSTANTIATE_TEST_SUITE_P(StoreTest, FindNextHeaderLfTable,
                         testing::Values(HeaderCase{"FirstCompleteHeaderLine", 1, 100, 5},
                                         // "[" and "]" parted by a lone LF: skipped
                                         HeaderCase{"BracketsPartedByALoneLf", 5, 100, 15},
                                         HeaderCase{"CloseExactlyAtLimit", 1, 7, 5},
                                         HeaderCase{"CloseOneByteBeyondLimit", 1, 6, -1},
                                         // its line end must start before limit
                                         HeaderCase{"LineEndAtLimit", 1, 4, -1},
                                         HeaderCase{"NoHeaderAfter", 16, 100, -1}),
                         CaseName<HeaderCase>);

// "[a]" at 1 has no line end before it and "[b]" at 5 none after it, so neither counts.
TEST_F(StoreTest, FindNextHeaderAfterLoneLfs) {
  TestStore tail;
  tail.SetAllText("[a]\n[b]");
  EXPECT_EQ(tail.FindNextHeader(1, 100), -1);  // no line end after the last "]"
}

}  // namespace
