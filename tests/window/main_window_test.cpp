// The main window as it loads its settings, the settings switch, the action
// button and the colour schemes.
#include "window/main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/exui/exui.h"
#include "tests/window/startup_fixture.h"

namespace {

// Section header that starts every settings file in these tests. Later tests compare whole files
// byte for byte, for example a stored scheme gives exactly "[基本设置]\r\n界面色系=2", so the CRLF after
// the header is part of the expected bytes.
const char kSection[] = "[基本设置]\r\n";

// How a colour scheme shows on three controls at once: the scheme combo box's current item (1
// light blue, 2 bright purple in these tests), the built-in skin picture on the window, and the
// text colour of the scroll tip edit box.
struct SchemeLook {
  std::int32_t item;
  const char* skin;
  std::uint32_t tipColour;
};
const SchemeLook kLightBlueLook{1, "LightBlueSkin.png", 0xE09923};
const SchemeLook kBrightPurpleLook{2, "BrightPurpleSkin.png", 0xFF0090};

// A scheme counts as shown only when all three controls agree. The colour is read as an int and
// cast to uint32, so a value with the top bit set still compares equal to the unsigned constant.
void ExpectScheme(const SchemeLook& look) {
  EXPECT_EQ(ReadControlProperty(组合框EX色系, ComboboxEx::CurrentItem).AsInt(), look.item);
  EXPECT_EQ(ReadControlProperty(窗口EX1, WindowEx::SkinPicture).AsBytes(), BuiltInData(look.skin));
  EXPECT_EQ(static_cast<std::uint32_t>(ReadControlProperty(编辑框EX滚动提示, EditboxEx::TextColour).AsInt()),
            look.tipColour);
}

using MainWindowTest = StartedWindowFixture;

// With no settings file, the window shows the design values for every control. It creates the file
// but leaves it empty, and closing and shutting down add nothing to it.
TEST_F(MainWindowTest, FirstStartShowsTheDesignValuesAndWritesNothing) {
  shareBarHovered = 1;  // the pointer on the strip keeps it from collapsing
  StartWindow();
  EXPECT_EQ(Read(编辑框EX工作时间, EditboxEx::Text).AsText(), "52");
  EXPECT_EQ(Read(编辑框EX休息时间, EditboxEx::Text).AsText(), "17");
  EXPECT_EQ(Read(选择框EX工作结束时提示, ChoiceboxEx::CheckState).AsInt(), 1);
  EXPECT_EQ(Read(选择框EX休息结束时提示, ChoiceboxEx::CheckState).AsInt(), 1);
  EXPECT_EQ(Read(按钮EX工作结束铃音, ButtonEx::ElementDisabled).AsInt(), 0);
  EXPECT_EQ(Read(按钮EX休息结束铃音, ButtonEx::ElementDisabled).AsInt(), 0);
  EXPECT_EQ(Read(选择框EX开始休息时自动关屏, ChoiceboxEx::CheckState).AsInt(), 0);
  EXPECT_EQ(Read(选择框EX开始工作时缩到托盘, ChoiceboxEx::CheckState).AsInt(), 0);
  EXPECT_EQ(Read(选择框EX不再提示, ChoiceboxEx::CheckState).AsInt(), 0);
  // Each ringtone button keeps the chosen file path in its Tag, and an empty Tag means no file is
  // chosen.
  EXPECT_EQ(Read(按钮EX工作结束铃音, CommonProperty::Tag).AsText(), "");
  EXPECT_EQ(Read(按钮EX休息结束铃音, CommonProperty::Tag).AsText(), "");
  ExpectScheme(kLightBlueLook);
  EXPECT_EQ(ComboboxExItems(组合框EX色系), (std::vector<std::string>{"淡蓝色系", "艳紫色系"}));
  EXPECT_EQ(Read(超级按钮EX运行, SuperbuttonEx::Picture).AsBytes(), BuiltInData("ReadyForWorkPicture.png"));
  // Because the hover flag was set before start, the share strip is still expanded when it is
  // checked here.
  EXPECT_EQ(shareBarExpanded.load(), 1);

  // The first start creates the settings file without writing any key into it.
  EXPECT_TRUE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(IniBytes(), "");
  CloseWindow();
  ProgramShutdown();
  // The file is checked again after shutdown, so neither closing nor shutdown writes the design
  // values back.
  EXPECT_EQ(IniBytes(), "");
}

// Stored values reach the controls without validation: "45.5" and "abc" appear verbatim in the
// minute boxes. 假 unchecks a prompt box and 真 checks it. The last key has no trailing CRLF.
TEST_F(MainWindowTest, StoredSettingsAreShownAndTheFileIsLeftAsItWas) {
  const std::string ini = std::string(kSection) +
                          "界面色系=2\r\n工作时间=45.5\r\n休息时间=abc\r\n工作结束提示=假\r\n休息结束提示=真\r\n"
                          "工作结束铃音=/music/工作.mp3\r\n休息结束铃音=\r\n开始休息时自动关屏=真\r\n"
                          "开始工作时缩到托盘=真\r\n软件主旨不再提示=假";
  StartWindow(ini);
  ExpectScheme(kBrightPurpleLook);
  EXPECT_EQ(Read(编辑框EX工作时间, EditboxEx::Text).AsText(), "45.5");
  EXPECT_EQ(Read(编辑框EX休息时间, EditboxEx::Text).AsText(), "abc");
  EXPECT_EQ(Read(选择框EX工作结束时提示, ChoiceboxEx::CheckState).AsInt(), 0);
  // The unchecked work-end prompt disables its ringtone button, while the checked rest-end prompt
  // leaves its own button enabled.
  EXPECT_EQ(Read(按钮EX工作结束铃音, ButtonEx::ElementDisabled).AsInt(), 1);
  EXPECT_EQ(Read(选择框EX休息结束时提示, ChoiceboxEx::CheckState).AsInt(), 1);
  EXPECT_EQ(Read(按钮EX休息结束铃音, ButtonEx::ElementDisabled).AsInt(), 0);
  EXPECT_EQ(Read(按钮EX工作结束铃音, CommonProperty::Tag).AsText(), "/music/工作.mp3");
  EXPECT_EQ(Read(按钮EX休息结束铃音, CommonProperty::Tag).AsText(), "");
  EXPECT_EQ(Read(选择框EX开始休息时自动关屏, ChoiceboxEx::CheckState).AsInt(), 1);
  EXPECT_EQ(Read(选择框EX开始工作时缩到托盘, ChoiceboxEx::CheckState).AsInt(), 1);
  // Reading the settings must not rewrite or normalise the file. Even the invalid rest minutes and
  // the missing final CRLF survive byte for byte.
  EXPECT_EQ(IniBytes(), ini);
}

TEST_F(MainWindowTest, FalseWorkEndPromptLeavesItsBoxUncheckedAndItsRingtoneButtonDisabled) {
  // Only one key is stored here, so every other control falls back to its design value.
  StartWindow(std::string(kSection) + "工作结束提示=假\r\n");
  EXPECT_EQ(Read(选择框EX工作结束时提示, ChoiceboxEx::CheckState).AsInt(), 0);
  EXPECT_EQ(Read(按钮EX工作结束铃音, ButtonEx::ElementDisabled).AsInt(), 1);
  // The rest prompt keeps its design value.
  EXPECT_EQ(Read(选择框EX休息结束时提示, ChoiceboxEx::CheckState).AsInt(), 1);
  EXPECT_EQ(Read(按钮EX休息结束铃音, ButtonEx::ElementDisabled).AsInt(), 0);
}

// Every stored scheme value gives one of the two schemes: a fraction is cut
// toward zero; anything below 1, not a number, empty, or above 2 gives 1.
struct StoredScheme {
  const char* stored;
  // Points at one of the two shared look constants, so every case is checked against the same
  // values as the other tests.
  const SchemeLook* look;
};
// Makes gtest print a case as its quoted stored text, so the empty case reads "" in failure
// output.
void PrintTo(const StoredScheme& c, std::ostream* os) { *os << '"' << c.stored << '"'; }
class StoredSchemeTest : public StartedWindowFixture, public ::testing::WithParamInterface<StoredScheme> {};

TEST_P(StoredSchemeTest, GivesAValidScheme) {
  // Each case stores only the scheme key, so the outcome depends on that one value.
  StartWindow(std::string(kSection) + "界面色系=" + GetParam().stored + "\r\n");
  ExpectScheme(*GetParam().look);
}

// Test names from the stored text: "2.9" -> "2_9", "-3" -> "minus3", "" -> "empty".
std::string StoredSchemeName(const ::testing::TestParamInfo<StoredScheme>& info) {
  // gtest accepts only letters, digits and underscores in test names and rejects an empty name.
  // The name is built character by character, and an empty result becomes "empty".
  std::string name;
  for (const char* p = info.param.stored; *p; ++p)
    name += *p == '-' ? std::string("minus") : *p == '.' ? std::string("_") : std::string(1, *p);
  return name.empty() ? "empty" : name;
}

// Traces of the rule: "2.9" is cut to 2, which gives purple, and "1.99" is cut to 1. "1e300" is
// above 2, so it gives 1. 4294967298 is 2^32+2 and -4294967294 is 2-2^32; wrapped to 32 bits
// either would become 2, so expecting light blue shows that no wrap happens.
INSTANTIATE_TEST_SUITE_P(Stored, StoredSchemeTest,
                         ::testing::Values(StoredScheme{"1", &kLightBlueLook}, StoredScheme{"2", &kBrightPurpleLook},
                                           StoredScheme{"2.9", &kBrightPurpleLook},
                                           StoredScheme{"1.99", &kLightBlueLook}, StoredScheme{"0", &kLightBlueLook},
                                           StoredScheme{"-3", &kLightBlueLook}, StoredScheme{"abc", &kLightBlueLook},
                                           StoredScheme{"", &kLightBlueLook}, StoredScheme{"7", &kLightBlueLook},
                                           StoredScheme{"3", &kLightBlueLook}, StoredScheme{"1e300", &kLightBlueLook},
                                           // beyond 32 bits: no scheme, however the bits would wrap
                                           StoredScheme{"4294967298", &kLightBlueLook},
                                           StoredScheme{"-4294967294", &kLightBlueLook}),
                         StoredSchemeName);

TEST_F(MainWindowTest, PickingASchemeStoresItAndShowsIt) {
  StartWindow();
  // The combo item is written first and then the handler is called, just as a user's pick would
  // trigger it.
  WriteControlProperty(组合框EX色系, ComboboxEx::CurrentItem, 2);
  OnColourSchemeSelected();
  ExpectScheme(kBrightPurpleLook);
  // The handler applies the look and stores only the scheme key, with no CRLF after the value.
  EXPECT_EQ(IniBytes(), "[基本设置]\r\n界面色系=2");

  WriteControlProperty(组合框EX色系, ComboboxEx::CurrentItem, 1);
  OnColourSchemeSelected();
  ExpectScheme(kLightBlueLook);
  // Picking again replaces the value, so the file still holds a single key line.
  EXPECT_EQ(IniBytes(), "[基本设置]\r\n界面色系=1");
}

// The five things the settings switch changes: whether the switch shows pressed, whether the
// settings panel shows, the run button's height, the progress bar's top, and whether the share
// strip shows.
struct Layout {
  std::int32_t pressed;
  std::int32_t panelVisible;
  std::int32_t runButtonHeight;
  std::int32_t progressBarTop;
  std::int32_t shareStripVisible;
};

// Checks every one of the five share buttons against the same flag. It also checks that the switch
// itself stays at 664,455 in both layouts.
void ExpectLayout(const Layout& want) {
  EXPECT_EQ(ReadControlProperty(图片按钮EX1, ImagebuttonEx::Pressed).AsInt(), want.pressed);
  EXPECT_EQ(ReadControlProperty(分组框EX1, MinutesboxEx::ElementVisible).AsInt(), want.panelVisible);
  EXPECT_EQ(ReadControlProperty(超级按钮EX运行, CommonProperty::Height).AsInt(), want.runButtonHeight);
  EXPECT_EQ(ReadControlProperty(进度条EX1, CommonProperty::Top).AsInt(), want.progressBarTop);
  for (ControlRef button :
       {超级按钮EX软件主页, 超级按钮EX腾讯微博, 超级按钮EX新浪微博, 超级按钮EXQQ空间, 超级按钮EX豆瓣})
    EXPECT_EQ(ReadControlProperty(button, SuperbuttonEx::ElementVisible).AsInt(), want.shareStripVisible);
  // The switch stays where it is.
  EXPECT_EQ(ReadControlProperty(图片按钮EX1, CommonProperty::Left).AsInt(), 664);
  EXPECT_EQ(ReadControlProperty(图片按钮EX1, CommonProperty::Top).AsInt(), 455);
}

TEST_F(MainWindowTest, TheSettingsSwitchClickedTwiceReturnsToTheFirstLayout) {
  // Opening the panel shortens the run button by 88 px (240 to 152) and lifts the progress bar by
  // the same 88 px (416 to 328). It also hides the share strip.
  const Layout closed{0, 0, 240, 416, 1};
  const Layout open{1, 1, 152, 328, 0};
  StartWindow();
  ExpectLayout(closed);
  OnSettingsSwitchClick();
  ExpectLayout(open);
  OnSettingsSwitchClick();
  ExpectLayout(closed);
  EXPECT_EQ(IniBytes(), "");  // the switch's state is never stored
}

// The action button shows exactly while a phase runs and the panel is closed.
struct ActionCase {
  CycleState state;
  bool panelOpen;
  // Expected ElementVisible value as an int, 1 shown or 0 hidden, compared directly with what the
  // property reads.
  std::int32_t visible;
};
class ActionButtonTest : public StartedWindowFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionButtonTest, VisibleByStateAndSwitch) {
  StartWindow();
  EXPECT_EQ(Read(按钮特定动作, ButtonEx::ElementVisible).AsInt(), 0);  // hidden at design
  // The panel is opened before the state is set, so UpdateActionButton computes visibility with
  // the panel already open.
  if (GetParam().panelOpen) OnSettingsSwitchClick();
  currentCycleState = GetParam().state;
  // The state is set directly and the button refreshed by hand. No cycle runs in this test.
  UpdateActionButton();
  EXPECT_EQ(Read(按钮特定动作, ButtonEx::ElementVisible).AsInt(), GetParam().visible);
  // Closing the panel again brings the button back in a running phase.
  if (GetParam().panelOpen) {
    OnSettingsSwitchClick();
    // Only Working and Resting count as running, matching the cases that expect 1 with the panel
    // closed.
    const bool running = GetParam().state == CycleState::Working || GetParam().state == CycleState::Resting;
    EXPECT_EQ(Read(按钮特定动作, ButtonEx::ElementVisible).AsInt(), running ? 1 : 0);
  }
}

