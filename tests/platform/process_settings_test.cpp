// Settings for the whole process, and stderr held while Qt starts.
#include "platform/runtime/program/process_settings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/windows/held_stderr.h"

namespace {

bool ChildSees(const char* entry) {
  const std::vector<char*> environment = ChildEnvironment();
  for (char* const* v = environment.data(); *v != nullptr; ++v)
    if (std::strcmp(*v, entry) == 0) return true;
  return false;
}

// Run in a child process: the settings change the whole process.
TEST(ProcessSettingsDeathTest, NoMitShmIsOursAloneUnlessTheUserSetIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("QT_XCB_NO_MITSHM");
        setenv("KORVINTA_TEST_KEPT", "yes", 1);
        ApplyProcessSettings();
        const char* value = std::getenv("QT_XCB_NO_MITSHM");
        const bool ok = value != nullptr && std::string(value) == "1" && !ChildSees("QT_XCB_NO_MITSHM=1") &&
                        ChildSees("KORVINTA_TEST_KEPT=yes");
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        setenv("QT_XCB_NO_MITSHM", "0", 1);
        ApplyProcessSettings();
        const char* value = std::getenv("QT_XCB_NO_MITSHM");
        std::exit(value != nullptr && std::string(value) == "0" && ChildSees("QT_XCB_NO_MITSHM=0") ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(HeldStderr, GivesWhatWasHeldOnOnceTheApplicationStands) {
  testing::internal::CaptureStderr();
  {
    HeldStderr held(nullptr);
    std::fprintf(stderr, "said while Qt starts\n");
  }
  std::fprintf(stderr, "said after\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "said while Qt starts\nsaid after\n");
}

// Ended by the signal, or by a sanitizer's handler that was there before.
bool DiedOfTheFault(int status) { return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0); }

// A crash or an abort inside Qt's start still shows what was said before it.
TEST(HeldStderrDeathTest, FatalSignalWhileHeldStillPrintsTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HeldStderr held(nullptr);
        std::fprintf(stderr, "held before the abort\n");
        std::abort();
      },
      DiedOfTheFault, "held before the abort");
  EXPECT_EXIT(
      {
        HeldStderr held(nullptr);
        std::fprintf(stderr, "held before the crash\n");
        raise(SIGSEGV);
      },
      DiedOfTheFault, "held before the crash");
}

}  // namespace
