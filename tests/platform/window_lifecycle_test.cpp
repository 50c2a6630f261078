// Windows come and go: WindowReady before showing, close requests, the
// window procedure chain, registered messages, timers, the message loop, the
// exit routine and the fatal-error path.
#include <QScreen>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/loop/worker_threads.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/system/message_box.h"
#include "platform/runtime/windows/native_icon_qt.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

std::vector<UINT> seenMessages;
WNDPROC previousProc = nullptr;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  seenMessages.push_back(message);
  if (message == 123456) return 0;  // the tray callback stays here
  return CallWindowProcA(previousProc, window, message, wParam, lParam);
}

int timerTicks[2];
void FirstTimer(HWND, UINT, UINT_PTR, DWORD) { ++timerTicks[0]; }
void SecondTimer(HWND window, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  EXPECT_EQ(id, TimerIdOfName("gzzt"));
  EXPECT_EQ(window, NativeHandleOf(kWindow));
  ++timerTicks[1];
}

}  // namespace

TEST(WindowLifecycleTest, WindowReadyRunsInsideInstantiateBeforeTheWindowShows) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnReady visible=0"}));
  EXPECT_TRUE(WidgetOf(kSelf)->isVisible());
  EXPECT_NE(NativeHandleOf(kWindow), nullptr);
  EXPECT_EQ(WindowOfHandle(NativeHandleOf(kWindow)), kWindow);
}

