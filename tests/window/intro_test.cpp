// The introduction, the offer to enter and the window's grow to full height.
#include "window/intro.h"

#include <QGuiApplication>
#include <QScreen>

#include "tests/window/settings_fixture.h"
#include "window/cycle.h"
#include "window/handlers.h"
#include "window/typewriter.h"

namespace {

// The window's height before the grow. 39 steps of 10 px bring it to 507.
constexpr std::int32_t kDesignHeight = 117;

// True if either of the two offer elements is visible.
bool Offered() {
  return ReadControlProperty(选择框EX不再提示, ChoiceboxEx::ElementVisible).AsBool() ||
         ReadControlProperty(按钮EX进入使用, ButtonEx::ElementVisible).AsBool();
}

void Offer(bool visible) {
  WriteControlProperty(选择框EX不再提示, ChoiceboxEx::ElementVisible, visible);
  WriteControlProperty(按钮EX进入使用, ButtonEx::ElementVisible, visible);
}

// Whether the grow timer is armed; probing disarms it.
bool GrowTimerWasArmed() { return KillTimer(NativeHandleOf(MainWindow), TimerIdOfName("pkjm")) != 0; }

// Arms the grow timer so that it never fires by itself: the test ticks it.
void ArmGrowTimerForHandTicks() {
  // The one-hour interval keeps the timer from firing during a test, while the probe can still
  // find it armed.
  SetTimer(NativeHandleOf(MainWindow), TimerIdOfName("pkjm"), 3'600'000, GrowTimerProc);
}

// This calls the grow procedure directly with the "pkjm" id, as a fired WM_TIMER would.
void Tick() { GrowTimerProc(NativeHandleOf(MainWindow), WM_TIMER, TimerIdOfName("pkjm"), 0); }

// The ready tip that entering ready for work types, whole.
bool ReadyTipTyped() {
  return WaitUntil(
      [] {
        // The typed text ends with an extra space, so the comparison adds one. Messages are
        // dispatched while waiting.
        return typewriterBusy.load() == 0 &&
               ReadControlProperty(编辑框EX滚动提示, EditboxEx::Text).AsText() == ReadyTipText("52", "17") + " ";
      },
      WhileWaiting::Dispatch);
}

// The main window loaded from its description with no handler bound, so each
// routine is driven by the test itself.
class Intro : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The handler table is cleared before the window is instantiated, so that no handler runs on
    // load.
    SetEventHandlerTable({});
    ASSERT_TRUE(InstantiateWindow(MainWindow));
  }

  bool EntrySoundsPlayed(std::size_t count) {
    return WaitUntil(
        [&] {
          const std::vector<Bytes> wavs = Wavs();
          // It returns true only when exactly count sounds were played and each one is the entry
          // sound.
          if (wavs.size() != count) return false;
          for (const Bytes& wav : wavs)
            if (wav != BuiltInData("EntrySound.wav")) return false;
          return true;
        },
        WhileWaiting::Dispatch);
  }
};

TEST_F(Intro, TheTextHasItsTwoParagraphsAndIndent) {
  EXPECT_EQ(kIntroductionText.size(), 156u);
  // CountChars gives 91 characters for the 156 bytes. The ASSERT_GE guards the substr below, and
  // rfind(…, 0) == 0 tests that the text starts with that string.
  EXPECT_EQ(CountChars(kIntroductionText), 91);
  const std::string tail = "\r\n\r\n          ----本助手专注于此，臻于简单";
  ASSERT_GE(kIntroductionText.size(), tail.size());
  EXPECT_EQ(kIntroductionText.substr(kIntroductionText.size() - tail.size()), tail);
  EXPECT_EQ(kIntroductionText.rfind("员工效率监测公司DeskTime", 0), 0u);
}

