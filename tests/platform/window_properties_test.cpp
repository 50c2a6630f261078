// The model is the truth: property values, writes from any thread that read
// back at once and reach the widget, and writes that raise no event.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/decimal_comma_locale.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {
// One property value and the int, double and text it must read as. The name becomes the test's
// suffix through the generator passed to INSTANTIATE_TEST_SUITE_P.
struct FormCase {
  const char* name;
  PropertyValue value;
  std::int32_t asInt;
  double asDouble;
  std::string asText;
};
// Doubles drop their fraction toward zero: -2.9 reads as -2, not -3. Text reads its leading number
// after spaces ("  17.5分钟" gives 17 and 17.5) and keeps its text whole. Text with no leading
// number reads as 0. True reads as 1 and "1". 0xE09923 prints in decimal as 14719267. Bytes read
// lowest first, so {0x34,0x12,0,0} is 0x1234, and their text is the four raw bytes, NULs included,
// which is why the std::string takes an explicit length.
const FormCase formCases[] = {
    {"Int", PropertyValue(42), 42, 42.0, "42"},
    {"NegativeInt", PropertyValue(-7), -7, -7.0, "-7"},
    {"Double", PropertyValue(2.9), 2, 2.9, "2.9"},
    {"NegativeDouble", PropertyValue(-2.9), -2, -2.9, "-2.9"},
    {"NumberText", PropertyValue("52"), 52, 52.0, "52"},
    {"TextWithANumberFirst", PropertyValue("  17.5分钟"), 17, 17.5, "  17.5分钟"},
    {"WordText", PropertyValue("abc"), 0, 0.0, "abc"},
    {"EmptyText", PropertyValue(""), 0, 0.0, ""},
    {"Bool", PropertyValue(true), 1, 1.0, "1"},
    {"Unsigned", PropertyValue(0xE09923u), 0xE09923, 0xE09923, "14719267"},
    {"Bytes", PropertyValue(Bytes{0x34, 0x12, 0, 0}), 0x1234, 0x1234, std::string("\x34\x12\0\0", 4)},
};
}  // namespace

// Empty fixture; it only lets TEST_P take a FormCase parameter.
class PropertyValueForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(PropertyValueForms, ConvertsBetweenForms) {
  const FormCase& c = GetParam();
  EXPECT_EQ(c.value.AsInt(), c.asInt);
  // EXPECT_DOUBLE_EQ allows a few ULPs, so 2.9 and -2500 need not be bit-identical.
  EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.asDouble);
  EXPECT_EQ(c.value.AsText(), c.asText);
}

// gtest needs these names unique and limited to letters, digits and underscores, or registration
// fails.
INSTANTIATE_TEST_SUITE_P(Cases, PropertyValueForms, ::testing::ValuesIn(formCases),
                         [](const ::testing::TestParamInfo<FormCase>& c) { return c.param.name; });

TEST(PropertyValueTest, TextAndNumbersAsBytes) {
  // The text becomes two bytes for one character rather than the literal's UTF-8 form. An int
  // becomes its four bytes lowest first, the same order the Bytes case above reads back.
  EXPECT_EQ(PropertyValue("中").AsBytes(), (Bytes{0xD6, 0xD0}));
  EXPECT_EQ(PropertyValue(0x01020304).AsBytes(), (Bytes{4, 3, 2, 1}));
}

