// The EX_UI commands the program calls: edit-box insert and select on whole
// GBK characters, combo-box clear and add, and the skinned message box.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "platform/exui/exui_internal.h"
#include "platform/exui/gbk_chars.h"
#include "platform/runtime/system/message_box.h"
#include "platform/runtime/text/gbk_qt.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {
// Checks, through a loaded TestWindow, that the EX_UI edit-box, combo-box and message-box commands
// keep their byte-level rules, and that the Qt widgets agree once DispatchWaitingMessages has run.
// Table rows feed parameterised suites for selection widening, insertion, current-item writes and
// button answers, and each row's name becomes its test name. Message boxes are tested two ways. A
// hook can answer in place of the box. Otherwise a SetTimer callback on the window fires inside
// the box's own modal loop and presses a button or Escape. The globals ticksWhileOpen, answerWith
// and pressCaption carry each case's wanted answer into its callback, so they are set before
// SetTimer.
struct SelectionCase {
  const char* name;
  std::int32_t start, length;
  std::int32_t wantStart, wantLength;
  QString marked;
};
// "A中B" CR LF "文": bytes A=0, 中=1..2, B=3, CR LF=4..5, 文=6..7.
const SelectionCase selectionCases[] = {
    {"A", 0, 1, 0, 1, QStringLiteral("A")},
    {"FirstByteOfZhong", 1, 1, 1, 2, QStringLiteral("中")},  // one byte of a double-byte character marks it whole
    {"Zhong", 1, 2, 1, 2, QStringLiteral("中")},
    {"SecondByteOfZhong", 2, 1, 1, 2, QStringLiteral("中")},  // a start on the second byte widens back
    {"AAndHalfZhong", 0, 2, 0, 3, QStringLiteral("A中")},
    {"B", 3, 1, 3, 1, QStringLiteral("B")},
    {"FirstByteOfWen", 6, 1, 6, 2, QStringLiteral("文")},
    {"PastTheEnd", 7, 5, 6, 2, QStringLiteral("文")},  // past the end: up to the end
    {"EmptyInsideZhong", 2, 0, 1, 0, QString()},
    {"AtTheEnd", 8, 1, 8, 0, QString()},
    {"NegativeStart", -3, 1, 0, 1, QStringLiteral("A")},
};
}  // namespace

// Parameterised over selectionCases, so every row's start and length are byte offsets into the one
// text written below.
class ExuiEditboxSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ExuiEditboxSelection, WidensToWholeCharacters) {
  const SelectionCase& c = GetParam();
  const std::string text = "A中B\r\n文";
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  WriteControlProperty(kTip, EditboxEx::Text, text);
  // WidenToChars is checked on its own first, so a wrong widening is told apart from a wrong
  // result in the selecting command.
  ByteRange range = WidenToChars(text, c.start, c.length);
  EXPECT_EQ(range.start, c.wantStart);
  EXPECT_EQ(range.length, c.wantLength);
  // The command gets the raw, unwidened start and length, so it must widen by itself:
  // SecondByteOfZhong passes 2 and 1, and the control must then report 1 and 2.
  exui_zhixuanzhongxinxi_EditboxEx(kTip, c.start, c.length);
  EditSelection selection = EditboxExSelection(kTip);
  EXPECT_EQ(selection.start, c.wantStart);
  EXPECT_EQ(selection.length, c.wantLength);
  // Waiting messages are dispatched before the widget's marked text is compared; rows that end
  // with an empty selection expect an empty QString.
  DispatchWaitingMessages();
  EXPECT_EQ(EditboxExMarkedText(kTip), c.marked);
}

// The lambda returns the row's name, so an instance reads as
// Cases/ExuiEditboxSelection.WidensToWholeCharacters/Zhong.
INSTANTIATE_TEST_SUITE_P(Cases, ExuiEditboxSelection, ::testing::ValuesIn(selectionCases),
                         [](const ::testing::TestParamInfo<SelectionCase>& c) { return c.param.name; });

namespace {
// before is written as the Text property first, position is a byte offset where -1 appends, and
// after is the whole text expected.
struct InsertCase {
  const char* name;
  std::string before;
  std::int32_t position;
  std::string insert;
  std::string after;
};
// Each of 工 and 作 takes two bytes, so in InsideACharacter offset 3 is the second byte of 作 and the
// insert lands at offset 2; in PastTheEnd, 99 is cut to the end at 4.
const InsertCase insertCases[] = {
    {"IntoEmpty", "", -1, "工", "工"},        {"Append", "工作", -1, "结束", "工作结束"},
    {"AtTheStart", "工作", 0, "A", "A工作"},  {"InsideACharacter", "工作", 3, "A", "工A作"},  // inside 作: before it
    {"PastTheEnd", "工作", 99, "A", "工作A"},
};
}  // namespace

class ExuiEditboxInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ExuiEditboxInsert, AppendsOrInsertsAtWholeCharacters) {
  const InsertCase& c = GetParam();
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  WriteControlProperty(kTip, EditboxEx::Text, c.before);
  // The stored Text property is read back rather than the widget, so this checks the bytes the
  // command leaves.
  exui_charuwenben_EditboxEx(kTip, c.position, c.insert);
  EXPECT_EQ(ReadControlProperty(kTip, EditboxEx::Text).AsText(), c.after) << c.after;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExuiEditboxInsert, ::testing::ValuesIn(insertCases),
                         [](const ::testing::TestParamInfo<InsertCase>& c) { return c.param.name; });

TEST(ExuiEditboxTest, InsertedTextMovesTheCaret) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  // The caret follows the inserted text, so -2 inserts after it.
  WriteControlProperty(kTip, EditboxEx::Text, "");
  exui_charuwenben_EditboxEx(kTip, -1, "休息");
  exui_charuwenben_EditboxEx(kTip, -2, "!");
  EXPECT_EQ(ReadControlProperty(kTip, EditboxEx::Text).AsText(), "休息!");
  DispatchWaitingMessages();
  // The widget must show the same text as the property once the waiting messages are dispatched.
  EXPECT_EQ(ViewOf(kTip)->DisplayedText(), QStringLiteral("休息!"));
}

// CurrentItem counts from 1 and 0 means no item, as the later write of 2 choosing the second entry
// shows.
TEST(ExuiComboboxTest, ClearAddAndCurrentItem) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  exui_jiaruxiangmu_ComboboxEx(kCombo, "旧");
  WriteControlProperty(kCombo, ComboboxEx::CurrentItem, 1);
  // Item 1 was chosen before, so clearing must reset the current item to 0 as well as drop the
  // items.
  exui_qingkong_ComboboxEx(kCombo);
  EXPECT_EQ(ReadControlProperty(kCombo, ComboboxEx::CurrentItem).AsInt(), 0);
  EXPECT_TRUE(ComboboxExItems(kCombo).empty());
  exui_jiaruxiangmu_ComboboxEx(kCombo, "淡蓝色系");
  exui_jiaruxiangmu_ComboboxEx(kCombo, "艳紫色系");
  EXPECT_EQ(ComboboxExItems(kCombo), (std::vector<std::string>{"淡蓝色系", "艳紫色系"}));
  EXPECT_EQ(ReadControlProperty(kCombo, ComboboxEx::CurrentItem).AsInt(), 0);  // adding chooses nothing
  // Written before dispatching, so the Qt combo must take both added items and the choice
  // together.
  WriteControlProperty(kCombo, ComboboxEx::CurrentItem, 2);
  DispatchWaitingMessages();
  QComboBox* combo = Inner<QComboBox>(kCombo);
  // Inner may give no widget; the assert stops the test before it is dereferenced.
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), QStringLiteral("艳紫色系"));
}

namespace {
// written is a PropertyValue so that numbers, fractions and text can all be tried; current is the
// item read back, where 0 is none.
struct CurrentItemCase {
  const char* name;
  PropertyValue written;
  std::int32_t current;
};
// With two items, 7 and -3 fall outside 1..2 and read back as 0, 2.9 reads back as 2 rather than
// 3, and a word reads as 0.
const CurrentItemCase currentItemCases[] = {
    {"Second", 2, 2},     {"First", 1, 1},    {"PastTheEnd", 7, 0}, {"Negative", -3, 0},
    {"Fraction", 2.9, 2}, {"Word", "abc", 0}, {"None", 0, 0},
};
}  // namespace

class ExuiComboboxCurrentItem : public ::testing::TestWithParam<CurrentItemCase> {};

