// The state of a window's own controls saved under their names and restored,
// through the walk over the window and through the single pairs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/text_ops.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/list_controls.h"
#include "platform/runtime/windows/window_description.h"
#include "tests/config/store_fixture.h"

namespace {

// 952 is the window number in the description, and each ControlRef's second number is a control
// number there.
constexpr WindowId kWin = 952;
constexpr ControlRef kButton{kWin, 1}, kBytesButton{kWin, 2}, kEdit{kWin, 3}, kBytesEdit{kWin, 4}, kCheck{kWin, 5},
    kRadio{kWin, 6}, kCombo{kWin, 7}, kList{kWin, 8}, kChkList{kWin, 9}, kColour{kWin, 10}, kExButton{kWin, 11},
    kExcluded{kWin, 12}, kLongerName{kWin, 13}, kNoSave{kWin, 14}, kNoPrefix{kWin, 15}, kMenuItem{kWin, 16};

// One control of each kind, a skinned button whose name begins with a prefix,
// one excluded by name, one with a longer name, one tagged not to be saved,
// one without a prefix.
const std::string kDescription = reinterpret_cast<const char*>(
    u8R"(
window 952 控件窗口 pos=20,20,400,400
control 1 按钮甲 Button pos=10,10,80,24 p8="确定"
control 2 按钮乙 Button pos=10,40,80,24 p4="字节集方式"
control 3 编辑框甲 EditBox pos=10,70,120,24
control 4 编辑框乙 EditBox pos=10,100,120,24 p4="字节集方式"
control 5 选择框甲 CheckBox pos=10,130,120,24
control 6 单选框甲 RadioBox pos=10,160,120,24
control 7 组合框甲 ComboBox pos=150,10,120,24
control 8 列表框甲 ListBox pos=150,40,120,60 multiselect=1
control 9 选择列表框甲 ChkListBox pos=150,110,120,60
control 10 颜色选择器甲 ColorPicker pos=10,190,60,24
control 11 按钮EX进入使用 TestSkinnedButton pos=10,220,80,24
control 12 编辑框排除 EditBox pos=10,250,120,24
control 13 编辑框排除甲 EditBox pos=10,280,120,24
control 14 编辑框禁止 EditBox pos=10,310,120,24 p4="禁止保存"
control 15 备注 EditBox pos=10,340,120,24
control 16 菜单项甲 MenuItem p0="自动保存" checkable=1
)");

// Exclusion matches whole names: 编辑框排除 is passed over, but 编辑框排除甲 is saved, as the expected
// content shows.
const std::vector<std::string> kExclude = {"编辑框排除"};

// Items gives the encoded byte value that list properties and byte files hold; Text turns bytes
// into a string to compare with a file's content.
Bytes Items(std::vector<std::string> items) { return EncodeListItems(items); }
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// {0, 2} gives "0 2 ".
std::string Positions(const std::vector<std::int32_t>& positions) {
  std::string s;
  for (std::int32_t p : positions) s += std::to_string(p) + " ";
  return s;
}

// One digit per item: three items with only the second checked give "010".
std::string Checks(ControlRef list) {
  std::string s;
  for (std::int32_t p = 0; p < GetListItemCount(list); ++p) s += GetListItemCheck(list, p) ? "1" : "0";
  return s;
}

// Everything a control shows, as one text per control name.
std::map<std::string, std::string> State() {
  std::map<std::string, std::string> state;
  for (const FoundControl& c : FindControls(kWin)) {
    std::string s;
    // The same nine property numbers are read from every control, so two States are equal only
    // when all of them, the selected positions and the checks match for every name.
    for (std::int32_t n : {4, 8, 9, 14, 15, 17, 18, 19, 20}) s += ReadControlProperty(c.ref, n).AsText() + "|";
    state[c.name] = s + Positions(GetSelectedListItems(c.ref)) + "|" + Checks(c.ref);
  }
  return state;
}

// Gives every control one of two sets of values. The bytes-mode button keeps
// its tag: the tag is what chooses the mode.
void Fill(int set) {
  // Set 0 and set 1 differ in every value, list lengths included, so a control that was restored
  // can be told from one that was not.
  const bool first = set == 0;
  WriteControlProperty(kButton, CommonProperty::Tag, first ? "标记零" : "标记一");
  WriteControlProperty(kEdit, 8, first ? "第一行\r\n第二行" : "改了");
  WriteControlProperty(kBytesEdit, 8, first ? "字节" : "别的");
  WriteControlProperty(kCheck, 18, first);
  WriteControlProperty(kRadio, 18, first);
  WriteControlProperty(kCombo, 20, first ? Items({"甲", "乙", "丙"}) : Items({"子", "丑", "寅", "卯"}));
  WriteControlProperty(kCombo, 19, first ? 2 : 3);
  WriteControlProperty(kCombo, 9, first ? "丙" : "卯");
  WriteControlProperty(kList, 17, first ? Items({"a", "b", "c"}) : Items({"d", "e"}));
  for (std::int32_t p : first ? std::vector<std::int32_t>{0, 2} : std::vector<std::int32_t>{1})
    SetListSelection(kList, p);
  WriteControlProperty(kChkList, 15, first ? Items({"x", "y", "z"}) : Items({"p", "q", "r", "s"}));
  WriteControlProperty(kChkList, 14, first ? 1 : 3);
  for (std::int32_t p : first ? std::vector<std::int32_t>{0, 2} : std::vector<std::int32_t>{1})
    SetListItemCheck(kChkList, p, true);
  // 0x8040FF is stored as the decimal 8405247.
  WriteControlProperty(kColour, 8, first ? 0x8040FF : 0x00FF00);
  // These controls get values too, so the test can show that restoring leaves them at set 1.
  for (ControlRef c : {kExButton, kExcluded, kLongerName, kNoPrefix}) WriteControlProperty(c, 8, first ? "零" : "一");
  WriteControlProperty(kExButton, CommonProperty::Tag, first ? "零" : "一");
  WriteControlProperty(kNoSave, 8, first ? "零" : "一");
}

class ControlPersistenceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    EnsureUiApplication();
    // Stands in for a skinned control: a kind of its own, not Button.
    RegisterControlKind({.name = "TestSkinnedButton",
                         .createView = [](ControlRef ref, QWidget* parent) { return new ControlView(ref, parent); }});
    std::string error;
    ASSERT_TRUE(LoadWindowDescriptions(kDescription, &error)) << error;
    ASSERT_TRUE(InstantiateWindow(kWin));
    // Messages posted while the window was made are handled before a test begins.
    DispatchWaitingMessages();
    // Every test starts from an empty store.
    OpenWith(store, "");
  }
  void TearDown() override {
    // The window is unloaded and its messages handled before StoreTest::TearDown, while the store
    // still exists.
    UnloadWindow(kWin);
    DispatchWaitingMessages();
    StoreTest::TearDown();
  }
  // Byte values of section 控件 live in files inibin/控件-<key>.ibn; 编辑框乙 gives inibin/控件-编辑框乙.ibn.
  std::string ByteFile(const std::string& name) const { return Disk("inibin/控件-" + name + ".ibn"); }
  int ByteFileCount() const {
    // No byte value written yet means no folder, counted as 0.
    if (!std::filesystem::exists(Path("inibin"))) return 0;
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path("inibin"))) ++n;
    return n;
  }
  TestStore store;
};

