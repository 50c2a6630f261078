// The runtime's own control kinds: properties by number, the Items list form,
// selection and check functions, and user input on their Qt widgets.
#include <QAbstractButton>
#include <QListWidget>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "platform/runtime/windows/list_controls.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

// The id matches "window 902" in the description below, and each ControlRef's second number
// matches a "control N" line.
constexpr WindowId kKinds = 902;
constexpr ControlRef kBtn{kKinds, 1}, kEditBox{kKinds, 2}, kCheckBox{kKinds, 3}, kRadioA{kKinds, 4}, kRadioB{kKinds, 5},
    kComboBox{kKinds, 6}, kListBox{kKinds, 7}, kMultiList{kKinds, 8}, kChkList{kKinds, 9}, kColour{kKinds, 10},
    kMenu{kKinds, 11}, kMenuItem{kKinds, 12};

// The u8 literal is cast because in C++20 its characters are char8_t. Each control line gives a
// number, name, kind and position, then pN= values for properties by number and e0= for the name
// of the handler in the table. For example, p4 on the button is read back as its Tag, and p1=1
// marks the menu item as checked.
const std::string kKindsDescription = reinterpret_cast<const char*>(
    u8R"(
window 902 种类窗口 pos=20,20,400,400
control 1 按钮1 Button pos=10,10,80,24 p8="确定" p4="字节集方式" e0=KindClick
control 2 编辑框1 EditBox pos=10,40,120,24 p8="内容" e0=KindEdit
control 3 选择框1 CheckBox pos=10,70,120,24 p8="选择" p18=1 e0=KindCheck
control 4 单选框1 RadioBox pos=10,100,120,24 p8="甲" p18=1 e0=KindRadio
control 5 单选框2 RadioBox pos=10,130,120,24 p8="乙" e0=KindRadio
control 6 组合框1 ComboBox pos=150,10,120,24
control 7 列表框1 ListBox pos=150,40,120,60 e0=KindList
control 8 列表框2 ListBox pos=150,110,120,60 multiselect=1
control 9 选择列表框1 ChkListBox pos=150,180,120,60
control 10 颜色选择器1 ColorPicker pos=10,160,60,24 p8=255
control 11 菜单1 MenuItem p0="选项"
control 12 菜单项1 MenuItem parent=11 p0="自动保存" p1=1 checkable=1 e0=KindMenu
)");

// Builds the byte form that the Items properties take and return, from a brace list of texts.
Bytes Items(std::initializer_list<std::string> items) { return EncodeListItems(std::vector<std::string>(items)); }

// Installs the handler table, then loads and instantiates window 902, and dispatches so the window
// is settled before the test runs. The destructor unloads the window and dispatches so the posted
// destruction finishes, then empties the table.
class KindsWindow {
 public:
  KindsWindow() {
    EnsureUiApplication();
    SetEventHandlerTable({
        {"KindClick", [] { Record("KindClick"); }},
        {"KindEdit", [] { Record("KindEdit " + ReadControlProperty(kEditBox, 8).AsText()); }},
        {"KindCheck", [] { Record("KindCheck " + ReadControlProperty(kCheckBox, 18).AsText()); }},
        {"KindRadio",
         [] {
           // Records both radio states as two digits, A first. For example, after a click on B
           // this reads "01".
           Record("KindRadio " + ReadControlProperty(kRadioA, 18).AsText() + ReadControlProperty(kRadioB, 18).AsText());
         }},
        {"KindList", [] { Record("KindList " + std::to_string(GetSelectedListItems(kListBox).at(0))); }},
        {"KindMenu", [] { Record("KindMenu " + ReadControlProperty(kMenuItem, 1).AsText()); }},
    });
    Log().clear();
    std::string error;
    loaded = LoadWindowDescriptions(kKindsDescription, &error);
    loadError = error;
    // The window is only instantiated when loading succeeded; every test asserts loaded and stops
    // otherwise.
    if (loaded) InstantiateWindow(kKinds);
    DispatchWaitingMessages();
  }
  ~KindsWindow() {
    UnloadWindow(kKinds);
    DispatchWaitingMessages();
    SetEventHandlerTable({});
  }
  bool loaded = false;
  std::string loadError;
};

}  // namespace