TEST_F(Intro, TheOfferComesHalfASecondAfterTheWholeTextIsTyped) {
  struct Seen {
    bool typedWhole;
    bool offered;
  };
  std::vector<Seen> seen;
  WatchUiPauses([&](std::int32_t) {
    // At every UI pause, the test records whether the box holds the whole text and whether the
    // offer shows.
    seen.push_back({Text(编辑框EX滚动提示, EditboxEx::Text) == kIntroductionText + " ", Offered()});
  });
  ShowIntro();
  WatchUiPauses({});
  // 91 characters of 100 ms, then 500 ms, all in 10 ms pauses.
  ASSERT_EQ(seen.size(), 960u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // 91 characters of 100 ms make 9,100 ms, or 910 pauses of 10 ms. From pause 910 onward the
    // text is whole, and during the remaining 50 pauses of the half-second wait the offer stays
    // hidden until after the last one.
    EXPECT_EQ(seen[i].typedWhole, i >= 910) << "pause " << i;
    EXPECT_FALSE(seen[i].offered) << "pause " << i;
  }
  EXPECT_EQ(Int(选择框EX不再提示, ChoiceboxEx::ElementVisible), 1);
  EXPECT_EQ(Int(按钮EX进入使用, ButtonEx::ElementVisible), 1);
  EXPECT_EQ(Int(选择框EX不再提示, ChoiceboxEx::CheckState), 0);
}

struct CutShort {
  const char* name;
  std::int32_t atMs;  // UI pause time at which it happens
  bool close;         // the window is asked to close; else a newer text cancels this one
  bool typedWhole;    // the text was whole before it happened
};

// Cases show by name in test listings.
void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }

class IntroCutShort : public Intro, public ::testing::WithParamInterface<CutShort> {};

TEST_P(IntroCutShort, LeavesTheOfferHidden) {
  const CutShort& c = GetParam();
  std::int32_t elapsed = 0;
  WatchUiPauses([&](std::int32_t ms) {
    // elapsed sums the pause lengths. 1,000 ms falls while typing (before 9,100), and 9,300 falls
    // within the half-second pause after it.
    elapsed += ms;
    if (elapsed != c.atMs) return;
    if (c.close)
      closingFlag = 1;
    else
      typewriterActive = 0;
  });
  ShowIntro();
  WatchUiPauses({});
  EXPECT_FALSE(Offered());
  EXPECT_EQ(Text(编辑框EX滚动提示, EditboxEx::Text) == kIntroductionText + " ", c.typedWhole);
  // Nothing shows it later either.
  DispatchWaitingMessages();
  EXPECT_FALSE(Offered());
}

INSTANTIATE_TEST_SUITE_P(WhileTypingOrWaiting, IntroCutShort,
                         ::testing::Values(CutShort{"ClosedWhileTyping", 1000, true, false},
                                           CutShort{"ClosedInThePause", 9300, true, true},
                                           CutShort{"CancelledByANewerText", 1000, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(Intro, NothingIsTypedOrOfferedWhenTheWindowIsAlreadyClosing) {
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, "x");
  closingFlag = 1;
  // With the closing flag already set, ShowIntro makes no pause at all, keeps the box's "x" and
  // offers nothing.
  ShowIntro();
  EXPECT_EQ(UiPausedMs(), 0);
  EXPECT_EQ(Text(编辑框EX滚动提示, EditboxEx::Text), "x");
  EXPECT_FALSE(Offered());
}

TEST_F(Intro, EnteringStartsTheGrowHidesTheOfferAndPlaysTheEntrySound) {
  Offer(true);
  // A click arms "pkjm" and plays the entry sound once. The test dispatches messages until the
  // offer is hidden.
  OnEnterButtonClick();
  EXPECT_TRUE(GrowTimerWasArmed());
  EXPECT_TRUE(EntrySoundsPlayed(1));
  EXPECT_TRUE(WaitUntil([] { return !Offered(); }, WhileWaiting::Dispatch));
}

TEST_F(Intro, ASecondClickReplacesTheTimerAndPlaysTheSoundAgain) {
  Offer(true);
  OnEnterButtonClick();
  OnEnterButtonClick();
  // The first probe kills the timer and the second finds nothing armed, so the second click
  // replaced the first timer rather than adding another. Two sounds are played.
  EXPECT_TRUE(GrowTimerWasArmed());
  EXPECT_FALSE(GrowTimerWasArmed());
  EXPECT_TRUE(EntrySoundsPlayed(2));
}

TEST_F(Intro, TheWindowGrowsTo507In39StepsAndEndsReadyForWork) {
  ASSERT_EQ(Int(MainWindowSelf, CommonProperty::Height), kDesignHeight);
  const std::int32_t startTop = Int(MainWindowSelf, CommonProperty::Top);
  // The picture is cleared so that the test can see the ending tick set it back.
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, Bytes{});
  ArmGrowTimerForHandTicks();
  for (int step = 1; step <= 39; ++step) {
    Tick();
    EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Height), kDesignHeight + 10 * step);
    // Each tick adds 10 px and moves the top up 5 px, so the window grows about its middle. After
    // 39 steps the top is 195 px higher.
    EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Top), startTop - 5 * step);
  }
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Height), 507);
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Top), startTop - 195);
  EXPECT_TRUE(ReadControlProperty(超级按钮EX运行, SuperbuttonEx::Picture).AsBytes().empty());
  // The 40th tick ends the grow: the timer stops, the cycle stands ready, no ringtone.
  Tick();
  EXPECT_FALSE(GrowTimerWasArmed());
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Height), 507);
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Top), startTop - 195);
  EXPECT_EQ(currentCycleState, CycleState::ReadyForWork);
  EXPECT_EQ(ReadControlProperty(超级按钮EX运行, SuperbuttonEx::Picture).AsBytes(),
            BuiltInData("ReadyForWorkPicture.png"));
  EXPECT_EQ(Text(超级按钮EX运行, SuperbuttonEx::Caption), "开始工作");
  EXPECT_TRUE(ReadyTipTyped());
  EXPECT_EQ(Mp3s(), 0);
}

