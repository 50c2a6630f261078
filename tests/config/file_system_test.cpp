// The settings file on real file systems, loop-mounted, each file system its
// own named case: a power cut right after a write, outside edits within one
// tick of one-second timestamps, and a full disk under an in-place write.
// Where no image can be mounted (not root, no loop devices, no mkfs) a case
// is skipped, or fails when the run requires these tests (tests/durability.h).
#include <fcntl.h>
#include <unistd.h>

#include "platform/runtime/loop/message_loop.h"
#include "tests/config/loop_volume.h"
#include "tests/config/store_fixture.h"
#include "tests/durability.h"

namespace {

// The file once the writer thread wrote what it was handed.
std::string DiskText(const std::string& path) {
  FinishAllDataFileWrites(10000);
  Bytes b = ReadWholeFile(path);
  return std::string(b.begin(), b.end());
}

// A file whose content and name are on disk, as a file long written is.
void PutDurably(const std::string& path, const std::string& content) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(fsync(fd), 0);
  ASSERT_EQ(syncfs(fd), 0);
  close(fd);
}

struct FileSystem {
  const char* name;  // the case's name
  const char* type;
  const char* mkfsOptions;
  const char* mountOptions;
};

std::string NameOf(const ::testing::TestParamInfo<FileSystem>& info) { return info.param.name; }

// The volume of a case, or why it cannot be made (skipped or failed).
#define MOUNT_OR_SKIP(volume, fs)                                    \
  LoopVolume volume((fs).type, (fs).mkfsOptions, (fs).mountOptions); \
  if (!volume.Missing().empty()) SKIP_UNLESS_DURABILITY_REQUIRED(volume.Missing())

// One key written, then the power cut before the file system wrote anything
// more of its own accord: after it the file must hold the content before or
// after the write. XFS, and ext4 without its guess that a renamed-over file
// wants its data first, keep a rename whose new file has no data yet.
class PowerCut : public ::testing::TestWithParam<FileSystem> {};

TEST_P(PowerCut, RightAfterAWriteTheFileIsOldOrNew) {
  MOUNT_OR_SKIP(volume, GetParam());
  const std::string path = volume.Path("Korvinta.ini");
  const int rounds = 10;
  int empty = 0, damaged = 0, newer = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string before = "[基本设置]\r\n工作时间=52\r\n休息时间=" + std::to_string(round);
    const std::string after =
        "[基本设置]\r\n工作时间=" + std::to_string(100 + round) + "\r\n休息时间=" + std::to_string(round);
    PutDurably(path, before);
    {
      ConfigModule store;
      ASSERT_TRUE(store.SetFile(path));
      store.SetSection("基本设置");
      ASSERT_TRUE(store.WriteNumber("工作时间", 100 + round));
      // Odd rounds cut while the writer thread may still be at it.
      if (round % 2 == 0) {
        ASSERT_TRUE(FinishAllDataFileWrites(10000));
      }
      ASSERT_TRUE(volume.CutPower());
    }
    ASSERT_TRUE(volume.Remount()) << "round " << round;
    const std::string found = DiskText(path);
    if (found.empty()) {
      ++empty;
    } else if (found == after) {
      ++newer;
    } else if (found != before && found != after) {
      ++damaged;
      ADD_FAILURE() << "round " << round << ": neither old nor new: " << found;
    }
  }
  std::printf("power cut on %s, %d rounds: %d new content, %d old, %d empty, %d damaged\n", GetParam().name, rounds,
              newer, rounds - newer - empty - damaged, empty, damaged);
  EXPECT_EQ(empty, 0) << "of " << rounds << " rounds";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, PowerCut,
                         ::testing::Values(FileSystem{"xfs", "xfs", "", ""},
                                           FileSystem{"ext4_noauto_da_alloc", "ext4", "", "noauto_da_alloc"},
                                           FileSystem{"ext4", "ext4", "", ""}),
                         NameOf);

// ext2 with 128-byte inodes keeps whole seconds: an outside edit of the
// same size leaves size and time as the store saw them. The store's next
// write must still be made on the edited file.
class CoarseTimestamps : public ::testing::TestWithParam<FileSystem> {};

// The editor rewrites the file in place, the value of key changed, same size.
void EditInPlace(const std::string& path, const std::string& key, const std::string& value) {
  std::string edited = DiskText(path);
  edited.replace(edited.find(key + "=") + key.size() + 1, value.size(), value);
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, edited.data(), edited.size(), 0), static_cast<ssize_t>(edited.size()));
  close(fd);
}

