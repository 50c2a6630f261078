// The phase ticks: elapsed time against the 32-bit tick count, the minutes as
// the edit box holds them at each tick, the caption and the progress bar.
#include "tests/window/cycle_fixture.h"
#include "window/handlers.h"

namespace {

using CycleTick = CycleFixture;

struct Wrap {
  const char* name;
  std::uint32_t start;
};
void PrintTo(const Wrap& c, std::ostream* os) { *os << c.name; }

class CycleTickWrap : public CycleFixture, public ::testing::WithParamInterface<Wrap> {};

// One minute of work starting just before 2^31 or 2^32 (or on its last tick).
TEST_P(CycleTickWrap, PhaseEndsOnTime) {
  now = GetParam().start;
  Set(编辑框EX工作时间, EditboxEx::Text, "1");
  OnRunButtonClick();
  ASSERT_EQ(phaseStartTick, GetParam().start);

  // For the StartsOnLastTick case this sum wraps: 0xFFFFFFFF + 59,999 is 59,998 modulo 2^32, and
  // the elapsed time must still come out as 59,999 ms.
  now = GetParam().start + 59'999u;  // modulo 2^32
  Tick();
  // At 59,999 ms the phase is still running. The caption shows whole seconds, truncated to 59. The
  // bar counts seconds: its maximum is 60 for one minute and its value is 59.
  EXPECT_EQ(currentCycleState, CycleState::Working);
  EXPECT_EQ(Caption(), "当前处于工作状态\r\n已工作 59 秒");
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Maximum), 60);
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Value), 59);

  // Exactly 60,000 ms elapsed ends the phase. The state moves on to ReadyForRest and the "gzzt"
  // tick timer is disarmed.
  now = GetParam().start + 60'000u;
  Tick();
  EXPECT_EQ(currentCycleState, CycleState::ReadyForRest);
  EXPECT_FALSE(TimerArmed("gzzt"));
}

// The third argument names each instantiated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(TickCount, CycleTickWrap,
                         ::testing::Values(Wrap{"Passes2To31", 0x7FFF0000u}, Wrap{"WrapsAt2To32", 0xFFFF0000u},
                                           Wrap{"StartsOnLastTick", 0xFFFFFFFFu}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One text typed into the work-minutes box before the click, with the ticks that text leads to.
struct Minutes {
  const char* name;
  const char* text;
  std::int64_t lastRunningMs;  // a tick still inside the phase; -1 for none
  std::int32_t maximum;        // the progress bar's maximum at that tick
  std::uint32_t endMs;         // the first tick that ends it
};
void PrintTo(const Minutes& c, std::ostream* os) { *os << c.name; }

class CycleTickMinutes : public CycleFixture, public ::testing::WithParamInterface<Minutes> {};

TEST_P(CycleTickMinutes, PhaseLengthFollowsTheEditBox) {
  const Minutes& m = GetParam();
  Set(编辑框EX工作时间, EditboxEx::Text, m.text);
  OnRunButtonClick();
  const std::uint32_t start = now;
  // Cases marked -1 give no usable minutes. They skip the in-phase check, and their phase ends at
  // the first tick one second in.
  if (m.lastRunningMs >= 0) {
    now = start + static_cast<std::uint32_t>(m.lastRunningMs);
    Tick();
    EXPECT_EQ(currentCycleState, CycleState::Working);
    EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Maximum), m.maximum);
    // The bar's value is the elapsed time in whole seconds, for example 29,999 ms gives 29 and
    // 3,119,999 ms gives 3,119.
    EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Value), m.lastRunningMs / 1000);
  }
  now = start + m.endMs;
  Tick();
  EXPECT_EQ(currentCycleState, CycleState::ReadyForRest);
  EXPECT_EQ(Caption(), "开始休息");
}

