#include "platform/runtime/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k", "dflt"), "dflt");
  ASSERT_TRUE(StoreRegistryValue(1, "Brivane软件\\K\\s\\k", "v"));
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k", "dflt"), "v");
  EXPECT_EQ(ReadRegistryText(2, "Brivane软件\\K\\s\\k", "dflt"), "dflt");  // other root
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\k", "dflt"), "dflt");     // other subkey
  // Awkward bytes survive, and the key text never names a file.
  const std::string odd = "a\tb\nc%d\r\x01 ../../x";
  ASSERT_TRUE(StoreRegistryValue(1, "..\\..\\" + odd, odd));
  EXPECT_EQ(ReadRegistryText(1, "..\\..\\" + odd), odd);
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k"), "v");
  ASSERT_TRUE(StoreRegistryValue(1, "Brivane软件\\K\\s\\k", ""));
  EXPECT_EQ(ReadRegistryText(1, "Brivane软件\\K\\s\\k", "dflt"), "");
  EXPECT_EQ(std::filesystem::directory_iterator(dir_ + "/sub")->path().filename(), "registry");
  EXPECT_FALSE(StoreRegistryValue(0, "x\\y", "v"));
}

TEST_F(RegistryTest, DefaultPlaceIsTheUserConfigFolder) {
  SetRegistryFileLocation("");
  std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  EXPECT_TRUE(StoreRegistryValue(1, "a\\b", "v"));
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/korvinta/registry"));
  if (saved.empty()) unsetenv("XDG_CONFIG_HOME"); else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