TEST_F(ControlPersistenceTest, SaveChangeRestoreGivesEverySavedControlItsStateBack) {
  Fill(0);
  const auto saved = State();
  // false saves; the two trues also save the combo box's list and text, which the default
  // arguments leave out. The edit box's line break is written as ┊*┊, and the colour 0x8040FF as
  // 8405247.
  store.SaveOrRestoreControls(kWin, false, "控件", kExclude, true, true);

  // Each new key goes below the header: the last written stands first.
  EXPECT_EQ(store.Content(),
            "[控件]\r\n编辑框排除甲=零\r\n颜色选择器甲=8405247\r\n选择列表框甲.打勾=0,2\r\n选择列表框甲.选中=1\r\n"
            "列表框甲.选中=0,2\r\n组合框甲.内容=丙\r\n组合框甲=2\r\n单选框甲=真\r\n选择框甲=真\r\n"
            "编辑框甲=第一行┊*┊第二行\r\n按钮甲.标记=标记零");
  // The bytes-mode button's tag and edit text, the combo list and both list boxes' items go to
  // byte files; the five files are all there are.
  EXPECT_EQ(ByteFile("按钮乙.标记"), "字节集方式");
  EXPECT_EQ(ByteFile("编辑框乙"), "字节");
  EXPECT_EQ(ByteFile("组合框甲.列表"), Text(Items({"甲", "乙", "丙"})));
  EXPECT_EQ(ByteFile("列表框甲"), Text(Items({"a", "b", "c"})));
  EXPECT_EQ(ByteFile("选择列表框甲"), Text(Items({"x", "y", "z"})));
  EXPECT_EQ(ByteFileCount(), 5);

  Fill(1);
  // Expected: the saved set 0 for each saved control, and set 1 for the four names that are never
  // saved.
  auto expected = State();
  for (const auto& [name, state] : saved)
    if (name != "按钮EX进入使用" && name != "编辑框排除" && name != "编辑框禁止" && name != "备注")
      expected[name] = state;
  // true restores from the same section with the same exclusions and options.
  store.SaveOrRestoreControls(kWin, true, "控件", kExclude, true, true);
  EXPECT_EQ(State(), expected);
  // 备注 keeps set 1: a name without a known prefix is neither saved nor restored.
  EXPECT_NE(State().at("备注"), saved.at("备注"));
  store.WriteText("k", "v");  // the given section stays current
  // rfind from position 0 asks whether the content starts with this text.
  EXPECT_EQ(store.Content().rfind("[控件]\r\nk=v\r\n", 0), 0u);
}