TEST_P(ExuiComboboxCurrentItem, WrittenValueBecomesAnItemOrNone) {
  const CurrentItemCase& c = GetParam();
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  exui_jiaruxiangmu_ComboboxEx(kCombo, "淡蓝色系");
  exui_jiaruxiangmu_ComboboxEx(kCombo, "艳紫色系");
  // From another item than the answer, so a write that changes nothing fails.
  const std::int32_t before = c.current == 1 ? 2 : 1;
  WriteControlProperty(kCombo, ComboboxEx::CurrentItem, before);
  // This assert proves the starting item took, so the later expectation really measures the second
  // write.
  ASSERT_EQ(ReadControlProperty(kCombo, ComboboxEx::CurrentItem).AsInt(), before);
  WriteControlProperty(kCombo, ComboboxEx::CurrentItem, c.written);
  EXPECT_EQ(ReadControlProperty(kCombo, ComboboxEx::CurrentItem).AsInt(), c.current) << c.written.AsText();
}

INSTANTIATE_TEST_SUITE_P(Cases, ExuiComboboxCurrentItem, ::testing::ValuesIn(currentItemCases),
                         [](const ::testing::TestParamInfo<CurrentItemCase>& c) { return c.param.name; });

// The hook's return value becomes the command's answer, and the request it sees records every
// argument the command passed.
TEST(ExuiMessageBoxTest, HookAnswersInPlaceOfTheBox) {
  SkinnedBoxRequest seen;
  SetSkinnedBoxHook([&](const SkinnedBoxRequest& request) {
    seen = request;
    return 2;
  });
  // Bytes{1}, Bytes{2} and Bytes{3} differ, so a mix-up of picture, icon and swatch shows up in
  // the checks below.
  const std::int32_t answer = exui_gaojixinxikuangEX_qitamingling("确定退出 Korvinta？", Bytes{1}, Bytes{2},
                                                                  "信息 :", Bytes{3}, "是的", "不要");
  // Cleared right after the call, so later tests in the process open real boxes.
  SetSkinnedBoxHook(nullptr);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(seen.text, "确定退出 Korvinta？");
  EXPECT_EQ(seen.title, "信息 :");
  EXPECT_EQ(seen.picture, Bytes{1});
  EXPECT_EQ(seen.icon, Bytes{2});
  EXPECT_EQ(seen.swatch, Bytes{3});
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"是的", "不要"}));
}

namespace {
// Reset by each case; counts every tick of the answering timer, including those before the box is
// open.
int ticksWhileOpen = 0;
int answerWith = 0;  // 1 or 2: that button; 0: Escape
// Runs only while messages are dispatched, so while the command blocks it can be reached only
// through the box's own loop.
void AnswerOpenBox(HWND window, UINT, UINT_PTR id, DWORD) {
  ++ticksWhileOpen;
  // No modal dialog exists on early ticks, before the box opens; those ticks only count.
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!box || ticksWhileOpen < 3) return;  // the box's loop keeps the timer ticking
  // Killed before answering, so the timer cannot fire again into a later box or after the test.
  KillTimer(window, id);
  if (answerWith == 0) {
    TypeKey(box, Qt::Key_Escape, QString());
    return;
  }
  QList<QWidget*> buttons;
  // Buttons are picked by their StrongFocus policy in findChildren order, so answerWith 1 clicks
  // the first such child and 2 the second.
  for (QWidget* child : box->findChildren<QWidget*>())
    if (child->focusPolicy() == Qt::StrongFocus) buttons << child;
  Click(buttons.at(answerWith - 1));
}
}  // namespace

namespace {
struct OpenBoxCase {
  const char* name;
  int press;   // 1 or 2: that button; 0: Escape
  int answer;  // Escape says no: the second button, "不要"
};
const OpenBoxCase openBoxCases[] = {{"FirstButton", 1, 1}, {"SecondButton", 2, 2}, {"Escape", 0, 2}};
}  // namespace

class ExuiRealMessageBox : public ::testing::TestWithParam<OpenBoxCase> {};