std::string ActionCaseName(const ::testing::TestParamInfo<ActionCase>& info) {
  // The array is indexed by the enum's integer value, so its order must follow CycleState's
  // numbering.
  static const char* const states[] = {"ReadyForWork", "Working", "ReadyForRest", "Resting"};
  return std::string(states[static_cast<int>(info.param.state)]) + (info.param.panelOpen ? "PanelOpen" : "PanelClosed");
}
// The name builder ignores the index, so 0 is passed only to form the TestParamInfo.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << ActionCaseName({c, 0}); }

// All eight combinations of the four states and the two panel positions.
INSTANTIATE_TEST_SUITE_P(
    Cycle, ActionButtonTest,
    ::testing::Values(ActionCase{CycleState::ReadyForWork, false, 0}, ActionCase{CycleState::Working, false, 1},
                      ActionCase{CycleState::ReadyForRest, false, 0}, ActionCase{CycleState::Resting, false, 1},
                      ActionCase{CycleState::ReadyForWork, true, 0}, ActionCase{CycleState::Working, true, 0},
                      ActionCase{CycleState::ReadyForRest, true, 0}, ActionCase{CycleState::Resting, true, 0}),
    ActionCaseName);

// With the caption set to 特定动作, a click neither shows nor hides the window and writes nothing.
TEST_F(MainWindowTest, ActionButtonWithAnotherCaptionDoesNothing) {
  StartWindow();
  const int visibleBefore = Read(MainWindowSelf, CommonProperty::Visible).AsInt();
  WriteControlProperty(按钮特定动作, ButtonEx::Caption, "特定动作");
  OnActionButtonClick();
  EXPECT_EQ(Read(MainWindowSelf, CommonProperty::Visible).AsInt(), visibleBefore);
  EXPECT_EQ(IniBytes(), "");
}

