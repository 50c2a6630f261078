#include "platform/shell/monitor_power.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

#include "platform/runtime/windows/window_runtime.h"
#include "tests/scoped_env.h"
#include "tests/wait_until.h"

extern char** environ;
namespace fs = std::filesystem;

// The screen saver of a session, on a private bus: notes each SetActive.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  std::vector<bool> calls;

 public slots:
  void SetActive(bool active) { calls.push_back(active); }
};

#include "monitor_power_test.moc"

// After gtest, Qt and moc's code: Xlib's macros (None, Bool, ...) would break
// them. The runtime's Windows BOOL is not X's.
#define BOOL X_BOOL
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#undef BOOL

namespace {

TEST(MonitorPower, HookSeesTheLevelsInsteadOfTheDisplays) {
  std::vector<long> levels;
  SetMonitorPowerHook([&](long level) { levels.push_back(level); });
  for (long level : {2L, -1L, 1L, 0L, 5L}) RequestMonitorPower(level);
  SetMonitorPowerHook(nullptr);
  EXPECT_EQ(levels, (std::vector<long>{2, -1, 1}));  // other values are no request
}

// Starts a program with its descriptor 3 on a pipe and reads the first line
// that it writes there (Xvfb's display number, dbus-daemon's address).
pid_t SpawnReadingLine(std::vector<std::string> args, std::string& line) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char c;
  while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  return pid;
}

// A session bus of the test's own, ended and reaped with it.
class PrivateBus {
 public:
  PrivateBus() { pid_ = SpawnReadingLine({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, address_); }
  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0 && !address_.empty(); }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = 0;
  std::string address_;
};

// The session bus in the environment, with a screen saver on it that notes
// what reaches it.
class ScreenSaverFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureUiApplication();
    daemon_ = std::make_unique<PrivateBus>();
    if (!daemon_->Started()) GTEST_SKIP() << "dbus-daemon is not installed";
    address_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", daemon_->Address());
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(daemon_->Address()), QStringLiteral("fake_screen_saver")));
    ASSERT_TRUE(bus_->isConnected());
    ASSERT_TRUE(
        bus_->registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver_, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus_->registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  }
  void TearDown() override {
    SetDpmsOpener({});
    if (bus_) {
      bus_->unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
      bus_->unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
      bus_.reset();
      QDBusConnection::disconnectFromBus(QStringLiteral("fake_screen_saver"));
    }
    address_.reset();
    daemon_.reset();
  }
  // Waits until the screen saver has had `count` calls; then gives them all.
  std::vector<bool> SaverCalls(std::size_t count) {
    EXPECT_TRUE(WaitUntil([&] { return saver_.calls.size() >= count; }, WhileWaiting::Dispatch))
        << "calls: " << saver_.calls.size();
    return saver_.calls;
  }
  // Switches off, then on, and expects both requests at the screen saver.
  void ExpectScreenSaverAskedOffThenOn() {
    RequestMonitorPower(2);
    RequestMonitorPower(-1);
    EXPECT_EQ(SaverCalls(2), (std::vector<bool>{true, false}));
  }
  FakeScreenSaver saver_;
  std::unique_ptr<PrivateBus> daemon_;
  std::unique_ptr<ScopedEnv> address_;
  std::unique_ptr<QDBusConnection> bus_;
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
    std::string number;
    pid_ = SpawnReadingLine({"Xvfb", "-displayfd", "3", "-nolisten", "tcp"}, number);
    if (!number.empty()) name_ = ":" + std::to_string(std::atoi(number.c_str()));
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
  X_BOOL enabled = False;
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

// With no session bus nothing is asked and nothing started: asked for the
// session bus with no address, libdbus would start a bus daemon (through
// dbus-launch, on an X display) that outlives the program.
TEST_F(ScreenSaverFallback, WithoutASessionBusNothingIsStarted) {
  XvfbDisplay xvfb;  // one that dbus-launch could use; it has no DPMS
  if (!xvfb.Started()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path runtime = fs::temp_directory_path() / ("korvinta_no_bus_" + std::to_string(getpid()));
  fs::create_directories(runtime);
  const std::string mark = "KORVINTA_NO_BUS_" + std::to_string(getpid());
  std::vector<std::string> messages;
  static std::vector<std::string>* noted = nullptr;
  noted = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { noted->push_back(text.toStdString()); });
  {
    ScopedEnv display("DISPLAY", xvfb.Name());
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.string());  // no user bus socket there
    ScopedEnv marked(mark.c_str(), "1");                        // any process started from here carries it
    address_.reset();
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    RequestMonitorPower(2);
    RequestMonitorPower(-1);
  }
  qInstallMessageHandler(previous);
  EXPECT_EQ(messages, std::vector<std::string>{});
  std::vector<std::string> started;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid())) continue;
    std::ifstream environment(entry.path() / "environ");
    std::stringstream text;
    text << environment.rdbuf();
    if (text.str().find(mark + "=1") == std::string::npos) continue;
    std::ifstream command(entry.path() / "cmdline");
    std::string name;
    std::getline(command, name, '\0');
    started.push_back(name);
  }
  EXPECT_EQ(started, std::vector<std::string>{});
  // With the bus back, the next request arrives first: none came before it.
  address_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", daemon_->Address());
  ScopedEnv display("DISPLAY", ":4711");
  RequestMonitorPower(-1);
  EXPECT_EQ(SaverCalls(1), std::vector<bool>{false});
  fs::remove_all(runtime);
}