TEST_F(ControlPersistenceTest, ComboBoxRestoresItsSelectionBeforeItsListAndText) {
  WriteControlProperty(kCombo, 20, Items({"a", "b", "c", "d", "e"}));
  WriteControlProperty(kCombo, 19, 3);
  WriteControlProperty(kCombo, 9, "d");
  // Position 3, text "d" and the five items are saved.
  store.SaveOrRestoreControls(kWin, false, "控件", {}, true, true);
  WriteControlProperty(kCombo, 20, Items({"a", "b"}));
  WriteControlProperty(kCombo, 19, 0);
  WriteControlProperty(kCombo, 9, "");
  // The selection comes back first, while only two items are there.
  store.SaveOrRestoreControls(kWin, true, "控件", {}, true, true);
  // Position 3 met the old two items and was cut back to the last of them.
  EXPECT_EQ(ReadControlProperty(kCombo, 19).AsInt(), 1);
  EXPECT_EQ(ReadControlProperty(kCombo, 20).AsBytes(), Items({"a", "b", "c", "d", "e"}));
  EXPECT_EQ(ReadControlProperty(kCombo, 9).AsText(), "d");

  // Without the options only the selection goes back.
  WriteControlProperty(kCombo, 20, Items({"a", "b", "c", "d", "e", "f"}));
  // The default arguments restore the position 3, which now fits the six items; the list is not
  // replaced.
  store.SaveOrRestoreControls(kWin, true, "控件");
  EXPECT_EQ(ReadControlProperty(kCombo, 19).AsInt(), 3);
  EXPECT_EQ(GetListItemCount(kCombo), 6);
}

