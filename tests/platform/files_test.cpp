#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/data_files.h"
#include "platform/runtime/whole_files.h"

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/korvinta-files-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  // The whole content of a file number, read from its start.
  static Bytes ContentOf(int file) {
    RewindFile(file);
    return ReadAtFilePosition(file, DataFileSize(file));
  }
  std::string dir_;
};

// Every position-based edit behaves the same on a disk file and a memory file.
TEST_F(FilesTest, EditsMoveTheTailInPlace) {
  struct Case {
    const char* name;
    std::int64_t offset;
    void (*edit)(int);
    const char* result;
  } cases[] = {
      {"insert at start", 0, [](int f) { InsertAtFilePosition(f, B("XY")); }, "XYabcdef"},
      {"insert in middle", 3, [](int f) { InsertAtFilePosition(f, B("XY")); }, "abcXYdef"},
      {"insert at end", 6, [](int f) { InsertAtFilePosition(f, B("XY")); }, "abcdefXY"},
      {"delete in middle", 2, [](int f) { DeleteAtFilePosition(f, 3); }, "abf"},
      {"delete past end is cut", 4, [](int f) { DeleteAtFilePosition(f, 99); }, "abcd"},
      {"delete at end does nothing", 6, [](int f) { DeleteAtFilePosition(f, 1); }, "abcdef"},
      {"overwrite and extend", 4, [](int f) { WriteAtFilePosition(f, B("XYZ")); }, "abcdXYZ"},
      {"insert then delete", 1,
       [](int f) {
         InsertAtFilePosition(f, B("12"));
         MoveFilePosition(f, 1);
         DeleteAtFilePosition(f, 1);
       },
       "a2bcdef"},
  };
  for (const Case& c : cases) {
    Put("t.bin", "abcdef");
    int disk = OpenDataFile(Path("t.bin"), ModeReadWriteCreate, DenyWrite);
    int memory = CreateMemoryFile();
    ASSERT_NE(disk, 0);
    WriteAtFilePosition(memory, B("abcdef"));
    for (int f : {disk, memory}) {
      MoveFilePosition(f, c.offset);
      c.edit(f);
      EXPECT_EQ(ContentOf(f), B(c.result)) << c.name << (f == disk ? " (disk)" : " (memory)");
    }
    CloseDataFile(disk);
    CloseDataFile(memory);
    EXPECT_EQ(ReadWholeFile(Path("t.bin")), B(c.result)) << c.name;
  }
}

TEST_F(FilesTest, LargeTailsMoveWhole) {
  std::string big(200000, 'x');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  Put("big.bin", big);
  int f = OpenDataFile(Path("big.bin"), ModeReadWriteCreate, DenyWrite);
  MoveFilePosition(f, 10);
  InsertAtFilePosition(f, B("INSERTED"));
  std::string expected = big.substr(0, 10) + "INSERTED" + big.substr(10);
  EXPECT_EQ(ContentOf(f), B(expected));
  MoveFilePosition(f, 5);
  DeleteAtFilePosition(f, 70000);
  expected.erase(5, 70000);
  EXPECT_EQ(ContentOf(f), B(expected));
  CloseDataFile(f);
}

TEST_F(FilesTest, NumbersThatAreNotOpenDoNothing) {
  int closed = CreateMemoryFile();
  CloseDataFile(closed);
  for (int f : {0, closed, 987654}) {
    RewindFile(f);
    MoveToFileEnd(f);
    EXPECT_FALSE(InsertAtFilePosition(f, B("x")));
    EXPECT_FALSE(DeleteAtFilePosition(f, 1));
    EXPECT_FALSE(WriteAtFilePosition(f, B("x")));
    EXPECT_EQ(DataFileSize(f), 0);
    EXPECT_TRUE(AtEndOfFile(f));
    EXPECT_EQ(ReadTextLine(f), "");
    CloseDataFile(f);
  }
  // Numbers are never handed out twice.
  EXPECT_NE(CreateMemoryFile(), closed);
}

