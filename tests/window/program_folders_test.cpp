// Where a copy of the program keeps the files it writes: beside itself when
// it runs from a folder of the user's, in the user's configuration and cache
// folders when it runs from the folder it was installed to.
#include "window/program_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/program/program.h"
#include "window/startup.h"

namespace {

namespace fs = std::filesystem;

// One case: the test name, the folder the program runs from, and whether that folder counts as
// installed.
struct FoldersCase {
  const char* name;
  const char* programFolder;
  bool installed;
};

// Every fact is fixed except the program folder, so the expected paths can be literals. The
// install folders are /usr/local/bin and /usr/bin.
FolderFacts FactsFor(const char* programFolder) {
  FolderFacts facts;
  facts.programFolder = programFolder;
  facts.installFolders = {"/usr/local/bin", "/usr/bin"};
  facts.configHome = "/home/u/.config";
  facts.cacheHome = "/home/u/.cache";
  facts.musicFolder = "/home/u/音乐";
  return facts;
}

class ProgramFoldersTest : public ::testing::TestWithParam<FoldersCase> {};

// An installed copy puts its settings under configHome/korvinta, its ringtones under
// cacheHome/korvinta, and starts the ringtone dialog in the music folder. Any other copy keeps
// settings and ringtones in its own folder.
TEST_P(ProgramFoldersTest, InstalledCopiesWriteOnlyInTheUsersFolders) {
  const FoldersCase& c = GetParam();
  const ProgramFolders folders = ProgramFoldersFor(FactsFor(c.programFolder));
  EXPECT_EQ(folders.installed, c.installed);
  if (c.installed) {
    EXPECT_EQ(folders.settings, "/home/u/.config/korvinta");
    EXPECT_EQ(folders.ringtones, "/home/u/.cache/korvinta");
    EXPECT_EQ(folders.ringtoneDialog, "/home/u/音乐");
  } else {
    EXPECT_EQ(folders.settings, c.programFolder);
    EXPECT_EQ(folders.ringtones, c.programFolder);
    EXPECT_EQ(folders.ringtoneDialog, "");  // the current directory: the program's folder
  }
}

// Only an exact install folder counts. A folder below it (/usr/bin/korvinta), a name that merely
// starts the same (/usr/binaries) and its parent (/usr) all give a user's copy, so the comparison
// is whole-path equality, not a prefix test.
INSTANTIATE_TEST_SUITE_P(Copies, ProgramFoldersTest,
                         ::testing::Values(FoldersCase{"Package", "/usr/bin", true},
                                           FoldersCase{"CmakeInstall", "/usr/local/bin", true},
                                           FoldersCase{"BuildTree", "/home/u/src/korvinta/build/app", false},
                                           FoldersCase{"HomeFolder", "/home/u/bin", false},
                                           FoldersCase{"UsbStick", "/media/u/STICK/korvinta", false},
                                           FoldersCase{"BelowTheBinFolder", "/usr/bin/korvinta", false},
                                           FoldersCase{"NameStartingLikeIt", "/usr/binaries", false},
                                           FoldersCase{"ParentOfTheBinFolder", "/usr", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The test program runs from the build tree: a copy of the user's.
TEST(ThisCopysFoldersTest, TheBuildTreeKeepsEverythingBesideTheProgram) {
  // The facts for the running test program. The install folders are checked only by their last
  // letter, consistent with a ".../bin" ending.
  const FolderFacts facts = ThisCopysFacts();
  EXPECT_EQ(facts.programFolder, ExecutableDirectory());
  ASSERT_EQ(facts.installFolders.size(), 2u);
  for (const std::string& folder : facts.installFolders) EXPECT_EQ(folder.back(), 'n') << folder;  // ".../bin"
  const ProgramFolders folders = ThisCopysFolders();
  EXPECT_FALSE(folders.installed);
  // The settings file is Korvinta.ini beside the executable.
  EXPECT_EQ(SettingsFilePath(), ExecutableDirectory() + "/Korvinta.ini");
}

// Each test gets a fresh directory from mkdtemp, which replaces the XXXXXX in place. TearDown
// removes it along with everything the test made.
class MakeFolderPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/korvinta-folders-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// Both created levels must have mode 0700; masking with 0777 drops the file type bits from
// st_mode. A second call on the existing path still succeeds.
TEST_F(MakeFolderPathTest, MakesEveryMissingLevelPrivate) {
  const fs::path folder = root_ / ".config" / "korvinta";
  ASSERT_TRUE(MakeFolderPath(folder.string()));
  for (const fs::path& made : {root_ / ".config", folder}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_TRUE(MakeFolderPath(folder.string()));  // there already
}

// A regular file at the path makes the call fail, both for that path and for any folder below it.
TEST_F(MakeFolderPathTest, FailsWhereAFileIsInTheWay) {
  std::ofstream(root_ / "korvinta") << "x";
  EXPECT_FALSE(MakeFolderPath((root_ / "korvinta").string()));
  EXPECT_FALSE(MakeFolderPath((root_ / "korvinta" / "below").string()));
}

}  // namespace