TEST(WindowPropertiesTest, DesignValuesLoad) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  // Each caption and text here is the p8 value of that control's line in kDescription; the
  // superbutton's \r\n escape becomes a real CR LF.
  EXPECT_EQ(ReadControlProperty(kButton, ButtonEx::Caption).AsText(), "甲");
  EXPECT_EQ(ReadControlProperty(kSuper, SuperbuttonEx::Caption).AsText(), "开始\r\n工作");
  EXPECT_EQ(ReadControlProperty(kEdit, EditboxEx::Text).AsText(), "52");
  EXPECT_EQ(ReadControlProperty(kProgress, ProgressbarEx::Maximum).AsInt(), 100);
  // 300 is the last of pos=40,40,420,300 on the window line, read through control 0, the window
  // itself.
  EXPECT_EQ(ReadControlProperty(kSelf, CommonProperty::Height).AsInt(), 300);
  // The description never sets ElementVisible, yet it reads 1.
  EXPECT_EQ(ReadControlProperty(kButton, ButtonEx::ElementVisible).AsInt(), 1);
  EXPECT_EQ(ReadControlProperty(kButton, 99).AsInt(), 0);  // a number the kind never had
  EXPECT_EQ(ControlNameOf(kCheck), "选择框EX乙");
  EXPECT_EQ(ControlKindOf(kCheck), "ChoiceboxEx");
  EXPECT_EQ(ControlByName(kWindow, "编辑框EX丙"), kEdit.control);
  std::vector<FoundControl> found = FindControls(kWindow);
  // Eleven entries, ordered by control id, with the window itself not among them; control 4 sits
  // at index 3 even though its parent is 8.
  ASSERT_EQ(found.size(), 11u);
  EXPECT_EQ(found[0].name, "按钮EX甲");
  EXPECT_EQ(found[3].kind, "ComboboxEx");
  EXPECT_EQ(found[10].ref, kSkin);
}

// The descriptions load after Qt has applied the desktop's locale; a design
// value "0.5" stays the number 0.5 on a German desktop.
TEST(WindowPropertiesTest, DesignNumbersLoadUnderADecimalCommaLocale) {
  EnsureUiApplication();
  DecimalCommaLocale german;
  SKIP_WITHOUT_DECIMAL_COMMA(german);
  // Must equal the id on the window line of the text below.
  constexpr WindowId kProbe = 953;
  std::string error;
  // A window line with no controls; p40 and p41 belong to the window and are read back through
  // control 0.
  ASSERT_TRUE(LoadWindowDescriptions("window 953 DecimalProbe pos=0,0,40,40 p40=0.5 p41=-2.5e3\n", &error)) << error;
  ASSERT_TRUE(InstantiateWindow(kProbe));
  const PropertyValue half = ReadControlProperty(ControlRef{kProbe, 0}, 40);
  EXPECT_TRUE(half.IsDouble());
  // The text keeps a point, not the comma of the active locale.
  EXPECT_EQ(half.AsText(), "0.5");
  EXPECT_DOUBLE_EQ(ReadControlProperty(ControlRef{kProbe, 0}, 41).AsDouble(), -2500);
  UnloadWindow(kProbe);
  // Unloading completes only as messages run, so the wait dispatches them until the window is
  // reported gone.
  WaitUntil([] { return !IsWindowLoaded(kProbe); }, WhileWaiting::Dispatch);
}

namespace {
// One refused description and the exact error it must produce, in the form "line N: reason" with
// lines counted from 1.
struct BadDescriptionCase {
  const char* name;
  const char* text;
  const char* error;
};
const BadDescriptionCase badDescriptionCases[] = {
    {"ControlBeforeAnyWindow", "control 1 a ButtonEx", "line 1: control before any window"},
    {"UnknownKind", "window 950 w\ncontrol 1 a NoSuchKind", "line 2: unknown kind NoSuchKind"},
    {"UnterminatedText", "window 950 w\ncontrol 1 a ButtonEx p8=\"open", "line 2: unterminated text"},
    {"MissingResource", "window 950 w\ncontrol 1 a ButtonEx p15=@missing.png", "line 2: no resource missing.png"},
    {"MissingParent", "window 950 w\ncontrol 1 a ButtonEx parent=7", "line 0: control 1 has no parent 7"},
    {"ControlIdTwice", "window 950 w\ncontrol 1 a ButtonEx\ncontrol 1 b ButtonEx", "line 3: control id used twice"},
};
}  // namespace

class BadDescriptions : public ::testing::TestWithParam<BadDescriptionCase> {};

TEST_P(BadDescriptions, AreRefusedWithTheLine) {
  const BadDescriptionCase& c = GetParam();
  EnsureUiApplication();
  InstallExui();
  std::string error;
  EXPECT_FALSE(LoadWindowDescriptions(c.text, &error)) << c.text;
  EXPECT_EQ(error, c.error);
  // InstantiateWindow returns false for an id with no loaded description.
  EXPECT_FALSE(InstantiateWindow(950));  // nothing of a refused text was added
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDescriptions, ::testing::ValuesIn(badDescriptionCases),
                         [](const ::testing::TestParamInfo<BadDescriptionCase>& c) { return c.param.name; });