// Each ControlRef names the control of the description that carries its name.
TEST_F(MainWindowTest, EveryControlConstantNamesItsControl) {
  StartWindow();
  const struct {
    ControlRef ref;
    const char* name;
    const char* kind;
  } controls[] = {
      {组合框EX色系, "组合框EX色系", "ComboboxEx"},
      {按钮特定动作, "按钮特定动作", "ButtonEx"},
      {超级按钮EX软件主页, "超级按钮EX软件主页", "SuperbuttonEx"},
      {超级按钮EX腾讯微博, "超级按钮EX腾讯微博", "SuperbuttonEx"},
      {超级按钮EX新浪微博, "超级按钮EX新浪微博", "SuperbuttonEx"},
      {超级按钮EXQQ空间, "超级按钮EXQQ空间", "SuperbuttonEx"},
      {超级按钮EX豆瓣, "超级按钮EX豆瓣", "SuperbuttonEx"},
      {图片按钮EX1, "图片按钮EX1", "ImagebuttonEx"},
      {分组框EX1, "分组框EX1", "MinutesboxEx"},
      {按钮EX进入使用, "按钮EX进入使用", "ButtonEx"},
      {选择框EX开始工作时缩到托盘, "选择框EX开始工作时缩到托盘", "ChoiceboxEx"},
      {选择框EX休息结束时提示, "选择框EX休息结束时提示", "ChoiceboxEx"},
      {选择框EX工作结束时提示, "选择框EX工作结束时提示", "ChoiceboxEx"},
      {编辑框EX休息时间, "编辑框EX休息时间", "EditboxEx"},
      {按钮EX休息结束铃音, "按钮EX休息结束铃音", "ButtonEx"},
      {按钮EX工作结束铃音, "按钮EX工作结束铃音", "ButtonEx"},
      {选择框EX开始休息时自动关屏, "选择框EX开始休息时自动关屏", "ChoiceboxEx"},
      {标签EX2, "标签EX2", "LabelEx"},
      {编辑框EX工作时间, "编辑框EX工作时间", "EditboxEx"},
      {标签EX1, "标签EX1", "LabelEx"},
      {进度条EX1, "进度条EX1", "ProgressbarEx"},
      {超级按钮EX运行, "超级按钮EX运行", "SuperbuttonEx"},
      {选择框EX不再提示, "选择框EX不再提示", "ChoiceboxEx"},
      {编辑框EX滚动提示, "编辑框EX滚动提示", "EditboxEx"},
      {窗口EX1, "窗口EX1", "WindowEx"},
  };
  // The count is asserted first, so a control on the window that has no constant here fails before
  // the per-control checks run. The kind is checked as well as the name.
  ASSERT_EQ(FindControls(MainWindow).size(), std::size(controls));
  for (const auto& c : controls) {
    EXPECT_EQ(ControlNameOf(c.ref), c.name) << c.name;
    EXPECT_EQ(ControlKindOf(c.ref), c.kind) << c.name;
  }
}

}  // namespace

// The window starts in the middle of the screen, so growing to full height
// (195 px upwards) keeps its title bar on the screen.
TEST_F(MainWindowTest, TheWindowStartsCentredAndItsGrowStaysOnScreen) {
  // As in the first-start test, the hover flag keeps the share strip expanded.
  shareBarHovered = 1;
  StartWindow();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const std::int32_t top = Read(MainWindowSelf, CommonProperty::Top).AsInt();
  // Centring uses a 729 x 117 window and integer division. For example, on an available area 1080
  // high starting at y 0, the top is (1080-117)/2 = 481, and 481-195 = 286 stays at or below the
  // area's top edge.
  EXPECT_EQ(top, area.y() + (area.height() - 117) / 2);
  EXPECT_EQ(Read(MainWindowSelf, CommonProperty::Left).AsInt(), area.x() + (area.width() - 729) / 2);
  EXPECT_GE(top - 195, area.y());
  CloseWindow();
  // Closed and shut down explicitly, as in the first-start test.
  ProgramShutdown();
}
