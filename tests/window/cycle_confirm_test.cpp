// Ending a phase early: the confirmation box, its answer and the state it
// finds when it closes.
#include "tests/window/cycle_fixture.h"
#include "window/handlers.h"

namespace {

// One confirmation case: the phase the box interrupts, the scheme item selected beforehand, and
// the question text and swatch data name the box must carry.
struct Box {
  const char* name;
  CycleState phase;
  std::int32_t colourScheme;  // 组合框EX色系's CurrentItem
  const char* question;
  const char* swatch;
};
// Lets gtest name a case by its name field instead of dumping the struct's bytes.
void PrintTo(const Box& c, std::ostream* os) { *os << c.name; }

const Box kBoxes[] = {
    {"WorkLightBlue", CycleState::Working, 1, "确定要提前结束工作状态吗？\r\n这将进入休息前准备状态！",
     "LightBlueBoxColour.png"},
    {"WorkBrightPurple", CycleState::Working, 2, "确定要提前结束工作状态吗？\r\n这将进入休息前准备状态！",
     "BrightPurpleBoxColour.png"},
    {"RestLightBlue", CycleState::Resting, 1, "确定要提前结束休息状态吗？\r\n这将进入工作前准备状态！",
     "BrightPurpleBoxColour.png"},
    {"RestBrightPurple", CycleState::Resting, 2, "确定要提前结束休息状态吗？\r\n这将进入工作前准备状态！",
     "BrightPurpleBoxColour.png"},
};

class CycleConfirm : public CycleFixture, public ::testing::WithParamInterface<Box> {
 protected:
  // The scheme combo box gets two entries here, so the CurrentItem values 1 and 2 in kBoxes have
  // entries to select.
  void SetUp() override {
    CycleFixture::SetUp();
    exui_jiaruxiangmu_ComboboxEx(组合框EX色系, "淡蓝色系");
    exui_jiaruxiangmu_ComboboxEx(组合框EX色系, "艳紫色系");
  }
};

TEST_P(CycleConfirm, AsksWithTheBoxOfItsPhaseAndKeepsRunningOnAnyOtherAnswer) {
  const Box& b = GetParam();
  Set(组合框EX色系, ComboboxEx::CurrentItem, b.colourScheme);
  Reach(b.phase);
  const std::string caption = Caption();
  // Neither 2 (the fixture's default answer) nor 0 is 1, the answer that ends a phase elsewhere in
  // these tests. Each click opens one box, so two are recorded.
  for (std::int32_t answer : {2, 0}) {
    answerBox = [answer](const SkinnedBoxRequest&) { return answer; };
    OnRunButtonClick();
    EXPECT_EQ(currentCycleState, b.phase);
    EXPECT_EQ(Caption(), caption);
  }
  ASSERT_EQ(boxes.size(), 2u);
  const SkinnedBoxRequest& box = boxes[0];
  EXPECT_EQ(box.text, b.question);
  EXPECT_EQ(BuiltInNameOf(box.picture), "ConfirmBoxPicture.png");
  EXPECT_EQ(box.icon, BuiltInData("WindowIcon.ico"));
  EXPECT_EQ(box.title, "信息 :");
  EXPECT_EQ(BuiltInNameOf(box.swatch), b.swatch);
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"是的", "不要"}));
  // WaitForSound polls the log within its bound, so a sound reported late from another thread
  // still counts.
  EXPECT_TRUE(WaitForSound("wav:ConfirmSound.wav"));
  // TimerArmed re-arms a timer it finds, so this check leaves the phase's own timer running as the
  // declined box left it (gzzt for work, xxzt for rest).
  EXPECT_TRUE(TimerArmed(b.phase == CycleState::Working ? "gzzt" : "xxzt"));
}

INSTANTIATE_TEST_SUITE_P(BothPhases, CycleConfirm, ::testing::ValuesIn(kBoxes),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct LeftOpen {
  const char* name;
  CycleState phase;
  CycleState after;
  const char* ringtone;  // the one ringtone play of the phase end
  // Expected lParams of the monitor power broadcasts from the phase end: one -1 at a rest end and
  // none at a work end.
  std::vector<std::intptr_t> monitorPower;
};
void PrintTo(const LeftOpen& c, std::ostream* os) { *os << c.name; }

class CycleConfirmLeftOpen : public CycleFixture, public ::testing::WithParamInterface<LeftOpen> {};

// The box's own loop lets the phase tick run out while it is open; "是的"
// given afterwards finds the state changed and does nothing.
TEST_P(CycleConfirmLeftOpen, PhaseEndsOnceAndTheAnswerChangesNothing) {
  const LeftOpen& l = GetParam();
  Set(编辑框EX工作时间, EditboxEx::Text, "1");
  Set(编辑框EX休息时间, EditboxEx::Text, "1");
  Reach(l.phase);
  const std::uint32_t start = phaseStartTick;
  // Runs while the box is open. It moves the clock exactly one minute past the phase start, which
  // is the whole length with both lengths set to 1, and then ticks. The phase therefore ends
  // before the box answers 1.
  answerBox = [&](const SkinnedBoxRequest&) {
    now = start + 60'000;
    Tick();
    EXPECT_EQ(currentCycleState, l.after);
    return 1;
  };
  OnRunButtonClick();
  EXPECT_EQ(currentCycleState, l.after);
  // Only the mp3 plays are ringtones. Exactly one play, of the fixture's "/" ringtone, shows that
  // the phase end was handled once.
  SoundLog rings;
  for (const std::string& s : Sounds())
    if (s.rfind("mp3:", 0) == 0) rings.push_back(s);
  EXPECT_EQ(rings, SoundLog{l.ringtone});
  EXPECT_EQ(monitorPower, l.monitorPower);
}

INSTANTIATE_TEST_SUITE_P(
    BothPhases, CycleConfirmLeftOpen,
    ::testing::Values(LeftOpen{"Work", CycleState::Working, CycleState::ReadyForRest, "mp3:1:/", {}},
                      LeftOpen{"Rest", CycleState::Resting, CycleState::ReadyForWork, "mp3:1:/", {-1}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
