// Every transition of the cycle, driven through the run button's handlers and
// the phase timers with a fake tick count.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/files/whole_files.h"
#include "tests/window/cycle_fixture.h"
#include "window/handlers.h"

namespace {

// How a row moves the cycle. Click runs the run button's handler with the fixture's default
// answer, and ClickAnsweredYes answers the box with 1. TickAtLength ticks exactly one phase length
// after the start. GrowEnds calls EnterReadyForWork(false) directly, without the button.
enum class Action { Click, ClickAnsweredYes, TickAtLength, GrowEnds };

// One row of the state table: the state before, the action, and everything the window, timers,
// sound log, monitor power and tip area must show afterwards.
struct Transition {
  const char* name;
  CycleState from;
  Action action;
  CycleState to;
  const char* caption;
  const char* picture;
  const char* armedTimer;     // "" for none
  const char* actionCaption;  // the action button's caption afterwards
  const char* wav;            // the worker thread's sound; "" for none
  bool ringtone;              // the chosen ringtone file plays once
  // Expected lParams of the monitor power broadcasts; the displays must have been asked for the
  // same levels, in the same order.
  std::vector<std::intptr_t> monitorPower;
  bool readyProgress;  // progress bar reset to 0 / 0
  int tip;             // 0 work start, 1 rest start, 2 work end, 3 ready
};
void PrintTo(const Transition& c, std::ostream* os) { *os << c.name; }

const Transition kTransitions[] = {
    {"WorkStarts",
     CycleState::ReadyForWork,
     Action::Click,
     CycleState::Working,
     "当前处于工作状态",
     "WorkingPicture.png",
     "gzzt",
     "马上缩到托盘 >>",
     "PhaseStartSound.wav",
     false,
     {},
     false,
     0},
    {"WorkRunsOut",
     CycleState::Working,
     Action::TickAtLength,
     CycleState::ReadyForRest,
     "开始休息",
     "ReadyForRestPicture.png",
     "",
     "马上缩到托盘 >>",
     "",
     true,
     {},
     true,
     2},
    {"WorkEndedEarly",
     CycleState::Working,
     Action::ClickAnsweredYes,
     CycleState::ReadyForRest,
     "开始休息",
     "ReadyForRestPicture.png",
     "gzzt",
     "马上缩到托盘 >>",
     "ConfirmSound.wav",
     true,
     {},
     true,
     2},
    {"RestStarts",
     CycleState::ReadyForRest,
     Action::Click,
     CycleState::Resting,
     "当前处于休息状态",
     "RestingPicture.png",
     "xxzt",
     "马上关闭屏幕 >>",
     "PhaseStartSound.wav",
     false,
     {},
     false,
     1},
    {"RestRunsOut",
     CycleState::Resting,
     Action::TickAtLength,
     CycleState::ReadyForWork,
     "开始工作",
     "ReadyForWorkPicture.png",
     "",
     "马上关闭屏幕 >>",
     "",
     true,
     {-1},
     true,
     3},
    {"RestEndedEarly",
     CycleState::Resting,
     Action::ClickAnsweredYes,
     CycleState::ReadyForWork,
     "开始工作",
     "ReadyForWorkPicture.png",
     "xxzt",
     "马上关闭屏幕 >>",
     "ConfirmSound.wav",
     true,
     {-1},
     true,
     3},
    {"GrowEnds",
     CycleState::ReadyForWork,
     Action::GrowEnds,
     CycleState::ReadyForWork,
     "开始工作",
     "ReadyForWorkPicture.png",
     "",
     "特定动作",
     "",
     false,
     {-1},
     true,
     3},
};

// The ready tip is built from the minute texts as they stand when TipOf is called; Reach has put
// them back to their values before the row ran.
std::string TipOf(int tip) {
  switch (tip) {
    case 0:
      return WorkStartTipText();
    case 1:
      return RestStartTipText();
    case 2:
      return WorkEndTipText();
    default:
      return ReadyTipText(ReadControlProperty(编辑框EX工作时间, EditboxEx::Text).AsText(),
                          ReadControlProperty(编辑框EX休息时间, EditboxEx::Text).AsText());
  }
}

class CycleTransition : public CycleFixture, public ::testing::WithParamInterface<Transition> {
 protected:
  void SetUp() override {
    CycleFixture::SetUp();
    char dir[] = "/tmp/korvinta-cycle-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder_ = dir;
    chosen_ = folder_ + "/chosen.mp3";
    // Both ringtone buttons point at this small file in a fresh temporary folder, so a ringing row
    // expects mp3:1:<this path> rather than the built-in ringtone or the fixture's "/". Only its
    // existence matters, since whatever exists at the chosen path is handed to the player.
    std::ofstream(chosen_) << "ID3";
    Set(按钮EX工作结束铃音, CommonProperty::Tag, chosen_);
    Set(按钮EX休息结束铃音, CommonProperty::Tag, chosen_);
  }
  void TearDown() override {
    CycleFixture::TearDown();
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
  std::string chosen_;
};

TEST_P(CycleTransition, DoesWhatTheStateTableSays) {
  const Transition& t = GetParam();
  Reach(t.from);
  // The progress bar as a running phase left it; a start does not touch it.
  Set(进度条EX1, ProgressbarEx::Maximum, 3120);
  Set(进度条EX1, ProgressbarEx::Value, 7);
  // A running phase is made five seconds old, so the action finds it part way through.
  if (t.from == CycleState::Working || t.from == CycleState::Resting) phaseStartTick = now - 5000;

  switch (t.action) {
    case Action::Click:
      OnRunButtonClick();
      break;
    case Action::ClickAnsweredYes:
      answerBox = [](const SkinnedBoxRequest&) { return 1; };
      OnRunButtonClick();
      break;
    case Action::TickAtLength:
      // The length is one minute and now is set to 60000 ms past the start. For example, a start
      // of 995000 gives now 1055000, exactly the length, so the phase runs out at this tick.
      Set(t.from == CycleState::Working ? 编辑框EX工作时间 : 编辑框EX休息时间, EditboxEx::Text, "1");
      now = phaseStartTick + 60'000;
      Tick();
      break;
    case Action::GrowEnds:
      // Entered from ReadyForWork itself, so the row sees only what EnterReadyForWork(false) does,
      // including the -1 broadcast and the action button's caption.
      EnterReadyForWork(false);
      break;
  }

  EXPECT_EQ(currentCycleState, t.to);
  EXPECT_EQ(Caption(), t.caption);
  EXPECT_EQ(BuiltInNameOf(Picture()), t.picture);
  EXPECT_EQ(Text(按钮特定动作, ButtonEx::Caption), t.actionCaption);
  EXPECT_EQ(Int(按钮特定动作, ButtonEx::ElementVisible),
            t.to == CycleState::Working || t.to == CycleState::Resting ? 1 : 0);
  // TimerArmed re-arms whatever it finds, so checking both names leaves an armed timer running.
  // Only the row's timer, if it has one, may be armed.
  for (const char* timer : {"gzzt", "xxzt"}) EXPECT_EQ(TimerArmed(timer), std::string(timer) == t.armedTimer) << timer;
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Maximum), t.readyProgress ? 0 : 3120);
  EXPECT_EQ(Int(进度条EX1, ProgressbarEx::Value), t.readyProgress ? 0 : 7);
  EXPECT_EQ(monitorPower, t.monitorPower);
  EXPECT_EQ(displayPower, std::vector<long>(t.monitorPower.begin(), t.monitorPower.end()));

  // A start stops every sound before its own plays; a ready state only rings.
  if (*t.wav) {
    // A wav may be reported from a worker thread after the handler returns, so it is awaited
    // before the log is read.
    EXPECT_TRUE(WaitForSound(std::string("wav:") + t.wav)) << t.wav;
  }
  SoundLog expected;
  // Wav entries are filtered out below. What remains is the stop that a start sends and the chosen
  // ringtone's single play.
  if (t.action == Action::Click) expected.push_back("stop");
  if (t.ringtone) expected.push_back("mp3:1:" + chosen_);
  SoundLog heard;
  for (const std::string& s : Sounds())
    if (s.rfind("wav:", 0) != 0) heard.push_back(s);
  EXPECT_EQ(heard, expected);

  // Checked last, because TipTyped waits until the typewriter has typed the whole text and is no
  // longer busy.
  EXPECT_TRUE(TipTyped(TipOf(t.tip)));
}

INSTANTIATE_TEST_SUITE_P(EveryRow, CycleTransition, ::testing::ValuesIn(kTransitions),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
