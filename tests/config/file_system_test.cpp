// The settings file on real file systems, loop-mounted: a power cut right
// after a write, and outside edits within one tick of one-second timestamps.
// Skipped where no image can be mounted (not root, no loop devices).
#include <fcntl.h>
#include <unistd.h>

#include "tests/config/loop_volume.h"
#include "tests/config/store_fixture.h"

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

// One key written, then the power cut before the file system wrote anything
// more of its own accord: after it the file must hold the content before or
// after the write. XFS, and ext4 without its guess that a renamed-over file
// wants its data first, keep a rename whose new file has no data yet.
TEST(PowerCut, RightAfterAWriteTheFileIsOldOrNew) {
  struct Case {
    const char* type;
    const char* mkfsOptions;
    const char* mountOptions;
  } cases[] = {
      {"xfs", "", ""},
      {"ext4", "", "noauto_da_alloc"},
  };
  const int rounds = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    LoopVolume volume(c.type, c.mkfsOptions, c.mountOptions);
    if (!volume.Missing().empty()) GTEST_SKIP() << "power cut on " << c.type << ": " << volume.Missing();
    const std::string path = volume.Path("Korvinta.ini");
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
    std::printf("power cut on %s, %d rounds: %d new content, %d old, %d empty, %d damaged\n", c.type, rounds, newer,
                rounds - newer - empty - damaged, empty, damaged);
    EXPECT_EQ(empty, 0) << "of " << rounds << " rounds";
  }
}

// ext2 with 128-byte inodes keeps whole seconds: an outside edit of the
// same size right after the store's write leaves size and time as the store
// saw them. The store's next write must still be made on the edited file.
TEST(CoarseTimestamps, SameSizeEditRightAfterAWriteIsKept) {
  LoopVolume volume("ext2", "-I 128", "");
  if (!volume.Missing().empty()) GTEST_SKIP() << "one-second timestamps: " << volume.Missing();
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
    // The editor rewrites the file in place, one value changed, same size.
    std::string edited = DiskText(path);
    edited.replace(edited.find("b=") + 2, 2, theirs);
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, edited.data(), edited.size(), 0), static_cast<ssize_t>(edited.size()));
    close(fd);
    ASSERT_TRUE(store.WriteText("c", mine));
    const std::string expected = "[s]\r\na=" + mine + "\r\nb=" + theirs + "\r\nc=" + mine;
    if (DiskText(path) != expected) ++lost;
  }
  std::printf("same-size edits within a timestamp tick: %d of %d lost\n", lost, rounds);
  EXPECT_EQ(lost, 0) << "of " << rounds << " rounds";
}

}  // namespace
