#include "tests/window/cycle_fixture.h"

#include <chrono>
#include <thread>

#include "platform/runtime/files/embedded_resources.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/pause.h"
#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/shell/monitor_power.h"
#include "tests/wait_until.h"
#include "window/handlers.h"
#include "window/startup.h"

// Waits here never dispatch on the UI thread, so the real phase timers never
// tick: the tests' ticks alone move the cycle (workers need no dispatch, they
// write the model directly).

namespace {

// The monitor power broadcasts, seen by the main window's procedure.
std::vector<std::intptr_t>* monitorPowerLog = nullptr;
WNDPROC runtimeProcedure = nullptr;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && wParam == SC_MONITORPOWER && monitorPowerLog) monitorPowerLog->push_back(lParam);
  return CallWindowProcA(runtimeProcedure, window, message, wParam, lParam);
}

// The description is loaded once per process; windows come and go per test.
void LoadMainWindowDescription() {
  static bool loaded = false;
  if (loaded) return;
  EnsureUiApplication();
  InstallExui();
  SetResourceSource(BuiltInData, BuiltInDataNames);
  const Bytes& text = BuiltInData("MainWindow.window");
  std::string error;
  ASSERT_TRUE(LoadWindowDescriptions(std::string(text.begin(), text.end()), &error)) << error;
  loaded = true;
}

}  // namespace

std::string BuiltInNameOf(const Bytes& bytes) {
  for (const std::string& name : BuiltInDataNames())
    if (BuiltInData(name) == bytes) return name;
  return "";
}

void CycleFixture::SetUp() {
  LoadMainWindowDescription();
  SetEventHandlerTable({});  // handlers are called by the tests themselves
  // Workers of an earlier test end before this test's window exists.
  closingFlag = 1;
  WaitUntil([] { return RunningWorkerThreads() == 0; });
  ASSERT_TRUE(InstantiateWindow(MainWindow));
  // Ringtone files beside the test program are written by the ringtone
  // tests alone; elsewhere an end rings "/", which exists and plays nothing.
  Set(按钮EX工作结束铃音, CommonProperty::Tag, "/");
  Set(按钮EX休息结束铃音, CommonProperty::Tag, "/");
  currentCycleState = CycleState::ReadyForWork;
  phaseStartTick = 0;
  closingFlag = 0;
  typewriterActive = 0;
  typewriterBusy = 0;
  // The typewriter's pauses pass at once; the cycle's own time is the fake tick count.
  SetPauseHook([](std::int32_t) { std::this_thread::yield(); });
  SetTickClock([this] { return now.load(); });
  SetSkinnedBoxHook([this](const SkinnedBoxRequest& request) {
    boxes.push_back(request);
    return answerBox(request);
  });
  monitorPowerLog = &monitorPower;
  // The displays stay as they are; what they were asked is recorded.
  SetMonitorPowerHook([this](long level) { displayPower.push_back(level); });
  runtimeProcedure = SetWindowLongA(NativeHandleOf(MainWindow), GWL_WNDPROC, RecordingProcedure);
  SetSoundRecorder([record = sounds_](const SoundRequest& request) {
    std::string entry = "stop";
    if (request.kind == SoundRequest::Wav) entry = "wav:" + BuiltInNameOf(request.wavData);
    if (request.kind == SoundRequest::Mp3) entry = "mp3:" + std::to_string(request.count) + ":" + request.mp3Path;
    std::lock_guard<std::mutex> lock(record->mutex);
    record->log.push_back(entry);
  });
}

void CycleFixture::TearDown() {
  // The test's worker threads end before the next test's window exists:
  // typing stops at its next character once the program closes.
  closingFlag = 1;
  WaitUntil([] { return RunningWorkerThreads() == 0; });
  HWND window = NativeHandleOf(MainWindow);
  KillTimer(window, TimerIdOfName("gzzt"));
  KillTimer(window, TimerIdOfName("xxzt"));
  UnloadWindow(MainWindow);
  WaitUntil([] { return !IsWindowLoaded(MainWindow); }, WhileWaiting::Dispatch);
  SetSoundRecorder({});
  monitorPowerLog = nullptr;
  SetMonitorPowerHook({});
  SetSkinnedBoxHook({});
  SetTickClock({});
  SetPauseHook({});
  typewriterActive = 0;
  closingFlag = 0;
}

SoundLog CycleFixture::Sounds() {
  std::lock_guard<std::mutex> lock(sounds_->mutex);
  return sounds_->log;
}

void CycleFixture::ClearSounds() {
  std::lock_guard<std::mutex> lock(sounds_->mutex);
  sounds_->log.clear();
}