// "0.5" and full-width "０.５" both give 30 s, so the maximum is 30 and the phase ends at 30,000.
// "52" gives 3,120 s. "2分钟" is read by its leading 2, giving 120 s. Empty, letters, negative and
// zero all end at the 1,000 ms tick.
INSTANTIATE_TEST_SUITE_P(Texts, CycleTickMinutes,
                         ::testing::Values(Minutes{"Empty", "", -1, 0, 1000}, Minutes{"Letters", "abc", -1, 0, 1000},
                                           Minutes{"Negative", "-3", -1, 0, 1000}, Minutes{"Zero", "0", -1, 0, 1000},
                                           Minutes{"Half", "0.5", 29'999, 30, 30'000},
                                           Minutes{"Default", "52", 3'119'999, 3120, 3'120'000},
                                           Minutes{"FullWidth", "０.５", 29'999, 30, 30'000},
                                           Minutes{"LeadingNumber", "2分钟", 119'000, 120, 120'000}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The box is read again at every tick. After 600,000 ms the phase is still working, and lowering
// the box to 5 minutes (300,000 ms) makes the 601,000 ms tick end it.
TEST_F(CycleTick, LoweringTheMinutesBelowTheElapsedTimeEndsAtTheNextTick) {
  OnRunButtonClick();
  const std::uint32_t start = now;
  now = start + 600'000;
  Tick();
  ASSERT_EQ(currentCycleState, CycleState::Working);
  Set(编辑框EX工作时间, EditboxEx::Text, "5");
  now = start + 601'000;
  Tick();
  EXPECT_EQ(currentCycleState, CycleState::ReadyForRest);
}

// A 1-minute rest is raised to 2 minutes mid-phase. At 60,000 ms it is still resting, with a bar
// maximum of 120 and a value of 60, and the caption shows whole minutes only. The phase then ends
// at 120,000 ms.
TEST_F(CycleTick, RaisingTheMinutesExtendsThePhaseAndTheBar) {
  Set(编辑框EX休息时间, EditboxEx::Text, "1");
  Reach(CycleState::ReadyForRest);
  OnRunButtonClick();
  const std::uint32_t start = now;
  now = start + 30'000;
  Tick();
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Maximum), 60);
  Set(编辑框EX休息时间, EditboxEx::Text, "2");
  now = start + 60'000;
  Tick();
  EXPECT_EQ(currentCycleState, CycleState::Resting);
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Maximum), 120);
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Value), 60);
  EXPECT_EQ(Caption(), "当前处于休息状态\r\n已休息 1 分钟");
  now = start + 120'000;
  Tick();
  EXPECT_EQ(currentCycleState, CycleState::ReadyForWork);
}

// stateCaption is the caption right after the click. tickCaption is the caption after a tick under
// one second: the prefix followed by an empty duration text.
struct EarlyTick {
  const char* name;
  CycleState phase;
  const char* stateCaption;
  const char* tickCaption;
};

class CycleEarlyTick : public CycleFixture, public ::testing::WithParamInterface<EarlyTick> {};