TEST_P(CoarseTimestamps, SameSizeEditRightAfterAWriteIsKept) {
  MOUNT_OR_SKIP(volume, GetParam());
  const std::string path = volume.Path("Korvinta.ini");
  PutDurably(path, "[s]\r\na=00\r\nb=00\r\nc=00");
  ConfigModule store;
  ASSERT_TRUE(store.SetFile(path));
  store.SetSection("s");
  const int rounds = 100;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string mine = std::to_string(10 + round % 90);
    const std::string theirs = std::to_string(10 + (round + 7) % 90);
    ASSERT_TRUE(store.WriteText("a", mine));
    EditInPlace(path, "b", theirs);
    ASSERT_TRUE(store.WriteText("c", mine));
    const std::string expected = "[s]\r\na=" + mine + "\r\nb=" + theirs + "\r\nc=" + mine;
    if (DiskText(path) != expected) ++lost;
  }
  std::printf("same-size edits within a timestamp tick: %d of %d lost\n", lost, rounds);
  EXPECT_EQ(lost, 0) << "of " << rounds << " rounds";
}

// Before the store's first write: the bytes it read at the start are what
// it knows of the file.
TEST_P(CoarseTimestamps, SameSizeEditBeforeTheFirstWriteIsKept) {
  MOUNT_OR_SKIP(volume, GetParam());
  const std::string path = volume.Path("Korvinta.ini");
  const int rounds = 20;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    PutDurably(path, "[s]\r\na=00\r\nb=00");
    ConfigModule store;
    ASSERT_TRUE(store.SetFile(path));
    store.SetSection("s");
    EditInPlace(path, "b", "77");
    ASSERT_TRUE(store.WriteText("a", "11"));
    if (DiskText(path) != "[s]\r\na=11\r\nb=77") ++lost;
  }
  EXPECT_EQ(lost, 0) << "of " << rounds << " rounds";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, CoarseTimestamps,
                         ::testing::Values(FileSystem{"ext2_128_byte_inodes", "ext2", "-I 128", ""}), NameOf);

// A hard-linked settings file is written in place. On a full disk a change
// that needs more blocks fails before a byte changes, the store keeps its
// content rather than take the file back, and once there is room the next
// change writes every key.
class FullDisk : public ::testing::TestWithParam<FileSystem> {};

// Fills the volume to its last byte with one file.
void Fill(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string chunk(1 << 20, 'f');
  for (std::size_t size = chunk.size(); size > 0; size /= 2) {
    while (write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  fsync(fd);
  close(fd);
}

TEST_P(FullDisk, AFailedInPlaceWriteLeavesTheFileWholeAndLosesNoKey) {
  MOUNT_OR_SKIP(volume, GetParam());
  const std::string path = volume.Path("Korvinta.ini");
  std::string before = "[s]";
  for (int i = 0; i < 40; ++i) before += "\r\nkey" + std::to_string(i) + "=" + std::to_string(i);
  PutDurably(path, before);
  ASSERT_EQ(link(path.c_str(), volume.Path("other-name").c_str()), 0);
  ConfigModule store;
  std::vector<bool> saves;
  store.SetSaveObserver([&saves](bool saved) { saves.push_back(saved); });
  ASSERT_TRUE(store.SetFile(path));
  store.SetSection("s");
  Fill(volume.Path("filler"));
  // Past the file's blocks: more than a block more.
  store.WriteText("long", std::string(9000, 'x'));
  EXPECT_EQ(DiskText(path), before) << "a failed write changed the file";
  store.WriteText("key1", "one");  // an unrelated change, still no room
  EXPECT_EQ(DiskText(path), before);
  DispatchWaitingMessages();
  ASSERT_FALSE(saves.empty());
  EXPECT_FALSE(saves.back()) << "a failed write reported as saved";
  ASSERT_EQ(unlink(volume.Path("filler").c_str()), 0);
  store.WriteText("key2", "two");
  const std::string disk = DiskText(path);
  EXPECT_EQ(disk, store.GetAllText());
  for (int i = 0; i < 40; ++i) {
    EXPECT_NE(disk.find("\r\nkey" + std::to_string(i) + "="), std::string::npos) << "key" << i << " lost";
  }
  EXPECT_NE(disk.find("long=" + std::string(9000, 'x')), std::string::npos);
  DispatchWaitingMessages();
  EXPECT_TRUE(saves.back()) << "a write with room again not reported as saved";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FullDisk,
                         ::testing::Values(FileSystem{"xfs", "xfs", "", ""}, FileSystem{"ext4", "ext4", "", ""},
                                           FileSystem{"btrfs", "btrfs", "", ""}),
                         NameOf);

}  // namespace