TEST_F(ControlPersistenceTest, BytesModeKeepsTheTextAsAByteValueUpToItsFirstZero) {
  store.SetSection("控件");
  WriteControlProperty(kEdit, 8, "内容");
  WriteControlProperty(kButton, CommonProperty::Tag, "标记");
  // Bytes mode writes no text line, so the content stays empty while the values sit in byte files.
  EXPECT_TRUE(store.SaveEditBox(kEdit, true));
  EXPECT_TRUE(store.SaveButtonTag(kButton, true));
  EXPECT_EQ(store.Content(), "");
  EXPECT_EQ(ByteFile("编辑框甲"), "内容");
  EXPECT_EQ(ByteFile("按钮甲.标记"), "标记");
  WriteControlProperty(kEdit, 8, "");
  WriteControlProperty(kButton, CommonProperty::Tag, "");
  store.RestoreEditBox(kEdit, true);
  store.RestoreButtonTag(kButton, true);
  EXPECT_EQ(ReadControlProperty(kEdit, 8).AsText(), "内容");
  EXPECT_EQ(ReadControlProperty(kButton, CommonProperty::Tag).AsText(), "标记");

  // The stored value holds a zero byte; restoring keeps only what comes before it.
  ASSERT_TRUE(store.WriteBytes("编辑框甲", RawBytesOf(Raw("前\0后"))));
  store.RestoreEditBox(kEdit, true);
  EXPECT_EQ(ReadControlProperty(kEdit, 8).AsText(), "前");
}

TEST_F(ControlPersistenceTest, EmptyByteValuesRestoreNothingButAnEmptyListRestores) {
  store.SetSection("控件");
  WriteControlProperty(kEdit, 8, "");
  WriteControlProperty(kButton, CommonProperty::Tag, "");
  WriteControlProperty(kList, 17, Items({}));
  // The empty edit text and tag are written as empty byte files.
  store.SaveEditBox(kEdit, true);
  store.SaveButtonTag(kButton, true);
  // The empty list is written as two zero bytes.
  store.SaveListBox(kList);
  EXPECT_EQ(ByteFile("编辑框甲"), "");
  EXPECT_EQ(ByteFile("按钮甲.标记"), "");
  EXPECT_EQ(ByteFile("列表框甲"), Raw("\0\0"));
  WriteControlProperty(kEdit, 8, "新");
  WriteControlProperty(kButton, CommonProperty::Tag, "新");
  WriteControlProperty(kList, 17, Items({"a"}));
  store.RestoreEditBox(kEdit, true);
  store.RestoreButtonTag(kButton, true);
  store.RestoreListBox(kList);
  // An empty byte value restores nothing, so "新" stays.
  EXPECT_EQ(ReadControlProperty(kEdit, 8).AsText(), "新");
  EXPECT_EQ(ReadControlProperty(kButton, CommonProperty::Tag).AsText(), "新");
  // The empty list does restore: a list of one item becomes a list of none.
  EXPECT_EQ(GetListItemCount(kList), 0);
}

TEST_F(ControlPersistenceTest, AnEmptyCheckListStoresAnEmptyTextAndRestoresNoCheck) {
  store.SetSection("控件");
  WriteControlProperty(kChkList, 15, Items({"x", "y"}));
  // The list has items but no checks and no selection: 打勾 is empty and 选中 is -1.
  store.SaveCheckListBox(kChkList);
  EXPECT_EQ(store.Content(), "[控件]\r\n选择列表框甲.打勾=\r\n选择列表框甲.选中=-1");
  SetListItemCheck(kChkList, 1, true);
  store.RestoreCheckListBox(kChkList);
  EXPECT_EQ(Checks(kChkList), "00");  // the list put back has no checks, the empty text adds none
  // Nothing stored: the list goes back as it is and its checks with it.
  store.SetSection("别处");
  SetListItemCheck(kChkList, 1, true);
  store.RestoreCheckListBox(kChkList);
  EXPECT_EQ(Checks(kChkList), "01");
}