// The form is a 2-byte little-endian count, then a 4-byte little-endian length and the bytes of
// each item. The empty list is just {0, 0}, and 中 takes two bytes here.
TEST(WindowKindsTest, ListFormIsExact) {
  EXPECT_EQ(EncodeListItems({}), (Bytes{0, 0}));
  EXPECT_EQ(Items({"ab", "中"}), (Bytes{2, 0, 2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0, 0xD6, 0xD0}));
  const std::vector<std::string> many(70000, "x");
  const Bytes big = EncodeListItems(many);
  // A count above 65535 is written as FF FF followed by a 4-byte count: 70 11 01 00 is 0x00011170,
  // which is 70000.
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
  EXPECT_EQ(DecodeListItems(big).size(), 70000u);
  EXPECT_EQ(DecodeListItems(Items({"ab", "中"})), (std::vector<std::string>{"ab", "中"}));
  EXPECT_TRUE(DecodeListItems({}).empty());
  // The count says 2 and the second length says 9, but only 'b' follows, so decoding stops with
  // the one whole item, "a".
  EXPECT_EQ(DecodeListItems(Bytes{2, 0, 1, 0, 0, 0, 'a', 9, 0, 0, 0, 'b'}),
            (std::vector<std::string>{"a"}));  // cut short
}

// The description has 12 entries; without the two menu items, 10 remain, in description order.
TEST(WindowKindsTest, FindControlsListsTheControlsWithoutMenuItems) {
  KindsWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  std::vector<FoundControl> found = FindControls(kKinds);
  ASSERT_EQ(found.size(), 10u);
  const char* kinds[] = {"Button",   "EditBox", "CheckBox", "RadioBox",   "RadioBox",
                         "ComboBox", "ListBox", "ListBox",  "ChkListBox", "ColorPicker"};
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].kind, kinds[i]);
  EXPECT_EQ(found[8].name, "选择列表框1");
  EXPECT_EQ(ReadControlProperty(kBtn, CommonProperty::Tag).AsText(), "字节集方式");
  EXPECT_EQ(ReadControlProperty(kMenuItem, 0).AsText(), "自动保存");
  EXPECT_EQ(ReadControlProperty(kMenuItem, 1).AsInt(), 1);
  EXPECT_EQ(ReadControlProperty(kColour, 8).AsInt(), 255);
}

// The two kinds keep items and selection under different numbers: 20 and 19 on the combo box, 15
// and 14 on the check list. A position past the end becomes the last item (7 on three items reads
// 2), and any negative value reads -1.
TEST(WindowKindsTest, ItemsAndSelectedIndexFollowThePlatformRules) {
  KindsWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  for (auto [list, itemsNumber, indexNumber] : {std::tuple{kComboBox, 20, 19}, std::tuple{kChkList, 15, 14}}) {
    SCOPED_TRACE(ControlKindOf(list));
    EXPECT_EQ(ReadControlProperty(list, itemsNumber).AsBytes(), (Bytes{0, 0}));
    EXPECT_EQ(ReadControlProperty(list, indexNumber).AsInt(), -1);
    WriteControlProperty(list, itemsNumber, Items({"甲", "乙", "丙"}));
    EXPECT_EQ(ReadControlProperty(list, itemsNumber).AsBytes(), Items({"甲", "乙", "丙"}));
    EXPECT_EQ(GetListItemCount(list), 3);
    struct Case {
      std::int32_t written, read;
    };
    for (Case c : {Case{1, 1}, Case{7, 2}, Case{-1, -1}, Case{-5, -1}, Case{0, 0}}) {
      WriteControlProperty(list, indexNumber, c.written);
      EXPECT_EQ(ReadControlProperty(list, indexNumber).AsInt(), c.read) << c.written;
    }
    WriteControlProperty(list, indexNumber, 2);
    // Position 2 does not exist once only two items remain, so the selection becomes 1 instead of
    // being cleared.
    WriteControlProperty(list, itemsNumber, Items({"甲", "乙"}));  // kept, cut back to the new last item
    EXPECT_EQ(ReadControlProperty(list, indexNumber).AsInt(), 1);
    EXPECT_EQ(GetSelectedListItems(list), (std::vector<std::int32_t>{1}));
    WriteControlProperty(list, itemsNumber, Bytes{});  // empty bytes empty the list
    EXPECT_EQ(GetListItemCount(list), 0);
    EXPECT_EQ(ReadControlProperty(list, indexNumber).AsInt(), -1);
  }
  WriteControlProperty(kComboBox, 20, Items({"红", "绿"}));
  WriteControlProperty(kComboBox, 19, 1);
  // Property 9 of the combo box changes with the selection at once; the widget shows the new text
  // only after waiting messages are dispatched.
  EXPECT_EQ(ReadControlProperty(kComboBox, 9).AsText(), "绿");  // the text follows the selection
  DispatchWaitingMessages();
  EXPECT_EQ(ViewOf(kComboBox)->DisplayedText(), QStringLiteral("绿"));
}

