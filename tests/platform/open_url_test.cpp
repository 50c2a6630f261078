/*
 * Checks that ShellOpenUrl hands an address to the desktop opener as a single argument, with no
 * shell reading it, and that it reaps the child it starts. The fixture puts a recording xdg-open
 * script first on PATH. It also points $KORVINTA_OPEN_RECORD at a file in a per-process temp
 * folder. OpenAndRecord deletes that file, opens the address and waits for the script to move its
 * output into place. The last test installs a recorder through SetUrlOpener, so the address is
 * seen without any process.
 */
#include "platform/shell/open_url.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/wait_until.h"

namespace fs = std::filesystem;

namespace {

// True only once the process has no children at all. WNOHANG|WNOWAIT lets waitid look without
// reaping, and it fails with ECHILD only when every child has been collected, so an unreaped
// opener keeps this false.
bool NoChildLeft() {
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// A recording xdg-open first on PATH: it writes its arguments, each ended by a
// zero byte, to $KORVINTA_OPEN_RECORD (atomically, by renaming).
class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvinta_open_url_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    record_ = dir_ / "record";
    const fs::path script = dir_ / "xdg-open";
    // The script writes a .part file and then renames it, so the record appears whole and waiting
    // for it to exist is enough.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$KORVINTA_OPEN_RECORD.part\"\n"
                             "mv \"$KORVINTA_OPEN_RECORD.part\" \"$KORVINTA_OPEN_RECORD\"\n";
    fs::permissions(script, fs::perms::owner_all);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Putting the folder first makes this script the xdg-open that is found; the old PATH is kept
    // for TearDown.
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    setenv("KORVINTA_OPEN_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("KORVINTA_OPEN_RECORD");
    fs::remove_all(dir_);
  }
  std::string OpenAndRecord(const std::string& address) {
    // A record left by an earlier address would end the wait at once.
    fs::remove(record_);
    ShellOpenUrl(address);
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(record_); })) << address;
    std::ifstream in(record_, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  fs::path dir_, record_;
  std::string oldPath_;
};

struct AddressCase {
  const char* name;
  std::string address, argument;
};
const AddressCase addressCases[] = {
    {"Plain", "http://example.org/info.asp?id=182", "http://example.org/info.asp?id=182"},
    {"QuotesAndSemicolon", "http://a.example/?q=x y&t='1'\"2\";ls", "http://a.example/?q=x y&t='1'\"2\";ls"},
    {"CommandSubstitution", "http://a.example/$(touch pwned)`id`|cat>x", "http://a.example/$(touch pwned)`id`|cat>x"},
    {"Gbk", "http://a.example/?n=休息", "http://a.example/?n=\xE4\xBC\x91\xE6\x81\xAF"},
};

class OpenUrlAddress : public OpenUrlTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(OpenUrlAddress, AddressArrivesAsOneUnchangedArgument) {
  const AddressCase& c = GetParam();
  // printf '%s\0' ends each argument with one zero byte, so a single zero at the very end shows
  // exactly one argument, not split at spaces, quotes or semicolons.
  EXPECT_EQ(OpenAndRecord(c.address), c.argument + '\0');
  // A file named pwned, here or in the working folder, would mean the address had been run as
  // shell text.
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(WaitUntil(NoChildLeft)) << "the opener was not reaped";
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenUrlAddress, ::testing::ValuesIn(addressCases),
                         [](const ::testing::TestParamInfo<AddressCase>& c) { return c.param.name; });

TEST_F(OpenUrlTest, MissingOpenerIsSilent) {
  // With PATH holding only this folder and the script deleted, no xdg-open can be found; the call
  // must return normally and leave no child behind.
  setenv("PATH", dir_.c_str(), 1);
  fs::remove(dir_ / "xdg-open");
  ShellOpenUrl("http://example.org/");
  EXPECT_TRUE(WaitUntil(NoChildLeft));
}

TEST(OpenUrlSeam, RecorderReceivesTheGbkAddress) {
  std::vector<std::string> opened;
  SetUrlOpener([&](const std::string& address) { opened.push_back(address); });
  ShellOpenUrl("http://example.org/?t=休");
  // The recorder is cleared before the ASSERT, which could return early and leave it installed.
  SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://example.org/?t=\xD0\xDD");
}

}  // namespace