TEST_F(Intro, AWindowAlreadyFullHeightEndsTheGrowAtTheFirstTick) {
  const std::int32_t startTop = Int(MainWindowSelf, CommonProperty::Top);
  // The window is already 500 px tall, so the first tick ends the grow without changing the height
  // or the top.
  WriteControlProperty(MainWindowSelf, CommonProperty::Height, 500);
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, Bytes{});
  ArmGrowTimerForHandTicks();
  Tick();
  EXPECT_FALSE(GrowTimerWasArmed());
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Height), 500);
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Top), startTop);
  EXPECT_EQ(ReadControlProperty(超级按钮EX运行, SuperbuttonEx::Picture).AsBytes(),
            BuiltInData("ReadyForWorkPicture.png"));
  EXPECT_TRUE(ReadyTipTyped());
  EXPECT_EQ(Mp3s(), 0);
}

struct GrowPlace {
  const char* name;
  bool fromBottom;     // the figures are gaps below the window, else above it
  std::int32_t start;  // the gap between the window and that edge of the screen's free area
  std::int32_t end;    // the same gap at full height
};
void PrintTo(const GrowPlace& c, std::ostream* os) { *os << c.name; }

class GrowOnScreen : public Intro, public ::testing::WithParamInterface<GrowPlace> {};

// The offscreen platform's one screen: each step is the design's (10 px
// taller, 5 px higher) while the window stays within the free area; where it
// would not, the top stays at the area's top or the window moves up from
// its bottom.
TEST_P(GrowOnScreen, StaysInTheFreeAreaOfItsScreen) {
  const GrowPlace& c = GetParam();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_GE(area.height(), 507) << "the cases need a screen taller than the full window";
  const std::int32_t areaBottom = area.top() + area.height();
  auto topFor = [&](std::int32_t gap, std::int32_t height) {
    // A gap turns into a top: from above it is the area's top plus the gap, and from below it is
    // the area's bottom minus the gap and the height.
    return c.fromBottom ? areaBottom - gap - height : area.top() + gap;
  };
  std::int32_t top = topFor(c.start, kDesignHeight);
  WriteControlProperty(MainWindowSelf, CommonProperty::Top, top);
  ArmGrowTimerForHandTicks();
  for (int step = 1; step <= 39; ++step) {
    Tick();
    const std::int32_t height = Int(MainWindowSelf, CommonProperty::Height);
    const std::int32_t now = Int(MainWindowSelf, CommonProperty::Top);
    ASSERT_EQ(height, kDesignHeight + 10 * step);
    EXPECT_GE(now, area.top()) << "step " << step;
    EXPECT_LE(now + height, areaBottom) << "step " << step;
    // When the design step fits inside the area it must be taken exactly. Otherwise the test
    // checks only that the window lies within the area.
    const bool designStepFits = top - 5 >= area.top() && top - 5 + height <= areaBottom;
    if (designStepFits) {
      EXPECT_EQ(now, top - 5) << "step " << step;
    }
    top = now;
  }
  // In the InTheMiddle case, a 240 px gap loses 5 px per step, 195 px over 39 steps, leaving 45.
  // The edge cases end flush at 0.
  EXPECT_EQ(top, topFor(c.end, 507));
  Tick();
  EXPECT_FALSE(GrowTimerWasArmed());
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Top), topFor(c.end, 507));
}