TEST_F(FilesTest, OpenModes) {
  EXPECT_EQ(OpenDataFile("", ModeReadWriteCreate, DenyWrite), 0);
  EXPECT_EQ(OpenDataFile(Path("missing"), ModeReadWrite, ShareAll), 0);
  int created = OpenDataFile(Path("new.ini"), ModeReadWriteCreate, DenyWrite);
  EXPECT_NE(created, 0);
  EXPECT_TRUE(std::filesystem::exists(Path("new.ini")));
  CloseDataFile(created);
  Put("kept.ini", "content");
  int kept = OpenDataFile(Path("kept.ini"), ModeReadWriteCreate, DenyWrite);
  EXPECT_EQ(DataFileSize(kept), 7);
  CloseDataFile(kept);
  int emptied = OpenDataFile(Path("kept.ini"), ModeRewrite, DenyWrite);
  EXPECT_EQ(DataFileSize(emptied), 0);
  CloseDataFile(emptied);
}

TEST_F(FilesTest, DenyingWritersLocksOutEveryOtherWriter) {
  Put("a.ini", "held");
  int first = OpenDataFile(Path("a.ini"), ModeReadWriteCreate, DenyWrite);
  ASSERT_NE(first, 0);
  EXPECT_EQ(OpenDataFile(Path("a.ini"), ModeReadWriteCreate, DenyWrite), 0);
  EXPECT_EQ(OpenDataFile(Path("a.ini"), ModeReadWrite, ShareAll), 0);
  EXPECT_FALSE(WriteWholeFile(Path("a.ini"), B("other")));
  EXPECT_EQ(ReadWholeFile(Path("a.ini")), B("held"));  // readers still read
  pid_t child = fork();
  if (child == 0) _exit(OpenDataFile(Path("a.ini"), ModeReadWriteCreate, DenyWrite) == 0 ? 0 : 1);
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process opened it";
  CloseDataFile(first);
  EXPECT_TRUE(WriteWholeFile(Path("a.ini"), B("other")));
  EXPECT_EQ(ReadWholeFile(Path("a.ini")), B("other"));
}

TEST_F(FilesTest, WholeFileIsRefusedWhileAnyHandleHoldsIt) {
  Put("r.ini", "x");
  int reader = OpenDataFile(Path("r.ini"), ModeRead, ShareAll);
  ASSERT_NE(reader, 0);
  EXPECT_FALSE(WriteWholeFile(Path("r.ini"), B("y")));
  EXPECT_EQ(ReadWholeFile(Path("r.ini")), B("x"));  // a refused write empties nothing
  CloseDataFile(reader);
  EXPECT_FALSE(WriteWholeFile("", B("y")));
  EXPECT_FALSE(WriteWholeFile(Path("no/such/dir.ini"), B("y")));
}

TEST_F(FilesTest, ReadTextLine) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;  // read until the end test answers true
  } cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n", {"a"}},
      {"\n\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},
  };
  for (const Case& c : cases) {
    int f = CreateMemoryFile();
    WriteAtFilePosition(f, B(c.content));
    RewindFile(f);
    std::vector<std::string> lines;
    while (!AtEndOfFile(f) && lines.size() < 10) lines.push_back(ReadTextLine(f));
    EXPECT_EQ(lines, c.lines) << c.content;
    CloseDataFile(f);
  }
  // NUL and 0x1A end a line and stay unread.
  for (char stop : {'\0', '\x1A'}) {
    int f = CreateMemoryFile();
    WriteAtFilePosition(f, Bytes{'a', static_cast<std::uint8_t>(stop), 'b'});
    RewindFile(f);
    EXPECT_EQ(ReadTextLine(f), "a");
    EXPECT_EQ(ReadTextLine(f), "");
    EXPECT_EQ(FilePosition(f), 1);
    CloseDataFile(f);
  }
}

TEST_F(FilesTest, DirectoriesAndGbkNames) {
  EXPECT_TRUE(MakeDirectory(Path("inibin")));
  EXPECT_FALSE(MakeDirectory(Path("inibin")));
  EXPECT_FALSE(MakeDirectory(Path("a/b")));
  EXPECT_FALSE(MakeDirectory(""));
  // A GBK name is a UTF-8 name on disk.
  EXPECT_TRUE(WriteWholeFile(Path("中文.ini"), B("v")));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(dir_ + "/\xE4\xB8\xAD\xE6\x96\x87.ini")));
  std::string old = GetWorkingDirectory();
  EXPECT_TRUE(SetWorkingDirectory(dir_));
  EXPECT_EQ(ReadWholeFile("中文.ini"), B("v"));
  EXPECT_TRUE(SetWorkingDirectory(old));
  EXPECT_FALSE(SetWorkingDirectory(""));
}

}  // namespace
