// The settings file on a desktop where other programs may edit it, replace
// it, put something odd in its place, or kill us while we write it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/runtime/loop/message_loop.h"
#include "tests/as_user.h"
#include "tests/config/store_fixture.h"
#include "tests/durability.h"

namespace {

// Editors save by renaming a new file over the old one, scripts rewrite it in
// place, users delete it: every later write lands on what the file holds then.
struct OutsideEditCase {
  const char* name;
  void (*change)(const std::string& path);
  const char* after;
};

class OutsideEditTable : public StoreTest, public testing::WithParamInterface<OutsideEditCase> {};

TEST_P(OutsideEditTable, SurvivesTheNextWrite) {
  const OutsideEditCase& c = GetParam();
  SCOPED_TRACE(c.name);
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  store.SetSection("s");
  c.change(Path());
  EXPECT_TRUE(store.WriteText("k", "7"));
  EXPECT_EQ(Disk(), c.after);
  ExpectMirror(store);
  // The file now at the path is ours and locked.
  TestStore second;
  EXPECT_FALSE(second.Open(Path(), false));
}

INSTANTIATE_TEST_SUITE_P(StoreTest, OutsideEditTable,
                         testing::ValuesIn(std::vector<OutsideEditCase>{
                             {"renamed over by an editor",
                              [](const std::string& p) {
                                std::ofstream(p + "~", std::ios::binary) << "[s]\r\nk=1\r\nextra=yes";
                                std::filesystem::rename(p + "~", p);
                              },
                              "[s]\r\nk=7\r\nextra=yes"},
                             {"rewritten in place, keys reordered",
                              [](const std::string& p) {
                                std::ofstream(p, std::ios::binary | std::ios::trunc) << "[s]\r\nextra=yes\r\nk=1";
                              },
                              "[s]\r\nextra=yes\r\nk=7"},
                             {"deleted", [](const std::string& p) { std::filesystem::remove(p); }, "[s]\r\nk=7"},
                         }),
                         CaseName<OutsideEditCase>);

// A store that loses its file (another instance took the file that an
// outside edit put in place, or a folder stood at the path for a moment)
// reports every change that does not reach the file, keeps it in its content,
// and tries the file again at each edit until it holds it again.
// The ways a store loses its file; the cases need the fixture, so the table
// is built in the test and a case is chosen by its place here.
const char* const kLostFileWays[] = {
    "replaced (sed -i), then held by a second instance",
    "a folder for a moment",
    "a FIFO for a moment",
};

class LostFileTable : public StoreTest, public testing::WithParamInterface<int> {};

TEST_P(LostFileTable, SaysSoAndTakesItBack) {
  struct Case {
    const char* name;
    std::function<void()> lose;      // the file is gone for the store
    std::function<void()> giveBack;  // a file is there to take again
  } cases[] = {
      {kLostFileWays[0],
       [&] {
         Put("[s]\r\nk=1\r\nsed=1", "t.ini~");
         std::filesystem::rename(Path("t.ini~"), Path());
         second_ = std::make_unique<TestStore>();
         ASSERT_TRUE(second_->SetFile(Path()));
       },
       [&] { second_.reset(); }},
      {kLostFileWays[1],
       [&] {
         std::filesystem::remove(Path());
         std::filesystem::create_directory(Path());
       },
       [&] {
         std::filesystem::remove(Path());
         Put("[s]\r\nk=1\r\nsed=1");
       }},
      {kLostFileWays[2],
       [&] {
         std::filesystem::remove(Path());
         ASSERT_EQ(mkfifo(Path().c_str(), 0644), 0);
       },
       [&] {
         std::filesystem::remove(Path());
         Put("[s]\r\nk=1\r\nsed=1");
       }},
  };
  static_assert(std::size(cases) == std::size(kLostFileWays));
  const Case& c = cases[GetParam()];
  SCOPED_TRACE(c.name);
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  store.SetSection("s");
  c.lose();
  for (const char* value : {"2", "3"}) {
    EXPECT_FALSE(store.WriteText("k", value)) << "reported as saved";
    EXPECT_EQ(store.ReadText("k"), value);  // kept in memory
  }
  if (std::filesystem::is_regular_file(Path())) {
    EXPECT_EQ(Disk(), "[s]\r\nk=1\r\nsed=1");
  }
  c.giveBack();
  EXPECT_TRUE(store.WriteText("k", "4"));
  EXPECT_EQ(Disk(), "[s]\r\nk=4\r\nsed=1");
  ExpectMirror(store);
  TestStore later;
  EXPECT_FALSE(later.Open(Path(), false)) << "the file taken back is not locked";
  // Held again: nothing outside changed, so it is written, not read.
  store.SetAllText("[s]\r\nk=4\r\nmine=1");
  EXPECT_EQ(Disk(), "[s]\r\nk=4\r\nmine=1");
}

INSTANTIATE_TEST_SUITE_P(StoreTest, LostFileTable, testing::Range(0, static_cast<int>(std::size(kLostFileWays))),
                         [](const testing::TestParamInfo<int>& caseInfo) {
                           return CaseIdentifier(kLostFileWays[caseInfo.param]);
                         });

TEST_F(StoreTest, AStoreThatLostItsFileSaysSoAndTakesItBack) {
  // A second instance never had the file: its changes stay in its content
  // and report success, as designed.
  TestStore first, second;
  OpenWith(first, "[s]\r\nk=1");
  EXPECT_FALSE(second.SetFile(Path()));
  second.SetSection("s");
  EXPECT_TRUE(second.WriteText("k", "2"));
  EXPECT_EQ(Disk(), "[s]\r\nk=1");
  first.Close();
  EXPECT_TRUE(second.WriteText("k", "3"));
  EXPECT_EQ(Disk(), "[s]\r\nk=1");
}

// A settings file that is deleted, or that a folder stood in place of for a
// moment, is made again from the whole content at the next change: an empty
// file made at the path is not taken for the truth.
struct GoneFileCase {
  const char* name;
  std::function<void(const std::string&)> lose;
  std::function<void(const std::string&)> giveBack;  // before the second change
};

class GoneFileTable : public StoreTest, public testing::WithParamInterface<GoneFileCase> {};

TEST_P(GoneFileTable, IsMadeAgainFromTheWholeContent) {
  const GoneFileCase& c = GetParam();
  SCOPED_TRACE(c.name);
  TestStore store;
  OpenWith(store, "[s]\r\na=1\r\nb=2\r\nc=3");
  store.SetSection("s");
  c.lose(Path());
  store.WriteText("a", "8");
  c.giveBack(Path());
  EXPECT_TRUE(store.WriteText("b", "9"));
  EXPECT_EQ(Disk(), "[s]\r\na=8\r\nb=9\r\nc=3");
  ExpectMirror(store);
}

INSTANTIATE_TEST_SUITE_P(StoreTest, GoneFileTable,
                         testing::ValuesIn(std::vector<GoneFileCase>{
                             {"deleted", [](const std::string& p) { std::filesystem::remove(p); },
                              [](const std::string&) {}},
                             {"a folder for a moment",
                              [](const std::string& p) {
                                std::filesystem::remove(p);
                                std::filesystem::create_directory(p);
                              },
                              [](const std::string& p) { std::filesystem::remove(p); }},
                         }),
                         CaseName<GoneFileCase>);

// Each change reports on the UI thread whether it reached the file: a file
// the user made read-only while the store runs is not written (the change
// is kept in memory), and a save once it is writable again writes it all.
// A file read-only from the start is never written, and each change says so.
TEST_F(StoreTest, AChangeThatCannotBeSavedIsReportedAndTheFileLeftAlone) {
  if (!CanActAsOtherUsers()) SKIP_UNLESS_DURABILITY_REQUIRED("needs root to act as a user that root's rights miss");
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  Put("[s]\r\na=1\r\nb=2");
  ASSERT_EQ(chown(Path().c_str(), kNobody, kNoGroup), 0);
  Put("[s]\r\na=1", "read-only.ini");
  ASSERT_EQ(chmod(Path("read-only.ini").c_str(), 0444), 0);
  const std::string path = Path(), readOnly = Path("read-only.ini");
  EXPECT_TRUE(RunAsUser(kNobody, kNoGroup, {kNoGroup}, [&] {
    std::vector<bool> saves;
    auto settle = [&saves] {
      FinishAllDataFileWrites(10000);
      DispatchWaitingMessages();
      return saves.empty() ? -1 : static_cast<int>(saves.back());
    };
    auto disk = [](const std::string& p) {
      Bytes b = ReadWholeFile(p);
      return std::string(b.begin(), b.end());
    };
    ConfigModule store;
    store.SetSaveObserver([&saves](bool saved) { saves.push_back(saved); });
    if (!store.SetFile(path)) return false;
    store.SetSection("s");
    store.WriteText("a", "3");
    if (settle() != 1 || disk(path) != "[s]\r\na=3\r\nb=2") return false;
    chmod(path.c_str(), 0444);
    store.WriteText("a", "4");
    if (settle() != 0 || disk(path) != "[s]\r\na=3\r\nb=2") return false;
    if (store.ReadText("a") != "4") return false;
    chmod(path.c_str(), 0644);
    store.WriteText("b", "5");
    if (settle() != 1 || disk(path) != "[s]\r\na=4\r\nb=5") return false;

    ConfigModule startsReadOnly;
    std::vector<bool> reports;
    startsReadOnly.SetSaveObserver([&reports](bool saved) { reports.push_back(saved); });
    if (startsReadOnly.SetFile(readOnly)) return false;
    startsReadOnly.SetSection("s");
    startsReadOnly.WriteText("a", "2");
    startsReadOnly.WriteText("a", "3");
    return reports == std::vector<bool>{false, false} && disk(readOnly) == "[s]\r\na=1";
  }));
}

// Nothing outside changed: the file is written, not read again.
TEST_F(StoreTest, UnchangedFileIsNotReadAgain) {
  TestStore store;
  OpenWith(store, "[s]\r\nk=1");
  store.SetSection("s");
  ASSERT_TRUE(store.WriteText("k", "2"));
  // Bytes only the store's content holds: a re-read would lose them.
  store.SetAllText("[s]\r\nk=2\r\nmine=1");
  ASSERT_TRUE(store.WriteText("k", "3"));
  EXPECT_EQ(Disk(), "[s]\r\nk=3\r\nmine=1");
  ExpectMirror(store);
}

// A FIFO would block the start for ever and /dev/zero would be read until
// memory runs out; both count as a file that cannot be opened. So does a
// file too long for 32-bit positions (a section beyond 2 GiB would be
// searched for ever); it is left as it is.
TEST_F(StoreTest, SpecialFileInPlaceOfTheSettingsIsNotOpened) {
  ASSERT_EQ(mkfifo(Path("fifo.ini").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.ini").c_str()), 0);
  const std::string far = "\r\n[s]\r\nk=far";
  const off_t farOffset = off_t{1} << 31;
  {
    // Sparse: the 2 GiB of zeros before the section take no room on disk.
    int fd = open(Path("big.ini").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, far.data(), far.size(), farOffset), static_cast<ssize_t>(far.size()));
    close(fd);
  }
  for (const char* name : {"fifo.ini", "zero.ini", "big.ini"}) {
    SCOPED_TRACE(name);
    TestStore store;
    EXPECT_FALSE(store.SetFile(Path(name)));
    EXPECT_EQ(store.fileHandle, 0);
    store.SetSection("s");
    EXPECT_EQ(store.ReadText("k", "default"), "default");
    store.WriteText("k", "1");
    EXPECT_EQ(store.ReadText("k"), "1");  // kept for the session
  }
  // In memory storage it reads as a file that cannot be read: nothing of it.
  TestStore inMemory;
  EXPECT_TRUE(inMemory.SetFile(Path("big.ini"), MemoryStorage));
  EXPECT_EQ(inMemory.Content(), "");
  inMemory.Reload();
  EXPECT_EQ(inMemory.Content(), "");
  EXPECT_EQ(std::filesystem::file_size(Path("big.ini")), static_cast<std::uintmax_t>(farOffset) + far.size());
}

// Builds the settings text with the two values given; everything else is
// fixed, so a damaged byte anywhere shows.
std::string SettingsWith(const std::string& work, const std::string& rest, const std::string& tail) {
  return "[基本设置]\r\n工作时间=" + work + "\r\n休息时间=" + rest + "\r\n界面色系=1\r\n[其他]\r\n" + tail;
}

// Writes the two minute values in a loop, as typing into the boxes does,
// until it is killed at a random moment; each time the file must hold the
// settings before or after one write, every key once, the rest untouched.
void KillWhileWriting(const std::string& path, const std::string& tail, int rounds) {
  const std::vector<std::string> values = {"52", "5", "45", "120", "7"};
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> delayMicros(0, 8000);
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << SettingsWith("52", "52", tail); }
  for (int round = 0; round < rounds; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ConfigModule store;
      if (!store.SetFile(path)) _exit(3);
      store.SetSection("基本设置");
      for (unsigned i = 0;; ++i) {
        store.WriteText(i % 2 ? "工作时间" : "休息时间", values[i % values.size()]);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer could not open the file";
    Bytes bytes = ReadWholeFile(path);
    std::string disk(bytes.begin(), bytes.end());
    bool whole = false;
    for (const std::string& work : values) {
      for (const std::string& rest : values) whole = whole || disk == SettingsWith(work, rest, tail);
    }
    ASSERT_TRUE(whole) << "round " << round << ": damaged file of " << disk.size() << " bytes";
  }
}

TEST_F(StoreTest, AKillDuringWritesLeavesAWholeFile) {
  KillWhileWriting(Path(), "", 200);
  std::string megabyte;
  for (int i = 0; megabyte.size() < (1 << 20); ++i) megabyte += "键" + std::to_string(i) + "=中文文本的值\r\n";
  KillWhileWriting(Path(), megabyte, 200);
}

}  // namespace