namespace {
// shown is the widget's displayed text once queued messages have run. CR LF shows as a single \n.
// Progress 25 appears as the fraction 0.250 against the design maximum of 100.
struct WorkerWriteCase {
  const char* name;
  ControlRef control;
  std::int32_t number;
  PropertyValue value;
  QString shown;  // what the widget shows afterwards
};
const WorkerWriteCase workerWriteCases[] = {
    {"ButtonCaption", kButton, ButtonEx::Caption, "马上缩到托盘 >>", QStringLiteral("马上缩到托盘 >>")},
    {"SuperbuttonCaption", kSuper, SuperbuttonEx::Caption, "当前处于工作状态\r\n1分钟",
     QStringLiteral("当前处于工作状态\n1分钟")},
    {"EditboxText", kEdit, EditboxEx::Text, "45", QStringLiteral("45")},
    {"TipText", kTip, EditboxEx::Text, "第一行\r\n第二行", QStringLiteral("第一行\n第二行")},
    {"ComboboxCurrentItem", kCombo, ComboboxEx::CurrentItem, 2, QStringLiteral("艳紫色系")},
    {"ProgressbarValue", kProgress, ProgressbarEx::Value, 25, QStringLiteral("0.250")},
    {"LabelCaption", kLabel, LabelEx::Caption, "休息时间", QStringLiteral("休息时间")},
    {"ChoiceboxCheckState", kCheck, ChoiceboxEx::CheckState, 1, QStringLiteral("[x] 乙")},
};
}  // namespace

class WorkerWrite : public ::testing::TestWithParam<WorkerWriteCase> {};