// On the list boxes, 17 is the Items property. Positions 3 and -1 are ignored, so the
// single-select list keeps its last valid pick, 0. The multi-select list adds 0 to 2, giving {0,
// 2}.
TEST(WindowKindsTest, SelectionAndChecksIgnorePositionsOutsideTheList) {
  KindsWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  WriteControlProperty(kListBox, 17, Items({"a", "b", "c"}));
  WriteControlProperty(kMultiList, 17, Items({"a", "b", "c"}));
  WriteControlProperty(kChkList, 15, Items({"a", "b", "c"}));
  for (ControlRef list : {kListBox, kMultiList}) {
    SetListSelection(list, 2);
    SetListSelection(list, 0);
    SetListSelection(list, 3);
    SetListSelection(list, -1);
  }
  EXPECT_EQ(GetSelectedListItems(kListBox), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(GetSelectedListItems(kMultiList), (std::vector<std::int32_t>{0, 2}));
  SetListItemCheck(kChkList, 1, true);
  SetListItemCheck(kChkList, 3, true);
  SetListItemCheck(kChkList, -1, true);
  const bool expected[] = {false, true, false, false};
  // Reads also return false outside the list. The p >= 0 test keeps expected from being indexed at
  // -1, and index 3 is valid because the array has four entries.
  for (int p = -1; p <= 3; ++p) EXPECT_EQ(GetListItemCheck(kChkList, p), p >= 0 && expected[p]) << p;
  EXPECT_FALSE(GetListItemCheck(kListBox, 0));  // a list without checks
  EXPECT_EQ(GetListItemCount(kBtn), 0);
  // Changes through the runtime functions reach the Qt widgets only after this dispatch, so the
  // widgets are checked afterwards.
  DispatchWaitingMessages();
  auto* checks = Inner<QListWidget>(kChkList);
  ASSERT_NE(checks, nullptr);
  EXPECT_EQ(checks->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(Inner<QListWidget>(kMultiList)->selectedItems().size(), 2);
}

// Each record shows the new state: the box began checked (p18=1), so it logs 0; A and B read 0 and
// 1; and the checked menu item logs 0 after being triggered. No dispatch comes before the check,
// so each event is raised while its input is handled.
TEST(WindowKindsTest, UserInputChangesTheRecordThenRaisesTheEvent) {
  KindsWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  Inner<QAbstractButton>(kCheckBox)->click();  // a click on the box or its text
  Inner<QAbstractButton>(kRadioB)->click();
  Click(Inner<QAbstractButton>(kBtn));
  // The items are written and dispatched first, so the Qt list has a row 1 to select.
  WriteControlProperty(kListBox, 17, Items({"a", "b"}));
  DispatchWaitingMessages();
  Inner<QListWidget>(kListBox)->setCurrentRow(1);  // as a click on the item does
  auto* bar = WidgetOf({kKinds, 0})->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // The first action of the bar is 菜单1, and the first action of its menu is item 12.
  QAction* item = bar->actions().at(0)->menu()->actions().at(0);
  EXPECT_EQ(item->text(), QStringLiteral("自动保存"));
  item->trigger();
  EXPECT_EQ(Log(), (std::vector<std::string>{"KindCheck 0", "KindRadio 01", "KindClick", "KindList 1", "KindMenu 0"}));
}

// A width or height of -1 keeps the current value: the window stays 400 wide and the button 24
// high. The record changes at once, and the widgets follow after the dispatch.
TEST(WindowKindsTest, MoveControlKeepsASizeOfMinusOne) {
  KindsWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  MoveControl({kKinds, 0}, 30, 40, -1, 250);
  MoveControl(kBtn, 5, 6, 70, -1);
  EXPECT_EQ(ReadControlProperty({kKinds, 0}, CommonProperty::Width).AsInt(), 400);
  EXPECT_EQ(ReadControlProperty({kKinds, 0}, CommonProperty::Height).AsInt(), 250);
  EXPECT_EQ(ReadControlProperty(kBtn, CommonProperty::Height).AsInt(), 24);
  DispatchWaitingMessages();
  EXPECT_EQ(ViewOf(kBtn)->geometry(), QRect(5, 6, 70, 24));
  EXPECT_EQ(WidgetOf({kKinds, 0})->geometry(), QRect(30, 40, 400, 250));
}