TEST_P(ExuiRealMessageBox, RunsItsOwnLoopAndAnswersTheButton) {
  const OpenBoxCase& c = GetParam();
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  ticksWhileOpen = 0;
  answerWith = c.press;
  // Timer id 77 fires every millisecond on the main window, while the command below blocks until
  // AnswerOpenBox answers.
  SetTimer(NativeHandleOf(kWindow), 77, 1, AnswerOpenBox);
  EXPECT_EQ(exui_gaojixinxikuangEX_qitamingling("确定？", {}, window_test::SmallIco(), "信息 :", {}, "是的", "不要"),
            c.answer)
      << "pressed " << c.press;
  // Three or more ticks show that the timer kept firing while the box was open.
  EXPECT_GE(ticksWhileOpen, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExuiRealMessageBox, ::testing::ValuesIn(openBoxCases),
                         [](const ::testing::TestParamInfo<OpenBoxCase>& c) { return c.param.name; });

// Only the second call's arguments are kept, so the checks cover its defaults: given the text
// alone, ShowMessageBox passes style 0.
TEST(RuntimeMessageBoxTest, HookSeesGbkTextStyleAndCaption) {
  std::string text, caption;
  int style = -1;
  SetMessageBoxHook([&](const std::string& t, int s, const std::string& c) {
    text = t;
    style = s;
    caption = c;
    return IDYES;
  });
  EXPECT_EQ(ShowMessageBox("配置模块出现意外", MB_YESNO | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, "Brivane："), IDYES);
  EXPECT_EQ(ShowMessageBox("x"), IDYES);
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(caption, "信息：");  // the default caption
  EXPECT_EQ(style, 0);
}

// Each design family name is converted from GBK and resolved by Qt's font matching, and all three
// must land on the same CJK family.
TEST(ExuiFontTest, DesignFontsFallBackToTheCjkFont) {
  EnsureUiApplication();
  for (const char* family : {"宋体", "黑体", "微软雅黑"}) {
    // QFontInfo reports the family Qt actually chose, not the one requested.
    QFontInfo info{QFont(GbkToQString(family))};
    EXPECT_EQ(info.family(), QStringLiteral("WenQuanYi Micro Hei")) << family;
  }
}

TEST(GbkQtTest, ConvertsAtTheEdge) {
  EXPECT_EQ(GbkToQString("确定退出 Korvinta？"), QStringLiteral("确定退出 Korvinta？"));
  EXPECT_EQ(QStringToGbk(QStringLiteral("┊*┊")), "┊*┊");
  EXPECT_EQ(QStringToGbk(QStringLiteral("a\U0001F600b")), "a?b");  // GBK has no emoji
  // A lead byte with nothing after it becomes one replacement character, and the a before it is
  // kept.
  EXPECT_EQ(GbkToQString(std::string("a\x81", 2)), QStringLiteral("a\uFFFD"));
  // An unassigned two-byte code is one character: its second byte stays its own.
  EXPECT_EQ(GbkToQString("\xA2\xE3"
                         "b"),
            QStringLiteral("\uFFFD"
                           "b"));
}

namespace {
// Compared with each button's full text, mnemonic marker included, as in 否(&N).
QString pressCaption;  // the button the timer presses; empty: Escape
// Answers on the first tick that finds a modal dialog, and clicks every QAbstractButton whose text
// equals pressCaption.
void AnswerMessageBox(HWND window, UINT, UINT_PTR id, DWORD) {
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!box) return;
  KillTimer(window, id);
  if (pressCaption.isEmpty()) {
    TypeKey(box, Qt::Key_Escape, QString());
    return;
  }
  for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
    if (button->text() == pressCaption) button->click();
}
}  // namespace

namespace {
// style holds MessageBoxA flags, press is the caption to click or empty for Escape, and answer is
// the ID expected back.
struct MessageBoxCase {
  const char* name;
  int style;
  QString press;
  int answer;
};
// Escape answers with the box's cancel button: IDCANCEL for MB_OKCANCEL, and IDOK where OK is the
// only button.
const MessageBoxCase messageBoxCases[] = {
    {"YesNoQuestionPressNo", MB_YESNO | MB_ICONQUESTION, QStringLiteral("否(&N)"), IDNO},
    {"YesNoPressYes", MB_YESNO, QStringLiteral("是(&Y)"), IDYES},
    {"OkCancelClosed", MB_OKCANCEL, QString(), IDCANCEL},  // closed: its cancel button
    {"OkSystemModalClosed", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, QString(), IDOK},
};
}  // namespace

class RealMessageBox : public ::testing::TestWithParam<MessageBoxCase> {};

TEST_P(RealMessageBox, AnswersAsMessageBoxA) {
  const MessageBoxCase& c = GetParam();
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  pressCaption = c.press;
  // Timer id 78 on the main window answers the box that ShowMessageBox opens below.
  SetTimer(NativeHandleOf(kWindow), 78, 1, AnswerMessageBox);
  EXPECT_EQ(ShowMessageBox("配置模块出现意外", c.style, "Brivane："), c.answer) << c.style;
}

INSTANTIATE_TEST_SUITE_P(Cases, RealMessageBox, ::testing::ValuesIn(messageBoxCases),
                         [](const ::testing::TestParamInfo<MessageBoxCase>& c) { return c.param.name; });
