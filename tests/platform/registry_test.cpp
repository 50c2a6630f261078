/*
 * Tests the registry store, where each value is addressed by a numeric root, a backslash-separated
 * subkey and a value name. Values are kept as tab-separated lines in one file, whose location
 * SetRegistryFileLocation sets. Each test gets a fresh mkdtemp folder and a path under a "sub"
 * folder that does not exist yet, so the first store must create it. TearDown passes an empty
 * location, which the last test shows means the default place. The tests cover defaults,
 * ASCII-only case folding, GBK characters ending in a backslash bytes, two forked writers and the
 * XDG_CONFIG_HOME default.
 */
#include "platform/runtime/files/registry.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/korvinta-registry-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    SetRegistryFileLocation(dir_ + "/sub/registry");
  }
  void TearDown() override {
    SetRegistryFileLocation("");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

TEST_F(RegistryTest, ValuesAreAddressedByRootSubkeyAndName) {
  // Before anything is stored, the third argument comes back.
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k", "dflt"), "dflt");
  ASSERT_TRUE(StoreRegistryValue(1, "Brivane软件\\K\\s\\k", "v"));
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k", "dflt"), "v");
  // Root 2 and a shorter subkey each give the default, so all three parts must match.
  EXPECT_EQ(ReadRegistryText(2, "Brivane软件\\K\\s\\k", "dflt"), "dflt");  // other root
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\k", "dflt"), "dflt");     // other subkey
  // Awkward bytes survive, and the key text never names a file.
  const std::string odd = "a\tb\nc%d\r\x01 ../../x";
  // The leading backslashes make an empty subkey part, and the text holds tabs, newlines and "../"
  // parts. Reading it back whole shows such bytes are kept intact in the file's tab-separated
  // lines.
  ASSERT_TRUE(StoreRegistryValue(1, "..\\..\\" + odd, odd));
  EXPECT_EQ(ReadRegistryText(1, "..\\..\\" + odd), odd);
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k"), "v");
  ASSERT_TRUE(StoreRegistryValue(1, "Brivane软件\\K\\s\\k", ""));
  // An empty string is a stored value, distinct from no value: the default is not returned.
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k", "dflt"), "");
  // The first entry of sub is still the registry file; the "../" text created no other path.
  EXPECT_EQ(std::filesystem::directory_iterator(dir_ + "/sub")->path().filename(), "registry");
  // Root 0 is refused, and the store reports it by returning false.
  EXPECT_FALSE(StoreRegistryValue(0, "x\\y", "v"));
}

TEST_F(RegistryTest, NamesCompareWithoutRegardToAsciiCase) {
  const struct {
    const char* written;
    const char* read;
    bool found;
  } cases[] = {
      {"Brivane软件\\K\\Sect\\Key", "brivane软件\\k\\SECT\\key", true},
      {"a\\B", "A\\b", true},
      {"a\\b", "a\\b\\", false},
      {"Z\\", "z\\", true},                   // the empty value name
      {"s\\\x81\x41", "s\\\x81\x61", false},  // a second byte that reads "A" is no letter
      {"\x81\x41\\v", "\x81\x61\\v", false},
  };
  // Each value is stored under its own key text, so a found read returns that key text and a miss
  // returns "none".
  for (const auto& c : cases) {
    ASSERT_TRUE(StoreRegistryValue(1, c.written, c.written));
    EXPECT_EQ(ReadRegistryText(1, c.read, "none"), c.found ? c.written : "none") << c.written << " / " << c.read;
  }
  // Writing under another spelling changes the one value, which keeps its name.
  ASSERT_TRUE(StoreRegistryValue(1, "A\\B", "new"));
  EXPECT_EQ(ReadRegistryText(1, "a\\b"), "new");
  std::ifstream file(dir_ + "/sub/registry", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The line keeps the first spelling of the subkey "a" and name "B" while taking the new value.
  // Each record is root, subkey, name and value joined by tabs and ended by a newline.
  EXPECT_NE(content.find("1\ta\tB\tnew\n"), std::string::npos) << content;
}

// "運" is DF 5C: its second byte is no separator of subkey and value name.
TEST_F(RegistryTest, AGbkCharacterEndingInABackslashStaysWhole) {
  ASSERT_TRUE(StoreRegistryValue(1, "Brivane软件\\運", "v"));
  ASSERT_TRUE(StoreRegistryValue(1, "Brivane软件\\錦\\誠", "w"));
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\運"), "v");
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\錦\\誠"), "w");
  std::ifstream file(dir_ + "/sub/registry", std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("1\tBrivane软件\t運\tv\n"), std::string::npos) << content;
  // Only the last separating backslash splits subkey from name, and the inner backslash stays in
  // the subkey as written.
  EXPECT_NE(content.find("1\tBrivane软件\\錦\t誠\tw\n"), std::string::npos) << content;
}

// Two processes writing at once: each one's values all survive the other's.
TEST_F(RegistryTest, WritersInTwoProcessesLoseNoValues) {
  constexpr int kPerWriter = 150;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    // Both children start before either is awaited, so their stores can overlap in time.
    writers[w] = fork();
    ASSERT_NE(writers[w], -1);
    if (writers[w] == 0) {
      bool ok = true;
      for (int i = 0; i < kPerWriter; ++i) {
        // The store runs before "&& ok", so an earlier failure does not skip the later stores.
        ok = StoreRegistryValue(1, "w" + std::to_string(w) + "\\v" + std::to_string(i), std::to_string(i)) && ok;
      }
      // _exit ends the child without the parent's atexit handlers or its buffered stdio.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int w = 0; w < 2; ++w) {
    for (int i = 0; i < kPerWriter; ++i) {
      // With 150 values per writer, any value lost when one process overwrote the other's file
      // shows up here as a miss.
      if (ReadRegistryText(1, "w" + std::to_string(w) + "\\v" + std::to_string(i), "none") != std::to_string(i))
        ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  // No scratch copy is left beside the file.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/sub")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(RegistryTest, DefaultPlaceIsTheUserConfigFolder) {
  // An empty location selects the default, expected at $XDG_CONFIG_HOME/korvinta/registry, which
  // lies inside dir_ and so is removed by TearDown.
  SetRegistryFileLocation("");
  std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  EXPECT_TRUE(StoreRegistryValue(1, "a\\b", "v"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/korvinta/registry"));
  // EXPECT failures do not return, so the variable is always put back, or unset if it was absent
  // or empty before.
  if (saved.empty())
    unsetenv("XDG_CONFIG_HOME");
  else
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
