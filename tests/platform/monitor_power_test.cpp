#include "platform/shell/monitor_power.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/wait_until.h"

// After gtest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(MonitorPower, HookSeesTheLevelsInsteadOfTheDisplays) {
  std::vector<long> levels;
  SetMonitorPowerHook([&](long level) { levels.push_back(level); });
  for (long level : {2L, -1L, 1L, 0L, 5L}) RequestMonitorPower(level);
  SetMonitorPowerHook(nullptr);
  EXPECT_EQ(levels, (std::vector<long>{2, -1, 1}));  // other values are no request
}

// A recording dbus-send first on PATH: it appends its arguments, one a line.
class ScreenSaverFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvinta_dbus_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    record_ = dir_ / "record";
    std::ofstream(dir_ / "dbus-send") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" << record_.string() << "\"\n";
    fs::permissions(dir_ / "dbus-send", fs::perms::owner_all);
    path_ = std::make_unique<ScopedEnv>("PATH", dir_.string() + ":" + std::getenv("PATH"));
  }
  void TearDown() override {
    path_.reset();
    fs::remove_all(dir_);
  }
  std::string Recorded() const {
    std::ifstream in(record_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Switches off, then on, and expects both requests at the screen saver.
  void ExpectScreenSaverAskedOffThenOn() {
    const std::string common =
        "--session\n--type=method_call\n--dest=org.freedesktop.ScreenSaver\n"
        "/org/freedesktop/ScreenSaver\norg.freedesktop.ScreenSaver.SetActive\n";
    const std::string off = common + "boolean:true\n", on = common + "boolean:false\n";
    RequestMonitorPower(2);
    ASSERT_TRUE(WaitUntil([&] { return Recorded().size() >= off.size(); }));
    RequestMonitorPower(-1);
    ASSERT_TRUE(WaitUntil([&] { return Recorded().size() >= off.size() + on.size(); }));
    EXPECT_EQ(Recorded(), off + on);
  }
  fs::path dir_, record_;
  std::unique_ptr<ScopedEnv> path_;
};

TEST_F(ScreenSaverFallback, WithoutAnXServer) {
  ScopedEnv display("DISPLAY", ":4711");  // no such server
  ExpectScreenSaverAskedOffThenOn();
}

TEST_F(ScreenSaverFallback, WaylandOnlyAsksTheScreenSaverAndNoDisplayNothing) {
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  unsetenv("DISPLAY");
  {
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    RequestMonitorPower(-1);  // no display at all: nothing is started
  }
  {
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    ExpectScreenSaverAskedOffThenOn();
  }
  if (old) setenv("DISPLAY", saved.c_str(), 1);
}

// A private Xvfb stands in for a real display; skipped where Xvfb is missing.
class XvfbDisplay {
 public:
  // Xvfb picks a free display itself and writes its number to the pipe.
  XvfbDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char buffer[16] = {};
    ssize_t got = 0;
    while (pid_ > 0 && got < 15) {
      const ssize_t n = read(fds[0], buffer + got, 15 - got);
      if (n <= 0 || std::memchr(buffer, '\n', got + n)) {
        got += n > 0 ? n : 0;
        break;
      }
      got += n;
    }
    close(fds[0]);
    if (got > 0) name_ = ":" + std::to_string(std::atoi(buffer));
  }
  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0 && !name_.empty(); }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

struct DpmsState {
  CARD16 level = 0;
  BOOL enabled = False;
};

DpmsState Query(Display* display) {
  DpmsState state;
  DPMSInfo(display, &state.level, &state.enabled);
  return state;
}

// With DPMS: off and on, and DPMS that the user had off is off again after.
// Without it (Debian's Xvfb has none, like XWayland): the screen saver.
TEST_F(ScreenSaverFallback, OnARealXServer) {
  XvfbDisplay xvfb;
  if (!xvfb.Started()) GTEST_SKIP() << "Xvfb is not installed";
  ScopedEnv display("DISPLAY", xvfb.Name());
  Display* observer = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (observer = XOpenDisplay(nullptr)) != nullptr; }));
  int eventBase, errorBase;
  if (!DPMSQueryExtension(observer, &eventBase, &errorBase) || !DPMSCapable(observer)) {
    XCloseDisplay(observer);
    ExpectScreenSaverAskedOffThenOn();
    return;
  }
  for (bool userEnabled : {true, false}) {
    SCOPED_TRACE(userEnabled);
    userEnabled ? DPMSEnable(observer) : DPMSDisable(observer);
    XSync(observer, False);
    RequestMonitorPower(2);
    EXPECT_EQ(Query(observer).level, DPMSModeOff);
    EXPECT_TRUE(Query(observer).enabled);
    RequestMonitorPower(-1);
    EXPECT_EQ(Query(observer).level, DPMSModeOn);
    EXPECT_EQ(static_cast<bool>(Query(observer).enabled), userEnabled);
  }
  XCloseDisplay(observer);
}

}  // namespace
