/*
 * Table-driven checks of the store's key engine: WriteKey placing sections, keys and values,
 * ReadKey finding only a section's own key lines, and FindNextHeader locating complete header
 * lines. Each case opens a TestStore on given content, acts on it and compares Content(), and for
 * writes also the disk after Close(). The later tests post handlers with PostToUiThread before a
 * write; those handlers run while the write is under way, which is how queueing, nested drains,
 * giving up and Destroy during a drain are reached.
 */
#include <array>
#include <functional>

#include "platform/runtime/loop/message_loop.h"
#include "store_fixture.h"

namespace {

// UTF-8 byte order mark; put before a "[" it keeps that line from counting as a header, just as a
// leading space does.
const std::string kBom = "\xEF\xBB\xBF";

struct WriteCase {
  const char* name;
  std::string before;
  std::vector<std::array<std::string, 3>> writes;  // section, key, value
  std::string after;
};

class WriteKeyTable : public StoreTest, public testing::WithParamInterface<WriteCase> {};

// ExpectMirror runs after every write, so a mismatch points at the write that caused it; the disk
// is compared only after Close.
TEST_P(WriteKeyTable, PlacesSectionsKeysAndValues) {
  const WriteCase& c = GetParam();
  TestStore store;
  OpenWith(store, c.before);
  for (const auto& w : c.writes) {
    EXPECT_EQ(store.WriteKey(w[0], w[1], w[2]), ConfigResult::Done) << c.name;
    ExpectMirror(store);
  }
  EXPECT_EQ(store.Content(), c.after) << c.name;
  store.Close();
  EXPECT_EQ(Disk(), c.after) << c.name;
}

// The expected texts show the placement rules: a new section is appended after a CR LF even when
// the content already ends with one ("[a]\r\nx=1\r\n" gains "\r\n[b]\r\ny=2"), a new key goes
// right after its header's line so later keys sit above earlier ones, a value is replaced up to
// its line end, and only the first header of a name at a line start counts.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, WriteKeyTable,
    testing::ValuesIn(std::vector<WriteCase>{
        {"empty content", "", {{"s", "k", "v"}}, "[s]\r\nk=v"},
        {"newer key first",
         "",
         {{"基本设置", "工作时间", "52"}, {"基本设置", "休息时间", "17"}},
         "[基本设置]\r\n休息时间=17\r\n工作时间=52"},
        {"existing key", "[s]\r\nk=old\r\nj=1", {{"s", "k", "new"}}, "[s]\r\nk=new\r\nj=1"},
        {"value to the end of content", "[s]\r\nk=old", {{"s", "k", ""}}, "[s]\r\nk="},
        {"new section after CR LF", "[a]\r\nx=1\r\n", {{"b", "y", "2"}}, "[a]\r\nx=1\r\n\r\n[b]\r\ny=2"},
        {"BOM hides the first header", kBom + "[s]\r\nk=1", {{"s", "k", "2"}}, kBom + "[s]\r\nk=1\r\n[s]\r\nk=2"},
        {"space hides the first header", " [s]\r\nk=1", {{"s", "k", "2"}}, " [s]\r\nk=1\r\n[s]\r\nk=2"},
        {"text after the header", "[s]x\r\nk=1", {{"s", "k", "2"}}, "[s]x\r\nk=2"},
        {"second header of a name", "[s]\r\na=1\r\n[s]\r\nk=1", {{"s", "k", "2"}}, "[s]\r\nk=2\r\na=1\r\n[s]\r\nk=1"},
        {"key of a later section", "[a]\r\nx=1\r\n[b]\r\nk=1", {{"a", "k", "2"}}, "[a]\r\nk=2\r\nx=1\r\n[b]\r\nk=1"},
        {"empty value gets a value", "[s]\r\nk=\r\nj=1", {{"s", "k", "v"}}, "[s]\r\nk=v\r\nj=1"},
        {"CR LF in a value is two lines", "", {{"s", "k", "a\r\nb"}, {"s", "k", "c"}}, "[s]\r\nk=c\r\nb"},
        {"case-sensitive keys", "[s]\r\nK=1\r\nxk=2", {{"s", "k", "3"}}, "[s]\r\nk=3\r\nK=1\r\nxk=2"},
        {"key on the first line", "k=1\r\n[s]", {{"s", "k", "2"}}, "k=1\r\n[s]\r\nk=2"},
        {"header at the end, no CR LF", "[a]\r\n[b]", {{"a", "k", "1"}}, "[a]\r\nk=1\r\n[b]"},
        {"NUL and 0x1A bytes kept", Raw("[s]\r\nk=\0\x1A\r\nz"), {{"s", "k", "v"}}, Raw("[s]\r\nk=v\r\nz")},
    }),
    CaseName<WriteCase>);

// A BOM hides [h], "[a]x" still opens section a, and a second [a] header follows [b].
const std::string kOwnKeyContent =
    kBom + "[h]\r\nk=bom\r\n[a]x\r\nk=1\r\ne=\r\nK=up\r\nmulti=a\r\n[b]\r\nonly=b\r\n[a]\r\nlate=2";

