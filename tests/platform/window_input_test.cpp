// User input changes the record first, then raises exactly the bound event.
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "tests/platform/window_test_support.h"

using namespace window_test;

// All cases share one window, so state carries over from case to case. Waiting messages are
// dispatched before each comparison so that handlers raised through posted messages are logged
// too.
TEST(WindowInputTest, ClicksRaiseExactlyTheBoundHandler) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  struct Case {
    ControlRef control;
    Qt::MouseButton button;
    std::vector<std::string> log;
  };
  // The order matters: the second check box click expects state=0 only because the first one left
  // the box checked.
  const Case cases[] = {
      {kButton, Qt::LeftButton, {"ButtonClick"}},
      {kButton, Qt::RightButton, {"ButtonRight"}},
      // The check box has flipped its state when Click runs.
      {kCheck, Qt::LeftButton, {"CheckClick state=1"}},
      {kCheck, Qt::LeftButton, {"CheckClick state=0"}},
      // The image button does not flip Pressed itself.
      {kSwitch, Qt::LeftButton, {"SwitchClick pressed=0"}},
      // Bound to a name the program's table lacks: nothing is raised.
      {kSuper, Qt::LeftButton, {}},
      // No event bound at all.
      {kLabel, Qt::LeftButton, {}},
  };
  // The log is cleared for each case, so only the records of that click are compared; the
  // control's name labels any failure.
  for (const Case& c : cases) {
    Log().clear();
    Click(ViewOf(c.control), c.button);
    DispatchWaitingMessages();
    EXPECT_EQ(Log(), c.log) << ControlNameOf(c.control);
  }
}

// Both events are delivered with sendEvent and nothing is dispatched afterwards, so the two
// handlers must already have run by the time the log is read.
TEST(WindowInputTest, MouseEnterAndLeaveRaiseTheirHandlers) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Log().clear();
  QWidget* button = ViewOf(kButton);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(button, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(Log(), (std::vector<std::string>{"ButtonEnter", "ButtonLeave"}));
}

// Messages are dispatched after the write and the log is cleared afterwards. Anything the write
// itself raised is therefore dropped, and the click meets a control that is already disabled.
TEST(WindowInputTest, DisabledControlsDoNotRespond) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  WriteControlProperty(kButton, ButtonEx::ElementDisabled, 1);
  DispatchWaitingMessages();
  Log().clear();
  Click(ViewOf(kButton));
  DispatchWaitingMessages();
  EXPECT_TRUE(Log().empty());
}

// Each key yields exactly one EditChanged, and each already reads the new text. Backspace at
// position 2 leaves "5", then the 3 key gives "53". A key with no Qt code but the text 分 still
// inserts that text, giving "53分".
TEST(WindowInputTest, TypingStoresTheTextBeforeEachContentChanged) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  QLineEdit* line = Inner<QLineEdit>(kEdit);
  ASSERT_NE(line, nullptr);
  line->setFocus();
  line->setCursorPosition(2);
  Log().clear();
  TypeKey(line, Qt::Key_Backspace, QString());
  TypeKey(line, Qt::Key_3, QStringLiteral("3"));
  TypeKey(line, Qt::Key_unknown, QStringLiteral("分"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"EditChanged text=5", "EditChanged text=53", "EditChanged text=53分"}));
  EXPECT_EQ(ReadControlProperty(kEdit, EditboxEx::Text).AsText(), "53分");
}

// With CurrentItem at 1, one Down key moves the combo box to item 2. The handler already reads 2,
// so the record is updated before the event is raised.
TEST(WindowInputTest, PickingAComboItemStoresItThenRaisesItemSelected) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  exui_jiaruxiangmu_ComboboxEx(kCombo, "淡蓝色系");
  exui_jiaruxiangmu_ComboboxEx(kCombo, "艳紫色系");
  WriteControlProperty(kCombo, ComboboxEx::CurrentItem, 1);
  WriteControlProperty(kPanel, MinutesboxEx::ElementVisible, 1);
  DispatchWaitingMessages();
  QComboBox* combo = Inner<QComboBox>(kCombo);
  ASSERT_NE(combo, nullptr);
  Log().clear();
  // No dispatch comes between the key and the check, so ItemSelected must be raised while the key
  // is handled.
  TypeKey(combo, Qt::Key_Down, QString());
  EXPECT_EQ(Log(), (std::vector<std::string>{"ComboPicked item=2"}));
  EXPECT_EQ(ReadControlProperty(kCombo, ComboboxEx::CurrentItem).AsInt(), 2);
}
