// The keyboard: Tab goes through the controls the description places, in
// that order; Space, Enter and Return click the focused control; the focus
// mark shows once the keyboard moved the focus; screen readers get names.
#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

void PressKey(QWidget* w, Qt::Key key, bool autoRepeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(w, &release);
}

QWidget* Focused() { return QApplication::focusWidget(); }

// The window holds the keyboard, as after a click on it.
void Activate() {
  QWidget* top = WidgetOf(ControlRef{kWindow, 0});
  top->activateWindow();
  QApplication::setActiveWindow(top);
  DispatchWaitingMessages();
}

}  // namespace

TEST(WindowKeyboardTest, TabGoesThroughThePlacedControlsInTheirOrder) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Activate();
  // The window's first focus: the first place, ahead of controls made before it.
  ASSERT_EQ(Focused(), ViewOf(kCheck));
  EXPECT_FALSE(ViewOf(kCheck)->ShowsFocusMark());
  // The tip area, the super button and the label have no place: never reached.
  // The edit box last: it is reached through the line it types into.
  const QWidget* expected[] = {ViewOf(kButton), ViewOf(kSwitch), Inner<QLineEdit>(kEdit)};
  for (const QWidget* next : expected) {
    PressKey(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), next) << (Focused() ? Focused()->metaObject()->className() : "none") << " expected "
                               << next->metaObject()->className();
  }
  EXPECT_EQ(Inner<QPlainTextEdit>(ControlRef{kWindow, 6})->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(ViewOf(kSuper)->focusPolicy() & Qt::TabFocus, 0);
}

struct KeyCase {
  const char* name;
  ControlRef control;
  Qt::Key key;
  bool autoRepeat;
  std::vector<std::string> log;
};

class WindowKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeyTest, KeysClickTheFocusedControl) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Activate();
  const KeyCase& c = GetParam();
  ViewOf(c.control)->setFocus(Qt::TabFocusReason);
  Log().clear();
  PressKey(ViewOf(c.control), c.key, c.autoRepeat);
  DispatchWaitingMessages();
  EXPECT_EQ(Log(), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeyTest,
    ::testing::Values(KeyCase{"SpaceOnAButton", kButton, Qt::Key_Space, false, {"ButtonClick"}},
                      KeyCase{"ReturnOnACheckBox", kCheck, Qt::Key_Return, false, {"CheckClick state=1"}},
                      KeyCase{"EnterOnTheSwitch", kSwitch, Qt::Key_Enter, false, {"SwitchClick pressed=0"}},
                      KeyCase{"AHeldKeyClicksOnce", kButton, Qt::Key_Space, true, {}},
                      KeyCase{"OtherKeysDoNothing", kButton, Qt::Key_A, false, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(WindowKeyboardTest, ADisabledButtonIgnoresTheKeys) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Activate();
  ViewOf(kButton)->setFocus(Qt::TabFocusReason);
  WriteControlProperty(kButton, ButtonEx::ElementDisabled, 1);
  DispatchWaitingMessages();
  Log().clear();
  PressKey(ViewOf(kButton), Qt::Key_Space);
  DispatchWaitingMessages();
  EXPECT_TRUE(Log().empty());
}

TEST(WindowKeyboardTest, TheFocusMarkShowsOnceTheKeyboardMovedTheFocus) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Activate();
  ControlView* button = ViewOf(kButton);
  button->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(button->hasFocus());
  EXPECT_FALSE(button->ShowsFocusMark());
  const QImage plain = button->grab().toImage();
  ViewOf(kCheck)->setFocus(Qt::TabFocusReason);
  button->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(button->ShowsFocusMark());
  EXPECT_NE(button->grab().toImage(), plain) << "no mark drawn";
  ViewOf(kCheck)->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(button->ShowsFocusMark());
  EXPECT_EQ(button->grab().toImage(), plain);
}

// The name a screen reader reads: what the widget's accessible interface says.
QString NameForScreenReaders(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

TEST(WindowKeyboardTest, ControlsHaveNamesForScreenReaders) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  EXPECT_EQ(NameForScreenReaders(ViewOf(kButton)), QStringLiteral("甲"));
  EXPECT_EQ(NameForScreenReaders(ViewOf(kCheck)), QStringLiteral("乙"));
  EXPECT_EQ(NameForScreenReaders(ViewOf(kSwitch)), QStringLiteral("设置"));
  EXPECT_EQ(NameForScreenReaders(ViewOf(kEdit)), QStringLiteral("分钟"));
  EXPECT_EQ(NameForScreenReaders(Inner<QLineEdit>(kEdit)), QStringLiteral("分钟"));
  // A caption the program changes renames the control, shown or hidden.
  WriteControlProperty(kSuper, SuperbuttonEx::Caption, "当前处于工作状态");
  DispatchWaitingMessages();
  EXPECT_EQ(NameForScreenReaders(ViewOf(kSuper)), QStringLiteral("当前处于工作状态"));
  ViewOf(kSuper)->window()->hide();
  WriteControlProperty(kSuper, SuperbuttonEx::Caption, "已工作 1 秒");
  DispatchWaitingMessages();
  EXPECT_EQ(NameForScreenReaders(ViewOf(kSuper)), QStringLiteral("已工作 1 秒"));
}