struct ReadKeyCase {
  const char* name;
  const char* section;
  const char* key;
  bool emptyIsMissing;
  const char* result;
};

class ReadKeyTable : public StoreTest, public testing::WithParamInterface<ReadKeyCase> {};

// Every case passes "dflt", so that result means the key was not found among the section's own
// lines.
TEST_P(ReadKeyTable, FindsOnlyTheSectionsOwnKeyLine) {
  const ReadKeyCase& c = GetParam();
  TestStore store;
  OpenWith(store, kOwnKeyContent);
  EXPECT_EQ(store.ReadKey(c.section, c.key, "dflt", c.emptyIsMissing), c.result) << c.section << "/" << c.key;
  EXPECT_EQ(store.Content(), kOwnKeyContent);  // a default is never stored
}

// Only keys between the first header named a and the next header count: late under the second [a]
// and only under [b] are missed, and ulti misses multi because a key must match from the line
// start.
INSTANTIATE_TEST_SUITE_P(StoreTest, ReadKeyTable,
                         testing::Values(ReadKeyCase{"KeyOfASectionWithTextAfterItsHeader", "a", "k", false, "1"},
                                         ReadKeyCase{"EmptyValue", "a", "e", false, ""},
                                         ReadKeyCase{"EmptyValueIsMissing", "a", "e", true, "dflt"},
                                         ReadKeyCase{"KeysAreCaseSensitive", "a", "K", false, "up"},
                                         ReadKeyCase{"KeyOfAnotherSection", "a", "only", false, "dflt"},
                                         ReadKeyCase{"KeyOfASecondHeaderOfTheName", "a", "late", false, "dflt"},
                                         ReadKeyCase{"KeyOfTheOtherSection", "b", "only", false, "b"},
                                         ReadKeyCase{"HeaderHiddenByABom", "h", "k", false, "dflt"},
                                         ReadKeyCase{"MissingSection", "c", "k", false, "dflt"},
                                         ReadKeyCase{"TailOfAKeyName", "a", "ulti", false, "dflt"}),
                         CaseName<ReadKeyCase>);

// from and limit are positions counted from 1, as in the layout comment below; result is the
// position of the header's "[" or -1.
struct HeaderCase {
  const char* name;
  int from, limit, result;
};

class FindNextHeaderTable : public StoreTest, public testing::WithParamInterface<HeaderCase> {};

// A header counts only if a line end starting at or after from comes right before its "[", its "]"
// lies at or before limit, and a line end follows the "]"; that trailing line end may lie past
// limit, as CloseExactlyAtLimit finds [a] with its CR LF at 9.
TEST_P(FindNextHeaderTable, SkipsIncompleteHeaders) {
  const HeaderCase& c = GetParam();
  TestStore store;
  // "[a]" at 6..8, "[b" CR LF "c]" at 11..16, "[d]" at 19..21.
  OpenWith(store, "x=1\r\n[a]\r\n[b\r\nc]\r\n[d]\r\ne");
  EXPECT_EQ(store.FindNextHeader(c.from, c.limit), c.result) << c.from << "," << c.limit;
}

// From 7 the CR LF before [a] lies at 3..4, behind the start, so [a] is passed over; the [b ... c]
// pair spans a line end, leaving [d] at 19.
INSTANTIATE_TEST_SUITE_P(StoreTest, FindNextHeaderTable,
                         testing::Values(HeaderCase{"FirstCompleteHeaderLine", 1, 100, 6},
                                         // "[" and "]" parted by CR LF: skipped
                                         HeaderCase{"BracketsPartedByCrLf", 7, 100, 19},
                                         HeaderCase{"CloseExactlyAtLimit", 1, 8, 6},
                                         HeaderCase{"CloseOneByteBeyondLimit", 1, 7, -1},
                                         // its CR LF must start before limit
                                         HeaderCase{"LineEndAtLimit", 1, 4, -1},
                                         HeaderCase{"StartBeforeTheContent", -1, 100, -1},
                                         HeaderCase{"NoHeaderAfter", 20, 100, -1}),
                         CaseName<HeaderCase>);

// "[a]" at 1 has no line end before it and "[b]" at 6 none after it, so neither counts.
TEST_F(StoreTest, FindNextHeader) {
  TestStore tail;
  tail.SetAllText("[a]\r\n[b]");
  EXPECT_EQ(tail.FindNextHeader(1, 100), -1);  // no CR LF after the last "]"
}