TEST(WindowLifecycleTest, ProcedureChainSeesMessagesAndWmDestroy) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  HWND handle = NativeHandleOf(kWindow);
  seenMessages.clear();
  previousProc = SetWindowLongA(handle, GWL_WNDPROC, RecordingProc);
  ASSERT_NE(previousProc, nullptr);
  EXPECT_EQ(GetWindowLongA(handle, GWL_WNDPROC), &RecordingProc);
  EXPECT_TRUE(PostMessageA(handle, 123456, 1, WM_LBUTTONDOWN));
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  SendMessageA(HWND_BROADCAST, taskbarCreated, 0, 0);
  DispatchWaitingMessages();
  UnloadWindow(kWindow);
  EXPECT_TRUE(IsWindowLoaded(kWindow));  // destruction is posted
  DispatchWaitingMessages();
  EXPECT_FALSE(IsWindowLoaded(kWindow));
  EXPECT_EQ(seenMessages, (std::vector<UINT>{taskbarCreated, 123456, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(SetWindowLongA(handle, GWL_WNDPROC, RecordingProc), nullptr);  // gone with the window
  EXPECT_FALSE(Log().empty());
  EXPECT_EQ(Log().back(), "OnReady visible=0");  // UnloadWindow raises no CloseRequested
}

TEST(WindowLifecycleTest, CloseRequestRaisesCloseRequestedThenDestroys) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Log().clear();
  WidgetOf(kSelf)->close();  // the window system's close
  EXPECT_EQ(Log(), (std::vector<std::string>{"OnClose"}));
  EXPECT_FALSE(IsWindowLoaded(kWindow));
  EXPECT_EQ(ReadControlProperty(kButton, ButtonEx::Caption), PropertyValue());  // the record went with it
}

TEST(WindowLifecycleTest, RegisteredMessagesAreStableNumbers) {
  const UINT first = RegisterWindowMessageA("TaskbarCreated");
  EXPECT_GE(first, 0xC000u);
  EXPECT_LE(first, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("taskbarcreated"), first);
  EXPECT_NE(RegisterWindowMessageA("SomethingElse"), first);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST(WindowLifecycleTest, TimersByNameFireAndReplace) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  const UINT_PTR ids[] = {TimerIdOfName("gzzt"), TimerIdOfName("xxzt"), TimerIdOfName("pkjm")};
  EXPECT_NE(ids[0], 0u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_EQ(TimerIdOfName("gzzt"), ids[0]);

  HWND handle = NativeHandleOf(kWindow);
  timerTicks[0] = timerTicks[1] = 0;
  StartWindowTimer(handle, "gzzt", 1, FirstTimer);
  StartWindowTimer(handle, "gzzt", 1, SecondTimer);  // replaces the first
  WaitUntil([] { return timerTicks[1] >= 2; }, WhileWaiting::Dispatch);
  EXPECT_GE(timerTicks[1], 2);
  EXPECT_EQ(timerTicks[0], 0);
  StopWindowTimer(handle, "gzzt");
  EXPECT_EQ(KillTimer(handle, ids[0]), 0);  // already stopped
  EXPECT_EQ(SetTimer(nullptr, ids[0], 1, FirstTimer), 0u);
}

// Two names with one FNV-1a hash ("costarring" and "liquid"): the first one
// keeps the id, the second is refused rather than driving the same timer.
TEST(WindowLifecycleTest, TimerNameWhoseIdIsTakenIsRefused) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  const UINT_PTR first = TimerIdOfName("costarring");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(TimerIdOfName("liquid"), 0u);
  EXPECT_EQ(TimerIdOfName("costarring"), first);  // still its own

  HWND handle = NativeHandleOf(kWindow);
  timerTicks[0] = timerTicks[1] = 0;
  StartWindowTimer(handle, "costarring", 1, FirstTimer);
  StartWindowTimer(handle, "liquid", 1, SecondTimer);  // arms nothing
  WaitUntil([] { return timerTicks[0] >= 2; }, WhileWaiting::Dispatch);
  StopWindowTimer(handle, "liquid");  // stops nothing
  EXPECT_EQ(KillTimer(handle, first), 1);
  EXPECT_EQ(timerTicks[1], 0);
}

// The time argument of WM_TIMER is the program's tick count, the clock the
// cycle measures its phases with.
static DWORD timerTickArgument = 0;
static void TickArgumentTimer(HWND window, UINT, UINT_PTR id, DWORD tick) {
  timerTickArgument = tick;
  KillTimer(window, id);
}

TEST(WindowLifecycleTest, TimerProcedureGetsTheTickCount) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  SetTickClock([] { return std::uint32_t{0xFFFF'FF00u}; });
  timerTickArgument = 0;
  SetTimer(NativeHandleOf(kWindow), 98, 10, TickArgumentTimer);
  WaitUntil([] { return timerTickArgument != 0; }, WhileWaiting::Dispatch);
  SetTickClock({});
  EXPECT_EQ(timerTickArgument, 0xFFFF'FF00u);
}

// Interval 0 (and any under 10 ms) runs every 10 ms at most, as on Windows,
// not at every pass of the loop.
static std::vector<std::chrono::steady_clock::time_point> zeroIntervalRuns;
static void ZeroIntervalTimer(HWND, UINT, UINT_PTR, DWORD) {
  zeroIntervalRuns.push_back(std::chrono::steady_clock::now());
}

TEST(WindowLifecycleTest, ZeroIntervalTimerRunsNoSoonerThanTenMilliseconds) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  zeroIntervalRuns.clear();
  const auto armed = std::chrono::steady_clock::now();
  SetTimer(NativeHandleOf(kWindow), 97, 0, ZeroIntervalTimer);
  WaitUntil([] { return zeroIntervalRuns.size() >= 5; }, WhileWaiting::Dispatch);
  KillTimer(NativeHandleOf(kWindow), 97);
  ASSERT_GE(zeroIntervalRuns.size(), 5u);
  for (std::size_t k = 0; k < zeroIntervalRuns.size(); ++k)
    EXPECT_GE(zeroIntervalRuns[k] - armed, std::chrono::milliseconds(10) * static_cast<int>(k + 1)) << "run " << k + 1;
}

// Timers of 20 to 250 ms (Qt would make the longer ones coarse, up to 5 %
// early and moved onto a shared grid), armed at odd moments: each one's run k
// comes no earlier than k intervals after its arming, however late the one
// before it was, and no later than k intervals and a margin a loaded machine
// keeps, so lateness does not add up from run to run (the 20 ms timer makes
// some seventy runs meanwhile: a millisecond lost at each would show). A timer its own procedure kills runs no more.
static std::map<UINT_PTR, std::vector<std::chrono::steady_clock::time_point>> rhythmRuns;
static int selfKillingRuns = 0;
static void RhythmTimer(HWND, UINT, UINT_PTR id, DWORD) { rhythmRuns[id].push_back(std::chrono::steady_clock::now()); }
static void SelfKillingTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  ++selfKillingRuns;
  KillTimer(window, id);
}

TEST(WindowLifecycleTest, TimersNeverRunEarlyAndKeepTheirRhythm) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  HWND handle = NativeHandleOf(kWindow);
  rhythmRuns.clear();
  selfKillingRuns = 0;
  constexpr auto kLateMargin = std::chrono::milliseconds(50);
  const int intervals[] = {20, 100, 150, 200, 250};
  constexpr int kTimers = sizeof intervals / sizeof intervals[0];
  std::map<UINT_PTR, std::chrono::steady_clock::time_point> armed;
  for (int i = 0; i < kTimers; ++i) {
    const UINT_PTR id = 100 + static_cast<UINT_PTR>(i);
    armed[id] = std::chrono::steady_clock::now();
    SetTimer(handle, id, static_cast<UINT>(intervals[i]), RhythmTimer);
    const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(7 + 12 * i);
    WaitUntil([next] { return std::chrono::steady_clock::now() >= next; }, WhileWaiting::Dispatch);
  }
  SetTimer(handle, 99, 5, SelfKillingTimer);
  WaitUntil([] { return rhythmRuns[104].size() >= 6; }, WhileWaiting::Dispatch);
  for (int i = 0; i < kTimers; ++i) {
    const UINT_PTR id = 100 + static_cast<UINT_PTR>(i);
    KillTimer(handle, id);
    for (std::size_t k = 0; k < rhythmRuns[id].size(); ++k) {
      const auto due = std::chrono::milliseconds(intervals[i]) * static_cast<int>(k + 1);
      EXPECT_GE(rhythmRuns[id][k] - armed[id], due) << intervals[i] << " ms, run " << k + 1;
      EXPECT_LE(rhythmRuns[id][k] - armed[id], due + kLateMargin) << intervals[i] << " ms, run " << k + 1;
    }
  }
  EXPECT_EQ(rhythmRuns[104].size(), 6u);
  EXPECT_GE(rhythmRuns[100].size(), 60u);
  EXPECT_EQ(selfKillingRuns, 1);
  EXPECT_EQ(KillTimer(handle, 99), 0);
}

// A worker never calls Qt's screens: it gets the work area, and a window
// written "centred" is centred, from the copy the UI thread keeps.
TEST(WindowLifecycleTest, ScreenAreasFromAWorkerMatchTheUiThreads) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  const ScreenRect onUi = WorkAreaOf(kWindow);
  ASSERT_GT(onUi.width, 0);
  WriteControlProperty(kSelf, CommonProperty::Left, 3);
  WriteControlProperty(kSelf, WindowProperty::WindowState, WindowStateValue::Centred);
  const std::int32_t centredLeft = ReadControlProperty(kSelf, CommonProperty::Left).AsInt();
  const std::int32_t centredTop = ReadControlProperty(kSelf, CommonProperty::Top).AsInt();
  WriteControlProperty(kSelf, CommonProperty::Left, 3);
  WriteControlProperty(kSelf, CommonProperty::Top, 4);

  ScreenRect onWorker;
  std::thread worker([&] {
    onWorker = WorkAreaOf(kWindow);
    WriteControlProperty(kSelf, WindowProperty::WindowState, WindowStateValue::Centred);
  });
  worker.join();
  EXPECT_EQ(onWorker.left, onUi.left);
  EXPECT_EQ(onWorker.top, onUi.top);
  EXPECT_EQ(onWorker.width, onUi.width);
  EXPECT_EQ(onWorker.height, onUi.height);
  EXPECT_EQ(ReadControlProperty(kSelf, CommonProperty::Left).AsInt(), centredLeft);
  EXPECT_EQ(ReadControlProperty(kSelf, CommonProperty::Top).AsInt(), centredTop);
  EXPECT_EQ(ReadControlProperty(kSelf, WindowProperty::WindowState).AsInt(), WindowStateValue::Normal);
}