TEST_P(CycleEarlyTick, ATickBeforeOneSecondWritesThePrefixAlone) {
  const EarlyTick& c = GetParam();
  // The test reaches the ready state that comes before the phase, so that the click starts that
  // phase.
  Reach(c.phase == CycleState::Working ? CycleState::ReadyForWork : CycleState::ReadyForRest);
  OnRunButtonClick();
  ASSERT_EQ(currentCycleState, c.phase);
  EXPECT_EQ(Caption(), c.stateCaption);
  now += 999;
  Tick();
  EXPECT_EQ(Caption(), c.tickCaption);
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Value), 0);
  now += 3'724'001;  // 3,725 s in all, inside the phase for the 52 minutes of work only
  if (c.phase == CycleState::Working) {
    // Raising work to 100 minutes (6,000,000 ms) keeps the phase running at 3,725,000 ms, so the
    // tick writes the full hours, minutes and seconds.
    Set(编辑框EX工作时间, EditboxEx::Text, "100");
    Tick();
    EXPECT_EQ(Caption(), "当前处于工作状态\r\n已工作 1 小时 2 分钟 5 秒");
    // With the box at 0, the next tick falls past the phase's end.
    Set(编辑框EX工作时间, EditboxEx::Text, "0");
    Tick();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, CycleEarlyTick,
    ::testing::Values(EarlyTick{"Working", CycleState::Working, "当前处于工作状态", "当前处于工作状态\r\n已工作 "},
                      EarlyTick{"Resting", CycleState::Resting, "当前处于休息状态", "当前处于休息状态\r\n已休息 "}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CycleTick, TheEndShowsAHiddenWindowAgain) {
  Set(编辑框EX工作时间, EditboxEx::Text, "1");
  OnRunButtonClick();
  // The window is hidden mid-phase. The tick that ends the phase at 60,000 ms sets Visible back to
  // 1.
  Set(MainWindowSelf, CommonProperty::Visible, false);
  now += 60'000;
  Tick();
  EXPECT_EQ(currentCycleState, CycleState::ReadyForRest);
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Visible), 1);
}

TEST_F(CycleTick, ATickAfterThePhaseEndedOnlyStopsItsTimer) {
  Set(编辑框EX工作时间, EditboxEx::Text, "1");
  OnRunButtonClick();
  // Answering the confirm box with 1 lets the second click end the working phase early.
  answerBox = [](const SkinnedBoxRequest&) { return 1; };
  OnRunButtonClick();  // ended early: the timer is left to stop itself
  ASSERT_EQ(currentCycleState, CycleState::ReadyForRest);
  ASSERT_TRUE(TimerArmed("gzzt"));
  now += 61'000;
  // The timer procedure is called directly with the "gzzt" id, 61,000 ms after the start. It only
  // disarms the timer and leaves the caption and the state as they were.
  WorkTickTimerProc(NativeHandleOf(MainWindow), WM_TIMER, TimerIdOfName("gzzt"), now);
  EXPECT_FALSE(TimerArmed("gzzt"));
  EXPECT_EQ(Caption(), "开始休息");
  EXPECT_EQ(currentCycleState, CycleState::ReadyForRest);
}

TEST_F(CycleTick, StartOptionsHideTheWindowAndSwitchTheMonitorsOff) {
  // Both start options are checked. Starting work hides or minimises the window but does not touch
  // monitor power yet. Ending the phase through "0" shows the window again, and the click that
  // starts rest records a single power value.
  Set(选择框EX开始工作时缩到托盘, ChoiceboxEx::CheckState, 1);
  Set(选择框EX开始休息时自动关屏, ChoiceboxEx::CheckState, 1);
  OnRunButtonClick();
  // Hidden to the tray, or minimised where no notification area exists.
  EXPECT_TRUE(Int(MainWindowSelf, CommonProperty::Visible) == 0 ||
              Int(MainWindowSelf, WindowProperty::WindowState) == 2);
  EXPECT_TRUE(monitorPower.empty());
  Set(编辑框EX工作时间, EditboxEx::Text, "0");
  now += 1000;
  Tick();
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Visible), 1);
  EXPECT_NE(Int(MainWindowSelf, WindowProperty::WindowState), 2);
  OnRunButtonClick();
  EXPECT_EQ(monitorPower, std::vector<std::intptr_t>{2});
}

// A right-click during rest logs one "stop" in the sound log. It leaves the state and the "xxzt"
// rest timer as they were.
TEST_F(CycleTick, RightClickStopsAllSoundAndKeepsTheState) {
  Reach(CycleState::Resting);
  OnRunButtonRightDown();
  EXPECT_EQ(Sounds(), SoundLog{"stop"});
  EXPECT_EQ(currentCycleState, CycleState::Resting);
  EXPECT_TRUE(TimerArmed("xxzt"));
}

}  // namespace