// Positions 7 and -1 are past the three items and ignored; "abc" reads as 0, so 0 and 2 are
// selected; 9 is cut back to 2, and only 1 of "5,1" is checked.
TEST_F(ControlPersistenceTest, StoredPositionsOutsideTheItems) {
  store.SetSection("控件");
  WriteControlProperty(kList, 17, Items({"a", "b", "c"}));
  WriteControlProperty(kChkList, 15, Items({"x", "y", "z"}));
  store.SaveListBox(kList);
  store.SaveCheckListBox(kChkList);
  store.WriteText("列表框甲.选中", "7,2,abc,-1");
  store.WriteNumber("选择列表框甲.选中", 9);
  store.WriteText("选择列表框甲.打勾", "5,1");
  store.RestoreListBox(kList);
  store.RestoreCheckListBox(kChkList);
  EXPECT_EQ(GetSelectedListItems(kList), (std::vector<std::int32_t>{0, 2}));  // 7 and -1 ignored, "abc" is 0
  EXPECT_EQ(ReadControlProperty(kChkList, 14).AsInt(), 2);                    // past the end: the last item
  EXPECT_EQ(Checks(kChkList), "010");
}

TEST_F(ControlPersistenceTest, StoredChecksAreSplitAtCommas) {
  const struct {
    const char* stored;
    const char* checks;
  } cases[] = {
      {"0,2", "101"},
      {"1,", "010"},  // an empty last piece is no position
      {",2", "101"},  // an empty first piece is, and reads as 0
      {"1,,2", "111"},
  };
  store.SetSection("控件");
  WriteControlProperty(kChkList, 15, Items({"x", "y", "z"}));
  // Saving first writes the three items to the byte file that each restore puts back.
  store.SaveCheckListBox(kChkList);
  for (const auto& c : cases) {
    store.WriteText("选择列表框甲.打勾", c.stored);
    store.RestoreCheckListBox(kChkList);  // the list put back starts without checks
    EXPECT_EQ(Checks(kChkList), c.checks) << c.stored;
  }
}

TEST_F(ControlPersistenceTest, MenuItemAndSingleValuePairsReturnWhatTheyWrote) {
  store.SetSection("控件");
  WriteControlProperty(kMenuItem, 1, true);
  WriteControlProperty(kRadio, 18, true);
  EXPECT_TRUE(store.SavePropertyFlag(kMenuItem));
  EXPECT_TRUE(store.SaveRadioBox(kRadio));
  // The menu item is stored under its p0 text, 自动保存; the radio box was written later, so it stands
  // first.
  EXPECT_EQ(store.Content(), "[控件]\r\n单选框甲=真\r\n自动保存=真");
  WriteControlProperty(kMenuItem, 1, false);
  WriteControlProperty(kRadio, 18, false);
  // A restore returns the flag it put back, here true for 真.
  EXPECT_TRUE(store.RestorePropertyFlag(kMenuItem));
  EXPECT_TRUE(store.RestoreRadioBox(kRadio));
  store.WriteText("选择框甲", "1");  // only "真" is true
  WriteControlProperty(kCheck, 18, true);
  // "1" reads as false, and RestoreCheckBox returns that false.
  EXPECT_FALSE(store.RestoreCheckBox(kCheck));
  store.WriteText("颜色选择器甲", "255.9");
  // The fractional part is dropped: 255.9 gives 255.
  store.RestoreColorPicker(kColour);
  EXPECT_EQ(ReadControlProperty(kColour, 8).AsInt(), 255);
}

TEST_F(ControlPersistenceTest, AControlGoneBeforeItsTurnIsPassedOver) {
  WriteControlProperty(kEdit, 8, "内容");
  PostToUiThread([] { UnloadWindow(kWin); });  // runs in the walk's first dispatch
  // The walk finds the window gone at its first dispatch: no line is written and no byte file
  // made.
  store.SaveOrRestoreControls(kWin, false, "控件");
  EXPECT_EQ(store.Content(), "");
  EXPECT_EQ(ByteFileCount(), 0);
}

}  // namespace
