/*
 * Exercises one store object through its life: the empty state after construction, opening a
 * missing file or a file another store holds, memory storage, SaveAs, Close and Reload,
 * SetAllText, Clone and Destroy. Each test builds its own TestStore in the fixture's temporary
 * folder and compares the buffer, the open file and the disk copy. A file held by one store is
 * refused to a second store, which then edits only its buffer. Several tests show that a file was
 * released by opening it again from another store.
 */
#include "store_fixture.h"

namespace {

TEST_F(StoreTest, CreatedStateHasNothing) {
  TestStore store;
  EXPECT_EQ(store.fileHandle, 0);
  EXPECT_EQ(store.GetAllText(), "");
  EXPECT_EQ(store.GetFilePath(), "");
  EXPECT_EQ(store.busy, 0);
  // With no request queued DrainQueue reports Failed, and busy is still zero afterwards.
  EXPECT_EQ(store.DrainQueue(), ConfigResult::Failed);
  EXPECT_EQ(store.busy, 0);
}

TEST_F(StoreTest, OpenOnAMissingFileCreatesItEmpty) {
  TestStore store;
  EXPECT_TRUE(store.Open(Path(), false));
  EXPECT_TRUE(std::filesystem::exists(Path()));
  EXPECT_EQ(store.Content(), "");
}

TEST_F(StoreTest, SecondStoreOnTheSameFileWorksInMemoryOnly) {
  TestStore first, second;
  OpenWith(first, "[s]\r\nk=1");
  // SetFile fails because the first store holds the file, yet the second store still loads the
  // file's text into its buffer and gets no handle.
  EXPECT_FALSE(second.SetFile(Path()));
  EXPECT_EQ(second.fileHandle, 0);
  EXPECT_EQ(second.Content(), "[s]\r\nk=1");
  second.SetSection("s");
  EXPECT_TRUE(second.WriteText("k", "2"));
  EXPECT_TRUE(second.WriteNumber("n", 3));
  // The new key n goes right after the section header, ahead of the existing k.
  EXPECT_EQ(second.Content(), "[s]\r\nn=3\r\nk=2");
  EXPECT_EQ(Disk(), "[s]\r\nk=1");
  EXPECT_FALSE(second.SaveAs());  // the first store holds the file
}

TEST_F(StoreTest, MemoryStorageLeavesTheDiskAloneUntilSaveAs) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=1", MemoryStorage);
  ExpectMirror(store);
  store.SetSection("s");
  EXPECT_TRUE(store.WriteText("k", "22"));
  ExpectMirror(store);
  EXPECT_EQ(Disk(), "[s]\r\nk=1");
  // The disk file is not held: another store may open it.
  TestStore other;
  EXPECT_TRUE(other.Open(Path(), false));
  other.Close();
  store.Reload();  // the buffer from disk, the memory file untouched
  EXPECT_EQ(store.Content(), "[s]\r\nk=1");
  // The buffer and the memory file now differ, so ExpectMirror cannot be used after this Reload.
  EXPECT_EQ(store.FileContent(), "[s]\r\nk=22");
  store.SetAllText("[s]\r\nk=3");
  EXPECT_TRUE(store.SaveAs());
  EXPECT_EQ(Disk(), "[s]\r\nk=3");
}

TEST_F(StoreTest, SaveAsInFileStorage) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  EXPECT_FALSE(store.SaveAs());  // held by the store itself
  // SaveAs to the store's own path fails in the same way; only another name succeeds.
  EXPECT_FALSE(store.SaveAs(Path()));
  EXPECT_TRUE(store.SaveAs(Path("copy.ini")));
  EXPECT_EQ(Disk("copy.ini"), "[s]\r\nk=1");
}

TEST_F(StoreTest, OpenTwiceClosesTheFirstFile) {
  TestStore store;
  Put("[a]", "a.ini");
  Put("[b]", "b.ini");
  ASSERT_TRUE(store.Open(Path("a.ini"), false));
  ASSERT_TRUE(store.Open(Path("b.ini"), false));
  EXPECT_EQ(store.Content(), "[b]");
  TestStore other;
  EXPECT_TRUE(other.Open(Path("a.ini"), false));  // released
}

TEST_F(StoreTest, CloseEmptiesTheBufferAndKeepsThePath) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  store.Close();
  EXPECT_EQ(store.fileHandle, 0);
  EXPECT_EQ(store.Content(), "");
  // A second Close is allowed, and Reload then rereads the file from the path that Close kept.
  store.Close();
  store.Reload();
  EXPECT_EQ(store.Content(), "[s]\r\nk=1");
  EXPECT_EQ(store.GetFilePath(), Path());
}

TEST_F(StoreTest, SetAllTextReplacesOrAppends) {
  TestStore store;
  OpenWith(store, "[old]\r\nx=1\r\ny=2");
  store.SetAllText("[s]\r\nk=v");
  EXPECT_EQ(store.Content(), "[s]\r\nk=v");
  ExpectMirror(store);
  EXPECT_EQ(Disk(), "[s]\r\nk=v");
  // With the append flag the text goes after the last byte with no line break added, and the disk
  // copy follows.
  store.SetAllText("tail", true);
  EXPECT_EQ(store.Content(), "[s]\r\nk=vtail");
  EXPECT_EQ(Disk(), "[s]\r\nk=vtail");
  // Without a file only the buffer changes.
  TestStore loose;
  loose.SetAllText("abc");
  EXPECT_EQ(loose.Content(), "abc");
}

TEST_F(StoreTest, GetAllTextEndsAtAZeroByte) {
  TestStore store;
  OpenWith(store, Raw("[s]\0k=1"));
  EXPECT_EQ(store.GetAllText(), "[s]");
}

TEST_F(StoreTest, CloneSharesTheOpenFileAndCopiesTheQueue) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  store.SetSection("s");
  // The request is pushed straight into the queue, so the clone receives it without any write
  // having run.
  store.queue.push_back({OpWriteKey, {"s", "q", "1"}});
  std::unique_ptr<ConfigModule> clone = store.Clone();
  // Clearing the source's queue after cloning shows that the clone holds its own copy.
  store.queue.clear();
  EXPECT_EQ(clone->GetAllText(), "[s]\r\nk=1");
  EXPECT_EQ(clone->GetFilePath(), Path());
  // The copied request, carried out by the clone, reaches the shared file.
  EXPECT_EQ(clone->DrainQueue(), ConfigResult::Done);
  // The second drain finds the queue empty, so the copied request runs exactly once.
  EXPECT_EQ(clone->DrainQueue(), ConfigResult::Failed);
  EXPECT_EQ(Disk(), "[s]\r\nq=1\r\nk=1");
  // The clone's write to the shared file does not refresh the source's buffer.
  EXPECT_EQ(store.Content(), "[s]\r\nk=1");
  clone.reset();                           // closes the file the source still names
  EXPECT_TRUE(store.WriteText("k", "2"));  // buffer only now
  EXPECT_EQ(store.Content(), "[s]\r\nk=2");
  EXPECT_EQ(Disk(), "[s]\r\nq=1\r\nk=1");
}

TEST_F(StoreTest, DestroyDropsQueuedRequests) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  store.queue.push_back({OpWriteKey, {"s", "k", "2"}});
  // Destroy empties the queue without carrying the request out, so the disk keeps k=1 and the file
  // is released.
  store.Destroy();
  EXPECT_TRUE(store.queue.empty());
  EXPECT_EQ(store.fileHandle, 0);
  EXPECT_EQ(Disk(), "[s]\r\nk=1");
  TestStore other;
  EXPECT_TRUE(other.Open(Path(), false));
}

}  // namespace
