#pragma once
// A temporary folder with an INI file, and a store whose content and open
// file the tests can compare byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/config_module.h"
#include "platform/runtime/files/data_files.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/system/message_box.h"

// A literal with its zero bytes, all of them.
template <std::size_t N>
std::string Raw(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// Opens the store's fields to the tests.
class TestStore : public ConfigModule {
 public:
  using ConfigModule::busy;
  using ConfigModule::fileHandle;
  using ConfigModule::queue;
  using ConfigModule::registryKeyPrefix;
  std::string Content() const {
    const Bytes& b = buffer.Data();
    return std::string(b.begin(), b.end());
  }
  // The bytes of the open file (disk or memory), read through its number.
  std::string FileContent() const {
    RewindFile(fileHandle);
    Bytes b = ReadAtFilePosition(fileHandle, DataFileSize(fileHandle));
    return std::string(b.begin(), b.end());
  }
};

struct MessageBoxCall {
  std::string text;
  int style;
  std::string caption;
};

// One edit of a store on the content before, with its result and the
// content after (in memory and on disk).
struct EditCase {
  const char* name;
  std::string before;
  std::function<ConfigResult(ConfigModule&)> edit;
  ConfigResult result;
  std::string after;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/korvinta-store-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    SetMessageBoxHook([this](const std::string& text, int style, const std::string& caption) {
      boxes_.push_back({text, style, caption});
      return 1;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name = "t.ini") const { return dir_ + "/" + name; }
  void Put(const std::string& content, const std::string& name = "t.ini") const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Disk(const std::string& name = "t.ini") const {
    Bytes b = ReadWholeFile(Path(name));
    return std::string(b.begin(), b.end());
  }
  // The mirror invariant: the open file holds exactly the content.
  static void ExpectMirror(const TestStore& store) {
    ASSERT_NE(store.fileHandle, 0);
    EXPECT_EQ(store.FileContent(), store.Content());
  }
  // A store on the file t.ini holding content, in the given storage kind.
  void OpenWith(TestStore& store, const std::string& content, StorageKind kind = FileStorage) {
    Put(content);
    ASSERT_TRUE(store.SetFile(Path(), kind));
    ASSERT_EQ(store.Content(), content);
  }

  template <std::size_t N>
  void ExpectEdits(const EditCase (&cases)[N]) {
    for (const EditCase& c : cases) {
      TestStore store;
      OpenWith(store, c.before);
      EXPECT_EQ(c.edit(store), c.result) << c.name;
      EXPECT_EQ(store.Content(), c.after) << c.name;
      ExpectMirror(store);
      store.Close();
      EXPECT_EQ(Disk(), c.after) << c.name;
    }
  }

  std::string dir_;
  std::vector<MessageBoxCall> boxes_;
  std::unique_ptr<TestStore> second_;  // a second instance, for the tests that need one
};
