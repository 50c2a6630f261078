/*
 * Exercises the runtime's numbered data files, its whole-file reads and writes, and the conversion
 * of file names between the program's GB18030 text and UTF-8 on disk. FilesTest gives each test a
 * fresh temporary folder from mkdtemp and removes it afterwards. Its Path, Put and ContentOf build
 * names, seed files and read a numbered file back from its start. Numbered files come from
 * OpenDataFile or CreateMemoryFile, are moved and edited in place, and are closed with
 * CloseDataFile; 0 stands for no file. Table rows drive the tail edits, line splitting, name
 * conversion, replacement that keeps ownership and attributes, and the checks on whether a handle
 * is still current.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "platform/runtime/files/data_files.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/text/text_codes.h"
#include "tests/as_user.h"
#include "tests/case_name.h"
#include "tests/durability.h"

namespace {

// Copies every char of s, so embedded NULs count whenever s was built with an explicit length.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every extended attribute of a file, name to value (its ACL among them).
std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  // One 64 KiB buffer holds the NUL-separated name list; if listxattr fails it returns -1, the
  // loop runs zero times and the map comes back empty.
  std::vector<char> names(65536);
  ssize_t size = listxattr(path.c_str(), names.data(), names.size());
  for (ssize_t at = 0; at < size;) {
    // Each name ends in a NUL, so the step to the next name is its length plus one.
    std::string name = names.data() + at;
    at += static_cast<ssize_t>(name.size()) + 1;
    std::vector<char> value(65536);
    ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    // A failed getxattr gives -1, which is clamped to 0, so the name is still listed with an empty
    // value.
    attributes[name] = std::string(value.data(), static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  }
  return attributes;
}

// Output is discarded, and success means the shell returned 0, which is also how the command -v
// check below learns whether a tool exists.
bool RunCommand(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place, so the name must be a writable array and not a
    // literal.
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
    // Rewinding first makes the read independent of where earlier edits left the position, but it
    // does move the caller's position.
    RewindFile(file);
    return ReadAtFilePosition(file, DataFileSize(file));
  }
  std::string dir_;
};

// Every position-based edit behaves the same on a disk file and a memory file.
struct TailEditCase {
  // offset is where MoveFilePosition puts the position before edit runs; result is the whole
  // content expected afterwards.
  const char* name;
  std::int64_t offset;
  void (*edit)(int);
  const char* result;
};

class TailEditTable : public FilesTest, public testing::WithParamInterface<TailEditCase> {};

TEST_P(TailEditTable, MovesTheTailInPlace) {
  const TailEditCase& c = GetParam();
  Put("t.bin", "abcdef");
  // DenyWrite is held until CloseDataFile; the file is read again by name after the close, so the
  // edits must reach the disk.
  int disk = OpenDataFile(Path("t.bin"), ModeReadWriteCreate, DenyWrite);
  int memory = CreateMemoryFile();
  ASSERT_NE(disk, 0);
  // The seeding write leaves the memory file at 6, but MoveFilePosition sets the same absolute
  // offset on both files before each edit.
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

// At 4 only ef follow, so deleting 99 removes two bytes; at 6 nothing follows, so a delete changes
// nothing; writing XYZ at 4 overwrites ef and adds one byte.
INSTANTIATE_TEST_SUITE_P(FilesTest, TailEditTable,
                         testing::ValuesIn(std::vector<TailEditCase>{
                             {"insert at start", 0, [](int f) { InsertAtFilePosition(f, B("XY")); }, "XYabcdef"},
                             {"insert in middle", 3, [](int f) { InsertAtFilePosition(f, B("XY")); }, "abcXYdef"},
                             {"insert at end", 6, [](int f) { InsertAtFilePosition(f, B("XY")); }, "abcdefXY"},
                             {"delete in middle", 2, [](int f) { DeleteAtFilePosition(f, 3); }, "abf"},
                             {"delete past end is cut", 4, [](int f) { DeleteAtFilePosition(f, 99); }, "abcd"},
                             {"delete at end does nothing", 6, [](int f) { DeleteAtFilePosition(f, 1); }, "abcdef"},
                             {"overwrite and extend", 4, [](int f) { WriteAtFilePosition(f, B("XYZ")); }, "abcdXYZ"},
                             {"insert then delete", 1,
                              [](int f) {
                                // Inserting 12 at 1 gives a12bcdef, and the move to 1 is absolute,
                                // so the delete removes the 1 and leaves a2bcdef.
                                InsertAtFilePosition(f, B("12"));
                                MoveFilePosition(f, 1);
                                DeleteAtFilePosition(f, 1);
                              },
                              "a2bcdef"},
                         }),
                         CaseName<TailEditCase>);

// 200000 bytes in a repeating alphabet, so a dropped, doubled or shifted block changes the
// comparison.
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
  // Removes 70000 bytes at offset 5, so a tail of about 130000 bytes must move back whole.
  DeleteAtFilePosition(f, 70000);
  expected.erase(5, 70000);
  EXPECT_EQ(ContentOf(f), B(expected));
  CloseDataFile(f);
}

// Slot 0, a closed number and one never handed out must all behave alike: size 0, at end, an empty
// line, failing edits, and a harmless second close.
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

// An empty name, and a missing file opened without create, both give 0.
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
  // ModeRewrite empties the file, while ModeReadWriteCreate above kept its 7 bytes.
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
  // The child exits 0 only if its open is refused, so the lock must be seen from another process
  // too, not just within this process's table of numbers.
  pid_t child = fork();
  if (child == 0) _exit(OpenDataFile(Path("a.ini"), ModeReadWriteCreate, DenyWrite) == 0 ? 0 : 1);
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process opened it";
  // After the close nothing holds the file, so a whole-file write succeeds again.
  CloseDataFile(first);
  EXPECT_TRUE(WriteWholeFile(Path("a.ini"), B("other")));
  EXPECT_EQ(ReadWholeFile(Path("a.ini")), B("other"));
}

TEST_F(FilesTest, WholeFileIsRefusedWhileAnyHandleHoldsIt) {
  Put("r.ini", "x");
  // Even a ShareAll reader blocks WriteWholeFile until it is closed.
  int reader = OpenDataFile(Path("r.ini"), ModeRead, ShareAll);
  ASSERT_NE(reader, 0);
  EXPECT_FALSE(WriteWholeFile(Path("r.ini"), B("y")));
  EXPECT_EQ(ReadWholeFile(Path("r.ini")), B("x"));  // a refused write empties nothing
  CloseDataFile(reader);
  // An empty path and a path under a missing folder both fail.
  EXPECT_FALSE(WriteWholeFile("", B("y")));
  EXPECT_FALSE(WriteWholeFile(Path("no/such/dir.ini"), B("y")));
}

struct LineCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;  // read until the end test answers true
};

class ReadTextLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(ReadTextLineTable, SplitsAtEitherLineEnd) {
  const LineCase& c = GetParam();
  int f = CreateMemoryFile();
  WriteAtFilePosition(f, B(c.content));
  RewindFile(f);
  std::vector<std::string> lines;
  while (!AtEndOfFile(f) && lines.size() < 10) lines.push_back(ReadTextLine(f));
  EXPECT_EQ(lines, c.lines) << c.content;
  CloseDataFile(f);
}

// A lone CR stays in the line, a final CRLF makes no empty last line, and two LFs make two empty
// lines.
INSTANTIATE_TEST_SUITE_P(FilesTest, ReadTextLineTable,
                         testing::ValuesIn(std::vector<LineCase>{
                             {"CrLfAndLf", "a\r\nb\nc", {"a", "b", "c"}},
                             {"EndingInCrLf", "a\r\n", {"a"}},
                             {"EmptyLines", "\n\n", {"", ""}},
                             {"LoneCrIsAByte", "a\rb\r\n", {"a\rb"}},
                         }),
                         CaseName<LineCase>);

TEST_F(FilesTest, ReadTextLine) {
  // NUL and 0x1A end a line and stay unread.
  for (char stop : {'\0', '\x1A'}) {
    int f = CreateMemoryFile();
    WriteAtFilePosition(f, Bytes{'a', static_cast<std::uint8_t>(stop), 'b'});
    RewindFile(f);
    EXPECT_EQ(ReadTextLine(f), "a");
    EXPECT_EQ(ReadTextLine(f), "");
    // The position stays at 1, on the stop byte, so the second read returns empty instead of b.
    EXPECT_EQ(FilePosition(f), 1);
    CloseDataFile(f);
  }
}

TEST_F(FilesTest, DirectoriesAndGbkNames) {
  EXPECT_TRUE(MakeDirectory(Path("inibin")));
  // Making a folder that exists fails, as does one whose parent folder is missing.
  EXPECT_FALSE(MakeDirectory(Path("inibin")));
  EXPECT_FALSE(MakeDirectory(Path("a/b")));
  EXPECT_FALSE(MakeDirectory(""));
  // A GBK name is a UTF-8 name on disk.
  EXPECT_TRUE(WriteWholeFile(Path("中文.ini"), B("v")));
  // u8path makes the filesystem read the escaped name as UTF-8 bytes.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(dir_ + "/\xE4\xB8\xAD\xE6\x96\x87.ini")));
  std::string old = GetWorkingDirectory();
  EXPECT_TRUE(SetWorkingDirectory(dir_));
  EXPECT_EQ(ReadWholeFile("中文.ini"), B("v"));
  // Restored, so later tests in this process keep their working directory.
  EXPECT_TRUE(SetWorkingDirectory(old));
  EXPECT_FALSE(SetWorkingDirectory(""));
}

// The one file-name conversion: narrow literals here are the program's own
// (GB18030) bytes, u8 literals the system's.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// program is the name as the program's own string, native its bytes on disk; each row is checked
// in both directions.
struct NameCase {
  const char* name;
  std::string program, native;
};

class FileNameTable : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTable, ConvertBetweenGb18030AndUtf8BothWays) {
  const NameCase& c = GetParam();
  EXPECT_EQ(TextFromNativeFileName(c.native), c.program) << c.native;
  EXPECT_EQ(NativeFileName(c.program), c.native) << c.native;
}

// Each row must round-trip, including characters outside GBK such as Hangul and emoji, and a whole
// path with spaces.
INSTANTIATE_TEST_SUITE_P(FileNames, FileNameTable,
                         testing::ValuesIn(std::vector<NameCase>{
                             {"Umlaut", "jörg", U8(u8"jörg")},
                             {"Tilde", "mañana", U8(u8"mañana")},
                             {"Hangul", "한글", U8(u8"한글")},
                             {"SharpS", "Straße", U8(u8"Straße")},
                             {"Gbk", "中文", U8(u8"中文")},
                             {"Emoji", "\U0001F600", U8(u8"\U0001F600")},
                             {"Path", "/tmp/jörg 한글/Korvinta.ini", U8(u8"/tmp/jörg 한글/Korvinta.ini")},
                         }),
                         CaseName<NameCase>);

TEST(FileNames, ConvertBetweenGb18030AndUtf8BothWays) {
  // GBK characters keep their GBK bytes; the others take GB18030's four-byte form.
  EXPECT_EQ(TextFromNativeFileName(U8(u8"中文")), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(TextFromNativeFileName(U8(u8"ö")), "\x81\x30\x8B\x32");
  EXPECT_EQ(TextFromNativeFileName(U8(u8"\U0001F600")), "\x94\x39\xFC\x36");
  // A name that is not valid UTF-8 passes as its bytes, and back.
  EXPECT_EQ(TextFromNativeFileName("a\xFF"), "a\xFF");
  EXPECT_EQ(NativeFileName("a\xFF"), "a\xFF");
}

// Converters are kept per thread between calls: a call that fails part-way
// leaves nothing behind for the next, and threads do not share one.
TEST(FileNames, EachConversionStartsAfresh) {
  const auto convertMany = [](int rounds) {
    int wrong = 0;
    for (int i = 0; i < rounds; ++i) {
      std::string out;
      // A cut code must fail; if it left state in the thread's converter, the two conversions
      // after it would come out wrong.
      if (ConvertText("UTF-8", "GB18030", "\x94\x39", out)) ++wrong;  // a four-byte code cut short
      if (NativeFileName("\x94\x39\xFC\x36") != U8(u8"\U0001F600")) ++wrong;
      if (TextFromNativeFileName(U8(u8"jörg")) != "jörg") ++wrong;
    }
    return wrong;
  };
  // Three rounds on one thread first, then four threads of 200 rounds each, sharing only the
  // atomic count.
  EXPECT_EQ(convertMany(3), 0);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) threads.emplace_back([&] { wrong += convertMany(200); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Every file operation of the runtime reaches a folder whose name GBK cannot hold.
TEST_F(FilesTest, FilesInAFolderGbkCannotHold) {
  // folder is the program's text for the new folder, built from the converted temp path; native is
  // the same folder as std::filesystem names it.
  const std::string folder = TextFromNativeFileName(dir_) + "/jörg 한글";
  const std::filesystem::path native = std::filesystem::path(dir_) / U8(u8"jörg 한글");
  ASSERT_TRUE(MakeDirectory(folder));
  EXPECT_TRUE(std::filesystem::is_directory(native));
  EXPECT_TRUE(WriteWholeFile(folder + "/Straße.ini", B("whole")));
  EXPECT_EQ(ReadWholeFile(folder + "/Straße.ini"), B("whole"));
  std::ifstream in(native / U8(u8"Straße.ini"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "whole");

  int f = OpenDataFile(folder + "/mañana.ini", ModeReadWriteCreate, DenyWrite);
  ASSERT_NE(f, 0);
  WriteAtFilePosition(f, B("data"));
  CloseDataFile(f);
  EXPECT_EQ(ReadWholeFile(folder + "/mañana.ini"), B("data"));
  EXPECT_TRUE(std::filesystem::exists(native / U8(u8"mañana.ini")));

  const std::string old = GetWorkingDirectory();
  ASSERT_TRUE(SetWorkingDirectory(folder));
  // The process must really be in the native folder, and GetWorkingDirectory must convert that
  // back to the program's text.
  EXPECT_EQ(std::filesystem::current_path(), native);
  EXPECT_EQ(GetWorkingDirectory(), folder);
  EXPECT_EQ(ReadWholeFile("Straße.ini"), B("whole"));
  EXPECT_TRUE(SetWorkingDirectory(old));
}

}  // namespace

// A FIFO would block the open and /dev/zero would be read until memory runs
// out: anything but a regular file counts as a file that cannot be opened.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedOrRead) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero").c_str()), 0);
  std::filesystem::create_directory(Path("dir"));
  // Each kind is refused by both kinds of open, by the checked read and by a whole write.
  for (const char* name : {"fifo", "zero", "dir"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenDataFile(Path(name), ModeReadWriteCreate, DenyWrite), 0);
    EXPECT_EQ(OpenDataFile(Path(name), ModeRead), 0);
    Bytes content = B("kept");
    // On failure, ReadWholeFileChecked leaves its output as it was.
    EXPECT_FALSE(ReadWholeFileChecked(Path(name), content));
    EXPECT_EQ(content, B("kept"));
    EXPECT_FALSE(WriteWholeFile(Path(name), B("x")));
  }
  // A symlink to a regular file is followed as before.
  Put("real", "abc");
  ASSERT_EQ(symlink(Path("real").c_str(), Path("link").c_str()), 0);
  EXPECT_EQ(ReadWholeFile(Path("link")), B("abc"));
}

// The replacement goes through the scratch name .t.ini.new, yet position 3, mode 0640, the symlink
// and the DenyWrite lock must all survive.
TEST_F(FilesTest, ReplacingTheContentSwapsInALockedFile) {
  Put("t.ini", "old content");
  ASSERT_EQ(chmod(Path("t.ini").c_str(), 0640), 0);
  ASSERT_EQ(symlink(Path("t.ini").c_str(), Path("link.ini").c_str()), 0);
  // Opened through the link, so the replacement must follow it and replace t.ini while link.ini
  // stays a link.
  int f = OpenDataFile(Path("link.ini"), ModeReadWriteCreate, DenyWrite);
  ASSERT_NE(f, 0);
  MoveFilePosition(f, 3);
  ASSERT_TRUE(ReplaceDataFileContent(f, B("new")));
  EXPECT_EQ(FilePosition(f), 3);
  EXPECT_EQ(ReadWholeFile(Path("t.ini")), B("new"));
  EXPECT_EQ(ContentOf(f), B("new"));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.ini"))) << "the link was replaced by a file";
  struct stat st {};
  ASSERT_EQ(stat(Path("t.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // After a successful replacement, no scratch file remains.
  EXPECT_FALSE(std::filesystem::exists(Path(".t.ini.new")));
  // The new file carries the lock: no second writer, through either name.
  EXPECT_EQ(OpenDataFile(Path("t.ini"), ModeReadWrite, DenyWrite), 0);
  EXPECT_FALSE(WriteWholeFile(Path("t.ini"), B("x")));
  // A scratch name planted as a link is removed, never written through.
  Put("victim", "untouched");
  // Root's victim is reached through the planted link; the second replacement must remove the link
  // and never write through it.
  ASSERT_EQ(symlink(Path("victim").c_str(), Path(".t.ini.new").c_str()), 0);
  ASSERT_TRUE(ReplaceDataFileContent(f, B("newer")));
  EXPECT_EQ(ReadWholeFile(Path("victim")), B("untouched"));
  EXPECT_EQ(ReadWholeFile(Path("t.ini")), B("newer"));
  CloseDataFile(f);
  // Closing releases the lock, so a DenyWrite open succeeds again.
  int again = OpenDataFile(Path("t.ini"), ModeReadWrite, DenyWrite);
  EXPECT_NE(again, 0);
  CloseDataFile(again);
}

// A replacement keeps what the user set up on the file as it is at the time
// of the write: owner, group, mode, ACL and extended attributes. Where a new
// file may not be made, would split the file's hard links, or could not keep
// the owner, the content is written into the file itself. A file the writer
// may no longer write is left alone.
constexpr gid_t kUsers = 100;

// writer is the user who opens and writes; mode, owner and group are what the file must have
// afterwards.
struct ReplaceCase {
  const char* name;
  uid_t writer;  // the writer's group is its own, plus kUsers
  // As root, before the writer opens f (in the folder "d").
  void (*setUp)(const std::string& d, const std::string& f);
  // As the writer, between its open and its write.
  void (*afterOpen)(const std::string& f);
  mode_t mode;
  uid_t owner;
  gid_t group;
  bool sameFile;        // written in place: the inode stays
  bool written = true;  // false: the file keeps its old content
};

class ReplaceTable : public FilesTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTable, KeepsWhatTheUserSetUp) {
  // Needs root to set owners and act as other users, and setfacl to set ACLs.
  if (!CanActAsOtherUsers()) SKIP_UNLESS_DURABILITY_REQUIRED("needs root to set owners and act as another user");
  if (!RunCommand("command -v setfacl")) SKIP_UNLESS_DURABILITY_REQUIRED("needs setfacl (the acl package)");
  // The temp folder is opened to 0755 so that a writer who is not root can reach d inside it.
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  const ReplaceCase& c = GetParam();
  SCOPED_TRACE(c.name);
  const std::string d = Path("d"), f = d + "/t.ini";
  std::filesystem::remove_all(d);
  ASSERT_TRUE(std::filesystem::create_directory(d));
  ASSERT_EQ(chmod(d.c_str(), 0755), 0);
  Put("d/t.ini", "old content");
  ASSERT_EQ(chmod(f.c_str(), 0644), 0);
  c.setUp(d, f);
  struct stat before {};
  ASSERT_EQ(stat(f.c_str(), &before), 0);
  const auto attributes = AttributesOf(f);
  // Root keeps group 0; any other writer gets kNoGroup, with kUsers added as a second group.
  const gid_t writerGroup = c.writer == 0 ? 0 : kNoGroup;
  // The lambda runs as the writer and returns true only when the replacement's result matches
  // c.written; a failed open counts as a mismatch.
  EXPECT_TRUE(RunAsUser(c.writer, writerGroup, {writerGroup, kUsers}, [&] {
    int file = OpenDataFile(f, ModeReadWriteCreate, DenyWrite);
    if (file == 0) return false;
    c.afterOpen(f);
    bool replaced = ReplaceDataFileContent(file, B("new"));
    CloseDataFile(file);
    return replaced == c.written;
  })) << (c.written ? "not written" : "written");
  EXPECT_EQ(ReadWholeFile(f), B(c.written ? "new" : "old content"));
  // Every extended attribute, the ACL among them, must be what it was before the write.
  EXPECT_EQ(AttributesOf(f), attributes);
  struct stat after {};
  ASSERT_EQ(stat(f.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, c.mode);
  EXPECT_EQ(after.st_uid, c.owner);
  EXPECT_EQ(after.st_gid, c.group);
  // sameFile compares inode numbers: true means written in place, false means a new file took the
  // name.
  EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
  // Only the hard-link row makes other-name, and it must show the new content, since the write in
  // place reaches both names.
  if (std::filesystem::exists(d + "/other-name")) {
    EXPECT_EQ(ReadWholeFile(d + "/other-name"), B("new"));
  }
  // Only the sticky-folder row plants this name as root, and the writer cannot remove it, so it
  // must still hold planted.
  if (std::filesystem::exists(d + "/.t.ini.new")) {
    EXPECT_EQ(ReadWholeFile(d + "/.t.ini.new"), B("planted"));
  }
}

// Root may replace and keep any owner, so its rows get a new inode with the mode and owner as set
// after the open; a writer who is not root replaces only its own file in a folder it may write.
INSTANTIATE_TEST_SUITE_P(
    FilesTest, ReplaceTable,
    testing::ValuesIn(std::vector<ReplaceCase>{
        {"chmod 600 after the open", 0, [](const std::string&, const std::string&) {},
         [](const std::string& f) { chmod(f.c_str(), 0600); }, 0600, 0, 0, false},
        {"chmod 444 after the open", 0, [](const std::string&, const std::string&) {},
         [](const std::string& f) { chmod(f.c_str(), 0444); }, 0444, 0, 0, false},
        {"chown after the open", 0, [](const std::string&, const std::string&) {},
         [](const std::string& f) { chown(f.c_str(), kNobody, kUsers); }, 0644, kNobody, kUsers, false},
        // Another user's file: a new file would be the writer's, so it is
        // written in place and stays root's.
        {"group-shared file written by a member", kNobody,
         [](const std::string& d, const std::string& f) {
           // The folder and the file are root's, writable by kUsers: the writer may make a file
           // there, but the new file would not be root's.
           chown(d.c_str(), 0, kUsers);
           chmod(d.c_str(), 0775);
           chown(f.c_str(), 0, kUsers);
           chmod(f.c_str(), 0664);
         },
         [](const std::string&) {}, 0664, 0, kUsers, true},
        {"group-shared file with an ACL and a user attribute, written by a member", kNobody,
         [](const std::string& d, const std::string& f) {
           chown(d.c_str(), 0, kUsers);
           chmod(d.c_str(), 0775);
           chown(f.c_str(), 0, kUsers);
           chmod(f.c_str(), 0664);
           // The ACL entry shows in the group bits as the mask, which is why the file's mode is
           // read as 0664.
           RunCommand("setfacl -m u:1234:rw " + f);
           setxattr(f.c_str(), "user.korvinta", "kept", 4, 0);
         },
         [](const std::string&) {}, 0664, 0, kUsers, true},
        {"shared only by an ACL", kNobody,
         [](const std::string& d, const std::string& f) {
           // The folder is open to all, but the file stays root's, so it is written in place.
           chmod(d.c_str(), 0777);
           RunCommand("setfacl -m u:65534:rw " + f);
         },
         [](const std::string&) {}, 0664, 0, 0, true},
        // The writer's own file: replaced, with the ACL and attribute copied.
        {"own file with an ACL and a user attribute", kNobody,
         [](const std::string& d, const std::string& f) {
           chmod(d.c_str(), 0777);
           chown(f.c_str(), kNobody, kNoGroup);
           RunCommand("setfacl -m u:1234:r " + f);
           setxattr(f.c_str(), "user.korvinta", "kept", 4, 0);
         },
         [](const std::string&) {}, 0644, kNobody, kNoGroup, false},
        {"made read-only after the open", kNobody,
         [](const std::string& d, const std::string& f) {
           // The writer owns the file here, but the chmod to 0444 after the open makes it
           // unwritable, so it keeps its old content.
           chmod(d.c_str(), 0777);
           chown(f.c_str(), kNobody, kNoGroup);
         },
         [](const std::string& f) { chmod(f.c_str(), 0444); }, 0444, kNobody, kNoGroup, true, false},
        {"hard-linked file", 0,
         [](const std::string& d, const std::string& f) { link(f.c_str(), (d + "/other-name").c_str()); },
         [](const std::string&) {}, 0644, 0, 0, true},
        {"writable file in a folder the writer may not write", kNobody,
         [](const std::string&, const std::string& f) { chown(f.c_str(), kNobody, kNoGroup); },
         [](const std::string&) {}, 0644, kNobody, kNoGroup, true},
        {"scratch name planted in a sticky folder", kNobody,
         [](const std::string& d, const std::string& f) {
           // Sticky 01777: anyone may create, but only an owner may remove, so the writer cannot
           // clear root's planted scratch file.
           chmod(d.c_str(), 01777);
           chown(f.c_str(), kNobody, kNoGroup);
           std::ofstream(d + "/.t.ini.new") << "planted";
         },
         [](const std::string&) {}, 0644, kNobody, kNoGroup, true},
    }),
    CaseName<ReplaceCase>);

// What another program can do to an open file, and whether the handle sees it.
struct ChangeCase {
  // change runs while the handle is open; current is what DataFileIsCurrent must then answer.
  const char* name;
  void (*change)(const std::string& path, int file);
  bool current;
};

class CurrentnessTable : public FilesTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(CurrentnessTable, CurrentUntilSomeoneElseChangesTheFile) {
  const ChangeCase& c = GetParam();
  SCOPED_TRACE(c.name);
  Put("t.ini", "abc");
  int f = OpenDataFile(Path("t.ini"), ModeReadWriteCreate, DenyWrite);
  ASSERT_NE(f, 0);
  c.change(Path("t.ini"), f);
  EXPECT_EQ(DataFileIsCurrent(f), c.current);
  CloseDataFile(f);
}

// The handle's own edits keep it current; a rewrite, a rename over it, a removal, or a time change
// by anyone else makes it stale.
INSTANTIATE_TEST_SUITE_P(
    FilesTest, CurrentnessTable,
    testing::ValuesIn(std::vector<ChangeCase>{
        {"nothing", [](const std::string&, int) {}, true},
        {"our own insert", [](const std::string&, int f) { InsertAtFilePosition(f, B("xy")); }, true},
        {"our own replacement", [](const std::string&, int f) { ReplaceDataFileContent(f, B("other")); }, true},
        {"rewritten in place",
         [](const std::string& p, int) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "longer content"; },
         false},
        {"renamed over",
         [](const std::string& p, int) {
           std::ofstream(p + ".tmp", std::ios::binary) << "abc";
           std::filesystem::rename(p + ".tmp", p);
         },
         false},
        {"deleted", [](const std::string& p, int) { std::filesystem::remove(p); }, false},
        {"same size and time after our replacement",
         [](const std::string& p, int f) {
           // As an edit within one tick of a coarse clock leaves the file.
           ReplaceDataFileContent(f, B("abc"));
           // The stat is taken right after our own replacement; the content then changes while
           // size and both times are put back, so size and modification time alone cannot reveal
           // it.
           struct stat st {};
           stat(p.c_str(), &st);
           std::ofstream(p, std::ios::binary | std::ios::in) << "xyz";
           struct timespec times[2] = {st.st_atim, st.st_mtim};
           utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         false},
        {"same size, new time",
         [](const std::string& p, int) {
           // UTIME_OMIT keeps the access time; only the modification time moves, to 12345 seconds.
           struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
           utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         false},
    }),
    CaseName<ChangeCase>);

TEST_F(FilesTest, CurrentUntilSomeoneElseChangesTheFile) {
  // A file opened by a relative path stays the same file when the working
  // directory moves.
  Put("t.ini", "abc");
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  int relative = OpenDataFile("t.ini", ModeReadWriteCreate, DenyWrite);
  // After the move to /, a new lookup of t.ini would miss, so the handle must keep the file it
  // opened.
  std::filesystem::current_path("/");
  EXPECT_TRUE(DataFileIsCurrent(relative));
  EXPECT_TRUE(ReplaceDataFileContent(relative, B("moved")));
  EXPECT_EQ(ReadWholeFile(Path("t.ini")), B("moved"));
  CloseDataFile(relative);
  std::filesystem::current_path(before);

  // A memory file has no disk file that anyone else can change; it counts as current, and a
  // replacement just sets its content.
  int memory = CreateMemoryFile();
  EXPECT_TRUE(DataFileIsCurrent(memory));
  EXPECT_TRUE(ReplaceDataFileContent(memory, B("m")));
  EXPECT_EQ(ContentOf(memory), B("m"));
  CloseDataFile(memory);
}