// The cases are as follows. A 30 px gap above reaches the top after six steps. A gap of -40 starts
// out of the area. A 13 px gap below shrinks by 5 px per step until the window must move up from
// the bottom edge.
INSTANTIATE_TEST_SUITE_P(StartPlaces, GrowOnScreen,
                         ::testing::Values(GrowPlace{"InTheMiddle", false, 240, 45},
                                           GrowPlace{"NearTheTop", false, 30, 0},
                                           GrowPlace{"PartlyAboveTheTop", false, -40, 0},
                                           GrowPlace{"NearTheBottom", true, 13, 0},
                                           GrowPlace{"PartlyBelowTheBottom", true, -57, 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct TopCase {
  const char* name;
  const char* what;
  std::int32_t top, height;
  ScreenRect area;
  std::int32_t expected;
};

class GrowStepTopCases : public ::testing::TestWithParam<TopCase> {};

// This checks GrowStepTop on its own. A top above the area's top is moved down to it, and a bottom
// past the area's bottom moves the top up (1,100 + 200 > 1,200 gives 1,000). A window taller than
// the area keeps the area's top, and an empty area keeps the top unchanged.
TEST_P(GrowStepTopCases, KeepsTheTopInTheAreaFirst) {
  const TopCase& c = GetParam();
  EXPECT_EQ(GrowStepTop(c.top, c.height, c.area), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Places, GrowStepTopCases,
    ::testing::Values(
        TopCase{"Fits", "fits", 300, 327, {0, 0, 1024, 768}, 300},
        TopCase{"AboveASecondScreensTop", "above a second screen's top", 590, 127, {0, 600, 1024, 600}, 600},
        TopCase{"BelowASecondScreensBottom", "below a second screen's bottom", 1100, 200, {0, 600, 1024, 600}, 1000},
        TopCase{"ScreenLowerThanTheWindow", "a screen lower than the window", 100, 507, {0, 24, 1024, 400}, 24},
        TopCase{"NoScreenKnown", "no screen known", -165, 507, {}, -165}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The program's own start, by the stored 软件主旨不再提示.
using IntroAtStart = SettingsFixture;

TEST_F(IntroAtStart, SkippedItGrowsAtOnceAndPlaysTheEntrySound) {
  // With the setting stored in this text, start skips the introduction. The grow timer is armed at
  // once, exactly one entry sound plays, nothing is typed and no UI pause happens.
  StartWindow("[基本设置]\r\n软件主旨不再提示=真");
  EXPECT_TRUE(GrowTimerWasArmed());
  EXPECT_TRUE(WaitUntil([this] { return Wavs().size() == 1; }, WhileWaiting::Dispatch));
  EXPECT_EQ(Wavs().at(0), BuiltInData("EntrySound.wav"));
  EXPECT_FALSE(Offered());
  EXPECT_EQ(Text(编辑框EX滚动提示, EditboxEx::Text), "");
  EXPECT_EQ(UiPausedMs(), 0);
}

struct StoredIntroSetting {
  const char* name;
  const char* stored;
};

class IntroOffered : public SettingsFixture, public ::testing::WithParamInterface<StoredIntroSetting> {};

TEST_P(IntroOffered, OtherwiseTheIntroductionIsTypedAndOffered) {
  const char* stored = GetParam().stored;
  // For each of these stored texts, start types the whole introduction with its trailing space. It
  // leaves the check box unchecked, plays no sound and arms no grow timer.
  Start(std::string(stored));
  EXPECT_FALSE(GrowTimerWasArmed()) << stored;
  EXPECT_EQ(Text(编辑框EX滚动提示, EditboxEx::Text), kIntroductionText + " ");
  EXPECT_EQ(Int(选择框EX不再提示, ChoiceboxEx::CheckState), 0);
  EXPECT_TRUE(Wavs().empty());
  Stop();
}

// Neither the other stored value nor "1" skips the introduction, and neither does having nothing
// stored.
INSTANTIATE_TEST_SUITE_P(Stored, IntroOffered,
                         ::testing::Values(StoredIntroSetting{"Nothing", ""},
                                           StoredIntroSetting{"False", "[基本设置]\r\n软件主旨不再提示=假"},
                                           StoredIntroSetting{"One", "[基本设置]\r\n软件主旨不再提示=1"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
