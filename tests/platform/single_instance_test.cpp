// One instance per settings file: the lock, the call to the first instance,
// the key of a settings path and the private folder they live in.
#include "platform/shell/single_instance.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/windows/ui_application.h"
#include "tests/scoped_env.h"
#include "tests/wait_until.h"

namespace fs = std::filesystem;

namespace {

// A plain function pointer cannot capture, so the callback counts in this global, which SetUp sets
// back to 0.
int calls = 0;
void CountCall() { ++calls; }

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApplication();
    calls = 0;
    char pattern[] = "/tmp/instance-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    runtime_ = root_ / "run";
    fs::create_directory(runtime_);
    // The runtime folder is made 0700 so it counts as private; a later test shows that 0755 sends
    // the folder to /tmp instead.
    chmod(runtime_.c_str(), 0700);
    env_.Set(runtime_.c_str());
    app_ = "korvinta-test-" + std::to_string(getpid());
  }
  void TearDown() override {
    ReleaseInstanceClaims();
    fs::remove_all(root_);
    // The /tmp fallback folder, which some tests make, is named by app and uid and removed here.
    fs::remove_all("/tmp/" + app_ + "-" + std::to_string(getuid()));
  }
  // Creates an empty settings file, so keys are computed for a file that exists.
  std::string Settings(const std::string& name) {
    const fs::path path = root_ / name;
    std::ofstream(path) << "";
    return path;
  }

  fs::path root_;
  fs::path runtime_;
  ScopedEnv env_{"XDG_RUNTIME_DIR"};
  std::string app_;
};

TEST_F(SingleInstanceTest, SecondClaimBringsTheFirstForwardAndIsToldToEnd) {
  const std::string ini = Settings("Korvinta.ini");
  ASSERT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::First);
  EXPECT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::AnotherRuns);
  // The callback reaches the first claim later, not during the second claim, so the count is
  // awaited while events are dispatched. Each further claim adds one more call.
  EXPECT_TRUE(WaitUntil([] { return calls == 1; }, WhileWaiting::Dispatch));
  EXPECT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::AnotherRuns);
  EXPECT_TRUE(WaitUntil([] { return calls == 2; }, WhileWaiting::Dispatch));
}

TEST_F(SingleInstanceTest, AnotherSettingsFileIsAnotherInstance) {
  ASSERT_EQ(ClaimSingleInstance(app_, Settings("a.ini"), CountCall), InstanceClaim::First);
  // A different settings file gives a different key, so both claims come first and neither calls
  // the other.
  EXPECT_EQ(ClaimSingleInstance(app_, Settings("b.ini"), CountCall), InstanceClaim::First);
  EXPECT_EQ(calls, 0);
}

TEST_F(SingleInstanceTest, AClaimLetGoCanBeMadeAgainOverTheOldSocket) {
  const std::string ini = Settings("Korvinta.ini");
  ASSERT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::First);
  // As after a kill: the socket file stays, nobody listens or holds the lock.
  const std::string socket = InstanceFolder(app_) + "/" + InstanceKey(ini) + ".socket";
  ReleaseInstanceClaims();
  // A plain file now stands where the socket was, as a killed instance would leave it, and the
  // next claim must still come first.
  std::ofstream(socket) << "left over";
  ASSERT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::First);
  EXPECT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::AnotherRuns);
  EXPECT_TRUE(WaitUntil([] { return calls == 1; }, WhileWaiting::Dispatch));
}

TEST_F(SingleInstanceTest, TheFolderIsPrivateAndTheFilesTheUsersOnly) {
  const std::string ini = Settings("Korvinta.ini");
  ASSERT_EQ(ClaimSingleInstance(app_, ini, CountCall), InstanceClaim::First);
  const std::string folder = InstanceFolder(app_);
  EXPECT_EQ(folder, (runtime_ / app_).string());
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The folder must be exactly 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const char* suffix : {".lock", ".socket"}) {
    ASSERT_EQ(stat((folder + "/" + InstanceKey(ini) + suffix).c_str(), &st), 0) << suffix;
    // For the lock and socket files only the group and other bits are checked, and they must all
    // be clear.
    EXPECT_EQ(st.st_mode & 077, 0u) << suffix;
  }
}

TEST_F(SingleInstanceTest, WithoutAPrivateRuntimeFolderAFolderOfTheUsersInTmp) {
  const std::string own = "/tmp/" + app_ + "-" + std::to_string(getuid());
  // A runtime folder open to others, an unset variable, or a relative path all lead to the same
  // folder in /tmp.
  chmod(runtime_.c_str(), 0755);
  EXPECT_EQ(InstanceFolder(app_), own);
  env_.Set(nullptr);
  EXPECT_EQ(InstanceFolder(app_), own);
  env_.Set("relative/run");
  EXPECT_EQ(InstanceFolder(app_), own);
}

TEST_F(SingleInstanceTest, AFolderOpenToOthersIsRefusedAndTheProgramRunsUnchecked) {
  env_.Set(nullptr);
  const std::string own = "/tmp/" + app_ + "-" + std::to_string(getuid());
  ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
  // mkdir's mode is reduced by the umask, so chmod sets 0777 in full; such a folder gives an empty
  // name, and the claim reports Unchecked rather than failing.
  chmod(own.c_str(), 0777);
  EXPECT_EQ(InstanceFolder(app_), "");
  EXPECT_EQ(ClaimSingleInstance(app_, Settings("Korvinta.ini"), CountCall), InstanceClaim::Unchecked);
}

// Spellings of one settings file give one key; another file another.
struct KeyCase {
  // same tells whether the two paths, both taken relative to the test folder, must give one key.
  const char* name;
  const char* first;
  const char* second;
  bool same;
};
class InstanceKeyTest : public SingleInstanceTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(InstanceKeyTest, OneKeyPerFile) {
  // link points at dir, and only Korvinta.ini exists inside it. new.ini never exists, yet its two
  // spellings must still match, while names differing only in case must not.
  fs::create_directory(root_ / "dir");
  fs::create_directory_symlink(root_ / "dir", root_ / "link");
  std::ofstream(root_ / "dir" / "Korvinta.ini") << "";
  const std::string first = (root_ / GetParam().first).string();
  const std::string second = (root_ / GetParam().second).string();
  EXPECT_EQ(InstanceKey(first) == InstanceKey(second), GetParam().same) << first << " / " << second;
}

INSTANTIATE_TEST_SUITE_P(Spellings, InstanceKeyTest,
                         ::testing::Values(KeyCase{"ThroughALink", "dir/Korvinta.ini", "link/Korvinta.ini", true},
                                           KeyCase{"WithDots", "dir/Korvinta.ini", "dir/../dir/./Korvinta.ini", true},
                                           KeyCase{"NotYetThereThroughALink", "dir/new.ini", "link/new.ini", true},
                                           KeyCase{"AnotherName", "dir/Korvinta.ini", "dir/korvinta.ini", false},
                                           KeyCase{"AnotherFolder", "dir/Korvinta.ini", "Korvinta.ini", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