// The handler empties the content and posts itself again, so the text keeps changing under
// WriteKey until it reports Failed; with the fourth argument true, two entries land in boxes_, a
// fixed warning and then the content as it was left.
TEST_F(StoreTest, WriteKeyGivesUpWhenTheContentKeepsChanging) {
  TestStore store;
  OpenWith(store, "");
  // A handler that empties the content before every pass.
  bool stop = false;
  std::function<void()> wipe = [&store, &wipe, &stop] {
    if (stop) return;
    store.SetAllText("");
    PostToUiThread(wipe);
  };
  PostToUiThread(wipe);
  EXPECT_EQ(store.WriteKey("s", "k", "v", true), ConfigResult::Failed);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "配置模块出现意外，可能导致无法正常保存！详情请咨询Brivane。");
  EXPECT_EQ(boxes_[0].style, 4144);
  EXPECT_EQ(boxes_[0].caption, "Brivane：");
  EXPECT_EQ(boxes_[1].text, "[s]");  // the appended header stays
  EXPECT_EQ(boxes_[1].style, 0);
  EXPECT_EQ(boxes_[1].caption, "信息：");
  ExpectMirror(store);
  // The handler captures locals by reference and keeps reposting itself, so it is stopped and the
  // waiting messages dispatched before those locals go out of scope.
  stop = true;
  DispatchWaitingMessages();
}

// The handler runs inside the outer WriteKey; its write is queued and carried out after the outer
// one, so a=1 is written first and b=2 then lands right after the header, giving
// "[s]\r\nb=2\r\na=1".
TEST_F(StoreTest, WritesFromAHandlerDuringAWriteAreQueued) {
  TestStore store;
  OpenWith(store, "");
  ConfigResult inner = ConfigResult::Done;
  std::string seenDuring;
  PostToUiThread([&] {
    inner = store.WriteKey("s", "b", "2");
    seenDuring = store.ReadKey("s", "b", "missing");  // reads are never queued
  });
  EXPECT_EQ(store.WriteKey("s", "a", "1"), ConfigResult::Done);
  EXPECT_EQ(inner, ConfigResult::Queued);
  EXPECT_EQ(seenDuring, "missing");
  EXPECT_EQ(store.Content(), "[s]\r\nb=2\r\na=1");
  ExpectMirror(store);
  EXPECT_EQ(store.busy, 0);
  EXPECT_TRUE(store.queue.empty());
}

// A handler that drains the queue itself while a drain is under way leaves the
// queue to that drain, which carries it out in order.
TEST_F(StoreTest, ADrainFromAHandlerDuringADrainLeavesTheQueueToIt) {
  TestStore store;
  OpenWith(store, "");
  ConfigResult inner = ConfigResult::Done;
  ConfigResult nested = ConfigResult::Done;
  PostToUiThread([&] {
    inner = store.WriteKey("s", "b", "2");
    // The nested DrainQueue returns Queued instead of draining, leaving b=2 to the drain already
    // under way; once the queue is empty a further DrainQueue reports Failed.
    nested = store.DrainQueue();
  });
  EXPECT_EQ(store.WriteKey("s", "a", "1"), ConfigResult::Done);
  EXPECT_EQ(inner, ConfigResult::Queued);
  EXPECT_EQ(nested, ConfigResult::Queued);
  EXPECT_EQ(store.Content(), "[s]\r\nb=2\r\na=1");
  ExpectMirror(store);
  EXPECT_EQ(store.busy, 0);
  EXPECT_TRUE(store.queue.empty());
  EXPECT_EQ(store.DrainQueue(), ConfigResult::Failed);
}

// Destroyed by a handler in the middle of a drain: the drain ends without
// writing, the requests behind it are dropped, and the store can be set up
// again.
struct DestroyCase {
  const char* name;
  bool openAgain;
  // What Content() holds after the outer write: empty once destroyed, the file's text again when
  // reopened.
  const char* content;
};

class DestroyDuringDrainTable : public StoreTest, public testing::WithParamInterface<DestroyCase> {};

// Neither write reaches the disk, which keeps "[s]\r\nk=1"; SetFile on the same path must then
// succeed in both cases, even after the handler already reopened it, and WriteText puts c=3 right
// after the header.
TEST_P(DestroyDuringDrainTable, EndsIt) {
  const DestroyCase& c = GetParam();
  SCOPED_TRACE(c.name);
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  ConfigResult inner = ConfigResult::Done;
  PostToUiThread([&] {
    inner = store.WriteKey("s", "b", "2");
    store.Destroy();
    if (c.openAgain) store.SetFile(Path());
  });
  EXPECT_EQ(store.WriteKey("s", "a", "1"), ConfigResult::Failed);
  EXPECT_EQ(inner, ConfigResult::Queued);
  EXPECT_EQ(store.Content(), c.content);
  EXPECT_EQ(store.busy, 0);
  EXPECT_TRUE(store.queue.empty());
  EXPECT_EQ(Disk(), "[s]\r\nk=1");
  if (c.openAgain) ExpectMirror(store);
  ASSERT_TRUE(store.SetFile(Path()));
  store.SetSection("s");
  EXPECT_TRUE(store.WriteText("c", "3"));
  EXPECT_EQ(Disk(), "[s]\r\nc=3\r\nk=1");
}

INSTANTIATE_TEST_SUITE_P(StoreTest, DestroyDuringDrainTable,
                         testing::Values(DestroyCase{"Destroyed", false, ""},
                                         DestroyCase{"DestroyedAndOpenedAgain", true, "[s]\r\nk=1"}),
                         CaseName<DestroyCase>);

}  // namespace