TEST(WindowLifecycleTest, WmGetIconAnswersTheWindowIcon) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  auto icon = reinterpret_cast<HICON>(SendControlMessage(kSelf, WM_GETICON, ICON_SMALL, 0));
  ASSERT_NE(icon, nullptr);
  QImage image = ImageOfIcon(icon);
  EXPECT_EQ(image.size(), QSize(16, 16));
  EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
}

TEST(WindowLifecycleTest, MessageLoopEndsWithTheLastWindow) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  UnloadWindow(kWindow);
  RunMessageLoop();  // returns once the window is destroyed
  EXPECT_FALSE(IsWindowLoaded(kWindow));
  RunMessageLoop();  // no window: returns at once
}

namespace {
int exitRoutineRuns = 0;
void CountingExit() { ++exitRoutineRuns; }
int StartupWithWindow() {
  InstallHandlers();
  RegisterExitRoutine(CountingExit);
  InstantiateWindow(kWindow);
  UnloadWindow(kWindow);
  RunMessageLoop();
  return 7;
}
void ExitRoutineThatMustNotRun() { _exit(3); }
}  // namespace

TEST(WindowLifecycleTest, ExitRoutineRunsOnceAtTheNormalEnd) {
  exitRoutineRuns = 0;
  EnsureUiApplication();
  InstallExui();
  SetResourceSource(TestResource, TestResourceNames);
  ASSERT_TRUE(LoadWindowDescriptions(kDescription));
  char name[] = "test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv, StartupWithWindow), 7);
  EXPECT_EQ(exitRoutineRuns, 1);
  RegisterExitRoutine(nullptr);
}

