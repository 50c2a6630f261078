/*
 * Checks how a config store deletes and renames sections and keys in its buffer. A table of cases
 * gives each edit a name, a starting text, the edit, the result it should return and the text it
 * should leave. The fixed tests cover the immediate forms, edits made from a handler while a write
 * runs, which edits let posted handlers run, and edits on a store with no file open.
 */
#include "platform/runtime/loop/message_loop.h"
#include "store_fixture.h"

namespace {

// Two sections, and no line break after the last line.
const std::string kAB = "[A]\r\nx=1\r\n[B]\r\ny=2";

using R = ConfigResult;

// StoreTest as the fixture, with one EditCase per instance.
class EntryEditTable : public StoreTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EntryEditTable, DeletesAndRenames) { ExpectEdit(GetParam()); }

// Each row runs its edit on its own store; CaseName turns the row's name into the test name.
// Deleting section B keeps the line break before its header, which leaves "[A]\r\nx=1\r\n". A
// final "[B]" with no line break after it still ends section A and stays; "[B" is no header, so it
// belongs to A and goes with it.
INSTANTIATE_TEST_SUITE_P(
    StoreTest, EntryEditTable,
    testing::ValuesIn(std::vector<EditCase>{
        {"delete first section", kAB, [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done, "[B]\r\ny=2"},
        {"delete last section", kAB, [](ConfigModule& s) { return s.DeleteEntry("B"); }, R::Done, "[A]\r\nx=1\r\n"},
        {"delete key", kAB, [](ConfigModule& s) { return s.DeleteEntry("A", "x"); }, R::Done, "[A]\r\n[B]\r\ny=2"},
        {"delete last key", kAB, [](ConfigModule& s) { return s.DeleteEntry("B", "y"); }, R::Done, "[A]\r\nx=1\r\n[B]"},
        {"delete key of another section", kAB, [](ConfigModule& s) { return s.DeleteEntry("A", "y"); }, R::KeyNotFound,
         kAB},
        {"delete missing key", kAB, [](ConfigModule& s) { return s.DeleteEntry("A", "q"); }, R::KeyNotFound, kAB},
        {"delete missing section", kAB, [](ConfigModule& s) { return s.DeleteEntry("C"); }, R::SectionNotFound, kAB},
        {"final header line stays", "[A]\r\nx=1\r\n[B]", [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done,
         "[B]"},
        {"final header line stays, middle", "[Z]\r\n[A]\r\nx=1\r\n[B]",
         [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done, "[Z]\r\n[B]"},
        {"final header line with text after it stays", "[A]\r\nx=1\r\n[B]junk",
         [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done, "[B]junk"},
        {"final line that is no header goes", "[A]\r\nx=1\r\n[B", [](ConfigModule& s) { return s.DeleteEntry("A"); },
         R::Done, ""},
        {"delete only key, then section", kAB,
         [](ConfigModule& s) {
           s.DeleteEntry("B", "y");
           // B is now a bare header on the last line, so deleting A leaves "[B]".
           return s.DeleteEntry("A");
         },
         R::Done, "[B]"},
        {"rename section", kAB, [](ConfigModule& s) { return s.RenameSection("A", "Z"); }, R::Done,
         "[Z]\r\nx=1\r\n[B]\r\ny=2"},
        {"rename section to a longer name", kAB, [](ConfigModule& s) { return s.RenameSection("B", "长名"); }, R::Done,
         "[A]\r\nx=1\r\n[长名]\r\ny=2"},
        {"rename missing section", kAB, [](ConfigModule& s) { return s.RenameSection("C", "Z"); }, R::SectionNotFound,
         kAB},
        {"rename key", kAB, [](ConfigModule& s) { return s.RenameKey("B", "y", "yy"); }, R::Done,
         "[A]\r\nx=1\r\n[B]\r\nyy=2"},
        {"rename key of another section", kAB, [](ConfigModule& s) { return s.RenameKey("A", "y", "q"); },
         R::KeyNotFound, kAB},
        {"header right below ends the section", "[A]\r\n[B]\r\nx=1",
         [](ConfigModule& s) { return s.RenameKey("A", "x", "q"); }, R::KeyNotFound, "[A]\r\n[B]\r\nx=1"},
        {"rename key with = in its name", "[A]\r\na=b=1", [](ConfigModule& s) { return s.RenameKey("A", "a", "c"); },
         R::Done, "[A]\r\nc=b=1"},
        {"not at a line start: delete", " [A]\r\nx=1", [](ConfigModule& s) { return s.DeleteEntry("A"); },
         R::SectionNotFound, " [A]\r\nx=1"},
        {"not at a line start: rename", " [A]\r\nx=1", [](ConfigModule& s) { return s.RenameSection("A", "B"); },
         R::SectionNotFound, " [A]\r\nx=1"},
        {"not at a line start: rename key", " [A]\r\nx=1", [](ConfigModule& s) { return s.RenameKey("A", "x", "y"); },
         R::SectionNotFound, " [A]\r\nx=1"},
        {"two headers: only the first", "[A]\r\nx=1\r\n[A]\r\nx=2",
         [](ConfigModule& s) { return s.RenameSection("A", "Q"); }, R::Done, "[Q]\r\nx=1\r\n[A]\r\nx=2"},
        {"two headers: delete the first", "[A]\r\nx=1\r\n[A]\r\nx=2",
         [](ConfigModule& s) { return s.DeleteEntry("A"); }, R::Done, "[A]\r\nx=2"},
    }),
    CaseName<EditCase>);

TEST_F(StoreTest, ImmediateFormsBypassTheQueue) {
  TestStore store;
  OpenWith(store, kAB);
  // The trailing true applies each edit at once, in order: B is renamed to C before C's key y
  // becomes z.
  EXPECT_EQ(store.DeleteEntry("A", "x", true), ConfigResult::Done);
  EXPECT_EQ(store.RenameSection("B", "C", true), ConfigResult::Done);
  EXPECT_EQ(store.RenameKey("C", "y", "z", true), ConfigResult::Done);
  EXPECT_EQ(store.Content(), "[A]\r\n[C]\r\nz=2");
  ExpectMirror(store);
}

TEST_F(StoreTest, EditsFromAHandlerDuringAWriteAreQueued) {
  TestStore store;
  OpenWith(store, kAB);
  ConfigResult deleted = ConfigResult::Done, renamed = ConfigResult::Done, keyRenamed = ConfigResult::Done;
  // The handler runs while WriteKey dispatches messages, so its three edits meet a running write.
  PostToUiThread([&] {
    deleted = store.DeleteEntry("A", "x");
    renamed = store.RenameSection("B", "C");
    keyRenamed = store.RenameKey("C", "n", "m");  // n is written first, by the running write
  });
  EXPECT_EQ(store.WriteKey("B", "n", "3"), ConfigResult::Done);
  EXPECT_EQ(deleted, ConfigResult::Queued);
  EXPECT_EQ(renamed, ConfigResult::Queued);
  EXPECT_EQ(keyRenamed, ConfigResult::Queued);
  // The write puts n=3 below B's header, then the queued edits run in order: A's x is deleted, B
  // becomes C, and C's n becomes m.
  EXPECT_EQ(store.Content(), "[A]\r\n[C]\r\nm=3\r\ny=2");
  ExpectMirror(store);
  EXPECT_EQ(Disk(), store.Content());
}

TEST_F(StoreTest, RenamesLetHandlersRunDeletesDoNot) {
  TestStore store;
  OpenWith(store, kAB);
  int ran = 0;
  PostToUiThread([&] { ++ran; });
  // An immediate delete handles no posted message.
  store.DeleteEntry("A", "x", true);
  EXPECT_EQ(ran, 0);
  // An immediate rename handles the waiting message, so the handler runs exactly once.
  store.RenameKey("B", "y", "q", true);
  EXPECT_EQ(ran, 1);
}

TEST_F(StoreTest, EditsWithoutAFileChangeTheBufferOnly) {
  TestStore store;
  // No file is opened: SetAllText fills the buffer alone, and the edit changes only the buffer.
  store.SetAllText(kAB);
  EXPECT_EQ(store.DeleteEntry("A"), ConfigResult::Done);
  EXPECT_EQ(store.Content(), "[B]\r\ny=2");
}

}  // namespace