// A display that answers the DPMS requests as the case says and notes each
// one; DPMS's enabled flag lives on from one connection to the next.
struct FakeDisplay {
  bool extension = true, capable = true, enabled = true, refuses = false;
  std::vector<std::string> calls;
};

class FakeDpms : public DpmsConnection {
 public:
  explicit FakeDpms(FakeDisplay& display) : d_(display) {}
  bool QueryExtension() override { return Note("query", d_.extension); }
  bool Capable() override { return Note("capable", d_.capable); }
  void Info(std::uint16_t& level, bool& enabled) override {
    Note("info");
    level = DPMSModeOn;
    enabled = d_.enabled;
  }
  void Enable() override { d_.enabled = Note("enable", true); }
  void Disable() override { d_.enabled = Note("disable", false); }
  void ForceLevel(std::uint16_t level) override { Note("force " + std::to_string(level)); }
  bool Sync() override { return Note("sync", !d_.refuses); }

 private:
  bool Note(const std::string& call, bool result = true) {
    d_.calls.push_back(call);
    return result;
  }
  FakeDisplay& d_;
};

struct DpmsCase {
  const char* name;
  bool display, extension, capable, enabled, refuses;
  long level;
  std::vector<std::string> calls;  // of this request and, after it, of a -1
  std::vector<bool> screenSaver;   // what reached the screen saver for both
  bool enabledAfter;
};

const char* const off = "force 3";
const char* const on = "force 0";
const std::vector<DpmsCase> dpmsCases = {
    {"NoDisplay", false, true, true, true, false, 2, {}, {true, false}, true},
    {"NoExtension", true, false, true, true, false, 2, {"query", "query"}, {true, false}, true},
    {"NotCapable", true, true, false, true, false, 2, {"query", "capable", "query", "capable"}, {true, false}, true},
    {"OffWithDpmsOn",
     true,
     true,
     true,
     true,
     false,
     2,
     {"query", "capable", "info", off, "sync", "query", "capable", "info", on, "sync"},
     {},
     true},
    {"OffWithDpmsOffTurnsItOffAgain",
     true,
     true,
     true,
     false,
     false,
     2,
     {"query", "capable", "info", "enable", off, "sync", "query", "capable", "info", on, "disable", "sync"},
     {},
     false},
    {"StandbyWithDpmsOn",
     true,
     true,
     true,
     true,
     false,
     1,
     {"query", "capable", "info", "force 1", "sync", "query", "capable", "info", on, "sync"},
     {},
     true},
    {"RefusedRequestsFallBack",
     true,
     true,
     true,
     true,
     true,
     2,
     {"query", "capable", "info", off, "sync", "query", "capable", "info", on, "sync"},
     {true, false},
     true},
};

class DpmsPath : public ScreenSaverFallback, public ::testing::WithParamInterface<DpmsCase> {};

// The X DPMS requests in their order, and when the screen saver is asked instead.
TEST_P(DpmsPath, RequestsInOrderAndFallsBackWhereDpmsFails) {
  const DpmsCase& c = GetParam();
  ScopedEnv display("DISPLAY", ":4711");  // the screen saver's condition; the fake stands for the server
  FakeDisplay fake{c.extension, c.capable, c.enabled, c.refuses, {}};
  SetDpmsOpener([&]() -> std::unique_ptr<DpmsConnection> {
    if (!c.display) return nullptr;
    return std::make_unique<FakeDpms>(fake);
  });
  RequestMonitorPower(c.level);
  RequestMonitorPower(-1);
  EXPECT_EQ(fake.calls, c.calls);
  EXPECT_EQ(fake.enabled, c.enabledAfter);
  // A last request through the screen saver, behind the others on the bus.
  SetDpmsOpener([] { return nullptr; });
  RequestMonitorPower(2);
  std::vector<bool> expected = c.screenSaver;
  expected.push_back(true);
  EXPECT_EQ(SaverCalls(expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DpmsPath, ::testing::ValuesIn(dpmsCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