bool CycleFixture::WaitForSound(const std::string& entry) {
  return WaitUntil([&] {
    for (const std::string& s : Sounds())
      if (s == entry) return true;
    return false;
  });
}

::testing::AssertionResult CycleFixture::TipTyped(const std::string& expected) {
  // TypeTip closes a text it typed whole with one space.
  std::string shown;
  const bool typed = WaitUntil([&] {
    shown = Text(编辑框EX滚动提示, EditboxEx::Text);
    return shown == expected + " " && typewriterBusy.load() == 0;
  });
  if (typed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the tip area holds \"" << NativeFileName(shown) << "\" (busy "
                                       << typewriterBusy.load() << ", active " << typewriterActive.load() << ")";
}

void CycleFixture::Reach(CycleState state) {
  const bool workPrompt = Int(选择框EX工作结束时提示, ChoiceboxEx::CheckState) != 0;
  const bool restPrompt = Int(选择框EX休息结束时提示, ChoiceboxEx::CheckState) != 0;
  Set(选择框EX工作结束时提示, ChoiceboxEx::CheckState, 0);
  Set(选择框EX休息结束时提示, ChoiceboxEx::CheckState, 0);
  const std::string workMinutes = Text(编辑框EX工作时间, EditboxEx::Text);
  const std::string restMinutes = Text(编辑框EX休息时间, EditboxEx::Text);
  for (int step = 0; step < 4 && currentCycleState != state; ++step) {
    const CycleState from = currentCycleState;
    if (from == CycleState::ReadyForWork || from == CycleState::ReadyForRest) {
      OnRunButtonClick();
      // The start sound comes from a worker; let it be heard before the log is cleared.
      ASSERT_TRUE(WaitForSound("wav:PhaseStartSound.wav"));
      ASSERT_TRUE(TipTyped(from == CycleState::ReadyForWork ? WorkStartTipText() : RestStartTipText()));
    } else {
      // The phase runs out: its length has passed at the next tick.
      Set(from == CycleState::Working ? 编辑框EX工作时间 : 编辑框EX休息时间, EditboxEx::Text, "0");
      now += 1000;
      Tick();
      ASSERT_TRUE(TipTyped(from == CycleState::Working ? WorkEndTipText()
                                                       : ReadyTipText(Text(编辑框EX工作时间, EditboxEx::Text), "0")));
    }
    ASSERT_NE(currentCycleState, from);
  }
  ASSERT_EQ(currentCycleState, state);
  if (state == CycleState::Working || state == CycleState::Resting) {
    // Reaching may take longer than a second on a busy machine: the real
    // timer must not tick on its own inside a later dispatch of the cycle.
    const char* name = state == CycleState::Working ? "gzzt" : "xxzt";
    ASSERT_TRUE(TimerArmed(name));
  }
  Set(编辑框EX工作时间, EditboxEx::Text, workMinutes);
  Set(编辑框EX休息时间, EditboxEx::Text, restMinutes);
  Set(选择框EX工作结束时提示, ChoiceboxEx::CheckState, workPrompt);
  Set(选择框EX休息结束时提示, ChoiceboxEx::CheckState, restPrompt);
  ClearSounds();
  boxes.clear();
  monitorPower.clear();
  displayPower.clear();
}

void CycleFixture::Tick() {
  HWND window = NativeHandleOf(MainWindow);
  if (currentCycleState == CycleState::Resting)
    RestTickTimerProc(window, WM_TIMER, TimerIdOfName("xxzt"), now.load());
  else
    WorkTickTimerProc(window, WM_TIMER, TimerIdOfName("gzzt"), now.load());
}

bool CycleFixture::TimerArmed(const std::string& name) {
  HWND window = NativeHandleOf(MainWindow);
  if (!KillTimer(window, TimerIdOfName(name))) return false;
  // Armed again, far enough out that only the tests' own ticks drive the phase.
  SetTimer(window, TimerIdOfName(name), 600'000, name == "xxzt" ? RestTickTimerProc : WorkTickTimerProc);
  return true;
}

std::string CycleFixture::Text(ControlRef control, std::int32_t number) {
  return ReadControlProperty(control, number).AsText();
}

std::int32_t CycleFixture::Int(ControlRef control, std::int32_t number) {
  return ReadControlProperty(control, number).AsInt();
}

void CycleFixture::Set(ControlRef control, std::int32_t number, const PropertyValue& value) {
  WriteControlProperty(control, number, value);
}

Bytes CycleFixture::Picture() { return ReadControlProperty(超级按钮EX运行, SuperbuttonEx::Picture).AsBytes(); }
