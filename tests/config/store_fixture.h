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
#include "tests/case_name.h"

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
  // The bytes of the open file (disk or memory), read through its number,
  // once the writer thread has written what it was handed.
  std::string FileContent() const {
    FinishAllDataFileWrites(10000);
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
    FinishAllDataFileWrites(10000);
    SetMessageBoxHook(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name = "t.ini") const { return dir_ + "/" + name; }
  // Another program writes the file, after the writer thread wrote what it
  // was handed.
  void Put(const std::string& content, const std::string& name = "t.ini") const {
    FinishAllDataFileWrites(10000);
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  // The file as it is once the writer thread has written what it was handed.
  std::string Disk(const std::string& name = "t.ini") const {
    FinishAllDataFileWrites(10000);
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

  void ExpectEdit(const EditCase& c) {
    TestStore store;
    OpenWith(store, c.before);
    EXPECT_EQ(c.edit(store), c.result) << c.name;
    EXPECT_EQ(store.Content(), c.after) << c.name;
    ExpectMirror(store);
    store.Close();
    EXPECT_EQ(Disk(), c.after) << c.name;
  }

  std::string dir_;
  std::vector<MessageBoxCall> boxes_;
  std::unique_ptr<TestStore> second_;  // a second instance, for the tests that need one
};