// A worker still running when the last window goes is waited for before the
// exit routine frees what it may use.
namespace {
std::atomic<bool> slowWorkerDone{false};
std::atomic<bool> doneBeforeExitRoutine{false};
std::uint32_t SlowWorker(void*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  slowWorkerDone = true;
  return 0;
}
void ExitRoutineAfterWorkers() { doneBeforeExitRoutine = slowWorkerDone.load(); }
int StartupWithSlowWorker() {
  InstallHandlers();
  RegisterExitRoutine(ExitRoutineAfterWorkers);
  std::uint32_t id = 0;
  CreateThread(SlowWorker, nullptr, id);
  InstantiateWindow(kWindow);
  UnloadWindow(kWindow);
  RunMessageLoop();
  return 0;
}
}  // namespace

TEST(WindowLifecycleTest, ProgramEndWaitsForRunningWorkers) {
  slowWorkerDone = doneBeforeExitRoutine = false;
  EnsureUiApplication();
  InstallExui();
  SetResourceSource(TestResource, TestResourceNames);
  ASSERT_TRUE(LoadWindowDescriptions(kDescription));
  char name[] = "test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv, StartupWithSlowWorker), 0);
  EXPECT_TRUE(doneBeforeExitRoutine);
  EXPECT_EQ(RunningThreads(), 0);
  RegisterExitRoutine(nullptr);
}

// The wait is bounded: a worker that does not end is left running.
TEST(WindowLifecycleTest, WaitForThreadsGivesUpAfterItsLimit) {
  static std::atomic<bool> release{false};
  release = false;
  std::uint32_t id = 0;
  ASSERT_NE(CreateThread(
                [](void*) -> std::uint32_t {
                  while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  return 0;
                },
                nullptr, id),
            0u);
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(WaitForThreads(std::chrono::milliseconds(50)));
  EXPECT_EQ(RunningThreads(), 1);
  release = true;
  EXPECT_TRUE(WaitForThreads(std::chrono::seconds(30)));
  EXPECT_EQ(RunningThreads(), 0);
}

TEST(WindowLifecycleDeathTest, FatalErrorShowsErrorBoxAndEndsWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetMessageBoxHook([](const std::string& text, int, const std::string& caption) {
          std::fprintf(stderr, "box [%s] %s\n", caption == "错误" ? "error-title" : caption.c_str(), text.c_str());
          return 1;
        });
        RegisterExitRoutine(ExitRoutineThatMustNotRun);
        FatalRuntimeError("broken");
      },
      testing::ExitedWithCode(255), "box \\[error-title\\] broken");
}

TEST(WindowLifecycleTest, ExecutableDirectoryHoldsTheProgram) {
  const std::string dir = ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '/');
  EXPECT_EQ(access((dir + "/" + program_invocation_short_name).c_str(), X_OK), 0);
}

TEST(WindowLifecycleTest, WindowPropertiesPlaceTheWindow) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  QWidget* top = WidgetOf(kSelf);
  WriteControlProperty(kSelf, WindowProperty::AlwaysOnTop, 1);
  DispatchWaitingMessages();
  EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(top->isVisible());
  WriteControlProperty(kSelf, WindowProperty::AlwaysOnTop, 0);
  WriteControlProperty(kSelf, WindowProperty::WindowState, 1);  // restore and centre
  DispatchWaitingMessages();
  EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const QRect area = top->screen()->availableGeometry();
  EXPECT_LE((top->geometry().center() - area.center()).manhattanLength(), 2);
  EXPECT_EQ(ReadControlProperty(kSelf, CommonProperty::Left).AsInt(), top->x());
  WriteControlProperty(kSelf, CommonProperty::Visible, 0);
  DispatchWaitingMessages();
  EXPECT_FALSE(top->isVisible());
  WriteControlProperty(kSelf, CommonProperty::Visible, 1);
  FocusControl(kEdit);
  DispatchWaitingMessages();
  EXPECT_TRUE(top->isVisible());
}
