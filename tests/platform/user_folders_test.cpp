// The user's folders by the freedesktop rules: base folders from the
// environment, and the user folders of xdg-user-dirs as `xdg-user-dir` names
// them.
#include "platform/shell/user_folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// One row of the table: the values to give HOME and the two XDG variables, and the folders
// ConfigHomeFolder and CacheHomeFolder must then return. A null cacheHome also leaves its variable
// unset.
struct BaseCase {
  const char* name;
  const char* home;
  const char* configHome;  // null: unset
  const char* cacheHome;
  const char* config;  // expected
  const char* cache;
};

class BaseFoldersTest : public ::testing::TestWithParam<BaseCase> {};

// All three variables are set before either folder is asked for, so both lookups see one
// environment.
TEST_P(BaseFoldersTest, FollowTheEnvironment) {
  const BaseCase& c = GetParam();
  ScopedEnv home("HOME", c.home);
  ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
  ScopedEnv cache("XDG_CACHE_HOME", c.cacheHome);
  EXPECT_EQ(ConfigHomeFolder(), c.config);
  EXPECT_EQ(CacheHomeFolder(), c.cache);
}

// "TrailingSlashes" shows slashes being dropped before joining: HOME "/home/u/" gives
// "/home/u/.cache", not "/home/u//.cache", and "/srv/cfg//" gives "/srv/cfg". The last lambda
// names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Environment, BaseFoldersTest,
    ::testing::Values(BaseCase{"Unset", "/home/u", nullptr, nullptr, "/home/u/.config", "/home/u/.cache"},
                      BaseCase{"Set", "/home/u", "/srv/cfg", "/srv/cache", "/srv/cfg", "/srv/cache"},
                      BaseCase{"TrailingSlashes", "/home/u/", "/srv/cfg//", nullptr, "/srv/cfg", "/home/u/.cache"},
                      // Relative values are invalid and ignored.
                      BaseCase{"Relative", "/home/u", "cfg", "", "/home/u/.config", "/home/u/.cache"}),
    [](const auto& param) { return std::string(param.param.name); });

// HOME is not absolute here, so HomeFolder must take the folder from elsewhere. The test demands
// only an absolute path that is not the HOME value.
TEST(HomeFolderTest, WithoutAnAbsoluteHomeTheAccountsHomeCounts) {
  ScopedEnv home("HOME", "relative");
  const std::string folder = HomeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder[0], '/');
  EXPECT_NE(folder, "relative");
}

struct UserDirCase {
  const char* name;
  const char* file;   // content of user-dirs.dirs; null: no file
  const char* music;  // expected, "~" standing for the home folder
};

// Each case gets a fresh, empty temporary folder as HOME, and TearDown removes it with everything
// written into it.
class UserDirTest : public ::testing::TestWithParam<UserDirCase> {
 protected:
  void SetUp() override {
    // This is a writable array, not a literal, because mkdtemp replaces the trailing XXXXXX in
    // place with the name it created.
    char dir[] = "/tmp/korvinta-userdirs-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
  }
  void TearDown() override { fs::remove_all(home_); }
  std::string home_;
};

TEST_P(UserDirTest, NamesTheFolderXdgUserDirNames) {
  const UserDirCase& c = GetParam();
  ScopedEnv home("HOME", home_);
  // With XDG_CONFIG_HOME unset, user-dirs.dirs is looked for under $HOME/.config, which is where
  // the case's file is written.
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  if (c.file) {
    fs::create_directories(home_ + "/.config");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // UserDirFolder reads it.
    std::ofstream(home_ + "/.config/user-dirs.dirs") << c.file;
  }
  std::string expected = c.music;
  // A leading "~" is swapped for the real home. For example, "~/音乐" becomes home_ + "/音乐", and a
  // bare "~" becomes home_ itself.
  if (expected.rfind("~", 0) == 0) expected = home_ + expected.substr(1);
  EXPECT_EQ(UserDirFolder("MUSIC"), expected);
}

// A missing file, a missing MUSIC line, a relative value or a longer name such as XDG_MUSICX_DIR
// all give the home folder. "$HOME/" and "/srv/music/" lose their trailing slash, and \" inside
// the quotes becomes a plain quote.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDirTest,
    ::testing::Values(UserDirCase{"NoFile", nullptr, "~"},
                      UserDirCase{"UnderHome",
                                  "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/音乐\"\n",
                                  "~/音乐"},
                      UserDirCase{"Absolute", "XDG_MUSIC_DIR=\"/srv/music/\"\n", "/srv/music"},
                      UserDirCase{"HomeItself", "XDG_MUSIC_DIR=\"$HOME/\"\n", "~"},
                      UserDirCase{"EscapedQuote", "XDG_MUSIC_DIR=\"$HOME/a \\\"b\\\"\"\n", "~/a \"b\""},
                      UserDirCase{"NoLine", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", "~"},
                      UserDirCase{"NotAPath", "XDG_MUSIC_DIR=\"Music\"\n", "~"},
                      UserDirCase{"OtherNameStartingLikeIt", "XDG_MUSICX_DIR=\"/x\"\n", "~"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