TEST_P(WorkerWrite, ReadsBackAtOnceAndReachesTheWidget) {
  const WorkerWriteCase& c = GetParam();
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  // The description gives the combo box no items; with these two added, CurrentItem 2 must show
  // 艳紫色系, the later one.
  exui_jiaruxiangmu_ComboboxEx(kCombo, "淡蓝色系");
  exui_jiaruxiangmu_ComboboxEx(kCombo, "艳紫色系");
  PropertyValue readInWorker;
  // The write comes from a thread other than the UI thread, and the read straight after it must
  // already return the new value although no message has run.
  std::thread worker([&] {
    WriteControlProperty(c.control, c.number, c.value);
    readInWorker = ReadControlProperty(c.control, c.number);
  });
  worker.join();
  EXPECT_EQ(readInWorker, c.value);
  EXPECT_EQ(ReadControlProperty(c.control, c.number), c.value);
  // The widget follows only after the queued update runs on this thread; before that it may still
  // show the old value.
  DispatchWaitingMessages();
  EXPECT_EQ(ViewOf(c.control)->DisplayedText(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkerWrite, ::testing::ValuesIn(workerWriteCases),
                         [](const ::testing::TestParamInfo<WorkerWriteCase>& c) { return c.param.name; });

TEST(WindowPropertiesTest, VisibilityAndDisabledFollowTheRecord) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  WriteControlProperty(kButton, ButtonEx::ElementVisible, 0);
  WriteControlProperty(kSuper, CommonProperty::Visible, 0);
  WriteControlProperty(kPanel, MinutesboxEx::ElementVisible, 0);
  WriteControlProperty(kCheck, CommonProperty::Disabled, 1);
  WriteControlProperty(kSelf, CommonProperty::Height, 250);
  DispatchWaitingMessages();
  EXPECT_FALSE(ViewOf(kButton)->isVisible());
  EXPECT_FALSE(ViewOf(kSuper)->isVisible());
  // The combo box has parent=8, so hiding the panel hides it while its own visibility is
  // untouched.
  EXPECT_FALSE(ViewOf(kCombo)->isVisible());  // inside the hidden panel
  EXPECT_TRUE(ViewOf(kLabel)->isVisible());
  EXPECT_FALSE(ViewOf(kCheck)->isEnabled());
  EXPECT_EQ(WidgetOf(kSelf)->height(), 250);
  // After the height changes to 250 the skin is resized to the window's whole rect.
  EXPECT_EQ(ViewOf(kSkin)->geometry(), WidgetOf(kSelf)->rect());  // the skin covers the window
  WriteControlProperty(kPanel, MinutesboxEx::ElementVisible, 1);
  WriteControlProperty(kSelf, CommonProperty::Visible, 0);
  DispatchWaitingMessages();
  // isVisibleTo ignores the now-hidden window, so this checks only that the panel brought the
  // combo box back.
  EXPECT_TRUE(ViewOf(kCombo)->isVisibleTo(WidgetOf(kSelf)));
  EXPECT_FALSE(WidgetOf(kSelf)->isVisible());
}

// The window manager may neither tile nor maximise the window: its size
// hints close on its size at every size the program gives it, growing or
// shrinking, once the size has held a moment, and the size and place are the
// record's.
TEST(WindowPropertiesTest, WindowSizeIsFixedAtTheRecordsSize) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  const struct {
    std::int32_t left, top, width, height;
  } steps[] = {{40, 300, 400, 117}, {40, 295, 400, 127}, {40, 100, 400, 507}, {60, 120, 300, 200}, {60, 120, 500, 150}};
  for (const auto& s : steps) {
    WriteControlProperty(kSelf, CommonProperty::Left, s.left);
    WriteControlProperty(kSelf, CommonProperty::Top, s.top);
    WriteControlProperty(kSelf, CommonProperty::Width, s.width);
    WriteControlProperty(kSelf, CommonProperty::Height, s.height);
    DispatchWaitingMessages();
    const QWidget* top = WidgetOf(kSelf);
    const QSize size(s.width, s.height);
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // The record's place and size must hold straight after dispatch and again once the hints have
    // closed, so fixing the hints must not move or resize the window.
    EXPECT_EQ(top->geometry(), QRect(QPoint(s.left, s.top), size));
    // Polls every 10 ms for up to five seconds, dispatching each time, because the hints follow
    // the size only after a delay.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((top->minimumSize() != size || top->maximumSize() != size) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      DispatchWaitingMessages();
    }
    EXPECT_EQ(top->geometry(), QRect(QPoint(s.left, s.top), size));
    EXPECT_EQ(top->minimumSize(), size);
    EXPECT_EQ(top->maximumSize(), size);
  }
}

TEST(WindowPropertiesTest, WritesRaiseNoEvent) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  // Cleared after loading, so OnReady and anything else the load logged does not count.
  Log().clear();
  // Gives the combo box an item for the CurrentItem writes to select.
  exui_jiaruxiangmu_ComboboxEx(kCombo, "a");
  std::thread worker([] {
    // Writes numbers 0 to 20 on seven controls, except the visibility and disabled numbers. Number
    // 8 gets the int 1 and every other number the text "x".
    for (ControlRef c : {kButton, kCheck, kEdit, kCombo, kSwitch, kTip, kSuper})
      for (std::int32_t number = 0; number <= 20; ++number)
        if (number != CommonProperty::Visible && number != CommonProperty::Disabled &&
            number != ButtonEx::ElementVisible && number != ChoiceboxEx::ElementVisible &&
            number != SuperbuttonEx::ElementVisible)
          WriteControlProperty(c, number, number == 8 ? PropertyValue(1) : PropertyValue("x"));
    exui_charuwenben_EditboxEx(kEdit, -1, "1");
    exui_zhixuanzhongxinxi_EditboxEx(kEdit, 0, 1);
  });
  worker.join();
  // The check state and edit text that a user's click or typing would report, written from the UI
  // thread this time.
  WriteControlProperty(kCheck, ChoiceboxEx::CheckState, 1);
  WriteControlProperty(kEdit, EditboxEx::Text, "99");
  DispatchWaitingMessages();
  // gtest streams the message only when the check fails, so front() is never called on an empty
  // log.
  EXPECT_TRUE(Log().empty()) << Log().front();
}
