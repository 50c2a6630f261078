// The settings panel: each control writes its key the moment the user changes
// it, with the exact bytes the settings file then holds.
#include "window/settings_bindings.h"

#include <filesystem>

#include "tests/window/settings_fixture.h"
#include "window/handlers.h"

namespace {

// Keys as the settings file holds them, section header first.
std::string Ini(const std::string& lines) { return "[基本设置]\r\n" + lines; }

// The main window's procedure chain, with a recorder of monitor power requests on top.
std::vector<LPARAM>* monitorRequests = nullptr;
// Holds the procedure that SetWindowLongA returned, so the recorder can pass every message on and
// the test can put it back.
WNDPROC procedureBelow = nullptr;
// Records lParam only for SC_MONITORPOWER system commands, and only while a vector is set. It
// forwards every message, so the window behaves as before.
LRESULT RecordMonitorPower(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSCOMMAND && wParam == SC_MONITORPOWER && monitorRequests) monitorRequests->push_back(lParam);
  return CallWindowProcA(procedureBelow, window, message, wParam, lParam);
}

using SettingsBindings = SettingsFixture;

// One minute box: the case name, the edit box, its settings key, and its design text.
struct MinuteBox {
  const char* name;
  ControlRef box;
  const char* key;
  const char* design;
};

// Cases show by name in test listings.
void PrintTo(const MinuteBox& c, std::ostream* os) { *os << c.name; }

class SettingsMinutes : public SettingsFixture, public ::testing::WithParamInterface<MinuteBox> {};

// Walks a box from its design value to empty, up to "45" and back to empty, checking the stored
// bytes after each keystroke. For Work: "52", then "5", then "" stored as "工作时间=", then "4", "45",
// "4", "". After a restart the empty value stays empty instead of returning to 52.
TEST_P(SettingsMinutes, EveryKeystrokeIsStoredAndAnEmptyBoxStaysEmptyAfterARestart) {
  const MinuteBox& m = GetParam();
  Start();
  ASSERT_EQ(Text(m.box, EditboxEx::Text), m.design);
  // Nothing may be written before the first keystroke.
  ASSERT_EQ(IniBytes(), "");
  const std::string key = m.key;
  // Moves the caret to the end so each Backspace removes the last digit.
  Type(m.box, Qt::Key_End);
  struct Step {
    int key;
    char digit;
    std::string stored;
  };
  const Step steps[] = {
      {Qt::Key_Backspace, 0, std::string(m.design).substr(0, 1)},
      {Qt::Key_Backspace, 0, ""},
      {0, '4', "4"},
      {0, '5', "45"},
      {Qt::Key_Backspace, 0, "4"},
      {Qt::Key_Backspace, 0, ""},
  };
  // A step with a nonzero digit is typed as that digit. Any other step sends its key.
  for (const Step& step : steps) {
    if (step.digit)
      TypeDigit(m.box, step.digit);
    else
      Type(m.box, step.key);
    EXPECT_EQ(Text(m.box, EditboxEx::Text), step.stored);
    EXPECT_EQ(IniBytes(), Ini(key + "=" + step.stored));
  }
  Stop();
  // Stop followed by Start reloads the window from the file just written.
  Start();
  EXPECT_EQ(Text(m.box, EditboxEx::Text), "");
  EXPECT_EQ(IniBytes(), Ini(key + "="));
}

INSTANTIATE_TEST_SUITE_P(BothBoxes, SettingsMinutes,
                         ::testing::Values(MinuteBox{"Work", 编辑框EX工作时间, "工作时间", "52"},
                                           MinuteBox{"Rest", 编辑框EX休息时间, "休息时间", "17"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A prompt check box paired with the ringtone button it enables.
struct PromptBox {
  const char* name;
  ControlRef box;
  ControlRef ringtoneButton;
  const char* key;
};

void PrintTo(const PromptBox& c, std::ostream* os) { *os << c.name; }

class SettingsPrompts : public SettingsFixture, public ::testing::WithParamInterface<PromptBox> {};

TEST_P(SettingsPrompts, APromptBoxStoresItsStateAndTogglesItsRingtoneButton) {
  const PromptBox& p = GetParam();
  Start();
  int dialogs = 0;
  // Counts dialog openings and cancels each one, so a click that reached the ringtone handler
  // would show up in the count.
  SetOpenFileDialogHook([&](const OpenFileDialogRequest&) {
    ++dialogs;
    return std::optional<QString>();
  });
  const std::string key = p.key;
  struct Step {
    std::int32_t checked;
    const char* stored;
  };
  // From the checked design state, three clicks give unchecked, checked, unchecked, stored as 假,
  // 真, 假. The ringtone button is disabled exactly while the box is unchecked.
  for (const Step step : {Step{0, "假"}, Step{1, "真"}, Step{0, "假"}}) {
    Click(p.box);
    EXPECT_EQ(Int(p.box, ChoiceboxEx::CheckState), step.checked);
    EXPECT_EQ(Int(p.ringtoneButton, ButtonEx::ElementDisabled), step.checked ? 0 : 1);
    EXPECT_EQ(IniBytes(), Ini(key + "=" + step.stored));
  }
  // Off, the ringtone button does not answer the mouse.
  DispatchWaitingMessages();
  Click(p.ringtoneButton);
  // A count of 0 means the disabled button's click never opened the dialog.
  EXPECT_EQ(dialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothPrompts, SettingsPrompts,
    ::testing::Values(PromptBox{"WorkEnd", 选择框EX工作结束时提示, 按钮EX工作结束铃音, "工作结束提示"},
                      PromptBox{"RestEnd", 选择框EX休息结束时提示, 按钮EX休息结束铃音, "休息结束提示"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// One cycle state and whether checking the tray option there hides the window.
struct TrayCase {
  const char* name;
  CycleState state;
  bool hidden;
};

void PrintTo(const TrayCase& c, std::ostream* os) { *os << c.name; }

class SettingsTrayOption : public SettingsFixture, public ::testing::WithParamInterface<TrayCase> {};

// Checking the option stores 真 in every state. Only in Working does the window also hide at once
// and show one tray balloon.
TEST_P(SettingsTrayOption, CheckedWhileWorkingHidesAtOnceOtherwiseOnlyStores) {
  const TrayCase& c = GetParam();
  Start();
  currentCycleState = c.state;
  Click(选择框EX开始工作时缩到托盘);
  EXPECT_EQ(IniBytes(), Ini("开始工作时缩到托盘=真"));
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Visible), c.hidden ? 0 : 1);
  EXPECT_EQ(tray_->balloons.size(), c.hidden ? 1u : 0u);
  // Unchecking never hides.
  WriteControlProperty(MainWindowSelf, CommonProperty::Visible, true);
  Click(选择框EX开始工作时缩到托盘);
  EXPECT_EQ(IniBytes(), Ini("开始工作时缩到托盘=假"));
  EXPECT_EQ(Int(MainWindowSelf, CommonProperty::Visible), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryState, SettingsTrayOption,
                         ::testing::Values(TrayCase{"ReadyForWork", CycleState::ReadyForWork, false},
                                           TrayCase{"Working", CycleState::Working, true},
                                           TrayCase{"ReadyForRest", CycleState::ReadyForRest, false},
                                           TrayCase{"Resting", CycleState::Resting, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(SettingsBindings, ScreenOffOptionWhileRestingOnlyStores) {
  Start();
  std::vector<LPARAM> requests;
  monitorRequests = &requests;
  // The recorder is installed on the native main window before the clicks, so any monitor power
  // request they post is seen.
  procedureBelow = SetWindowLongA(NativeHandleOf(MainWindow), GWL_WNDPROC, RecordMonitorPower);
  currentCycleState = CycleState::Resting;
  Click(选择框EX开始休息时自动关屏);
  EXPECT_EQ(IniBytes(), Ini("开始休息时自动关屏=真"));
  Click(选择框EX开始休息时自动关屏);
  EXPECT_EQ(IniBytes(), Ini("开始休息时自动关屏=假"));
  // Messages are dispatched first, so a posted request would have reached the recorder before the
  // check.
  DispatchWaitingMessages();
  EXPECT_TRUE(requests.empty());
  // The original procedure and the global pointer are restored, so later tests record nothing.
  SetWindowLongA(NativeHandleOf(MainWindow), GWL_WNDPROC, procedureBelow);
  monitorRequests = nullptr;
}

// Each click of the skip-intro box stores its new state as 真 or 假.
TEST_F(SettingsBindings, SkipIntroBoxStoresItsState) {
  Start();
  Click(选择框EX不再提示);
  EXPECT_EQ(IniBytes(), Ini("软件主旨不再提示=真"));
  Click(选择框EX不再提示);
  EXPECT_EQ(IniBytes(), Ini("软件主旨不再提示=假"));
}

struct RingtoneButton {
  const char* name;
  ControlRef button;
  const char* key;
  // The exact title the ringtone dialog must show, as UTF-16.
  const char16_t* title;
};

void PrintTo(const RingtoneButton& c, std::ostream* os) { *os << c.name; }

const RingtoneButton kRingtoneButtons[] = {
    {"WorkEnd", 按钮EX工作结束铃音, "工作结束铃音", u"选择一首工作结束时提示的铃音（右击 铃音 按钮可恢复默认铃音）："},
    {"RestEnd", 按钮EX休息结束铃音, "休息结束铃音", u"选择一首休息结束时提示的铃音（右击 铃音 按钮可恢复默认铃音）："},
};

// Records every dialog request in order, so tests can check what each click asked for.
class SettingsRingtone : public SettingsFixture, public ::testing::WithParamInterface<RingtoneButton> {
 protected:
  // Answers the dialog with answer (nothing: cancel), keeping what it was asked.
  void Answer(std::optional<QString> answer, std::function<void()> meanwhile = {}) {
    // The answer and the callback are captured by value, so the hook keeps them after Answer
    // returns. The callback runs while the dialog is "open", before the answer is returned.
    SetOpenFileDialogHook([this, answer, meanwhile](const OpenFileDialogRequest& request) {
      requests_.push_back(request);
      if (meanwhile) meanwhile();
      return answer;
    });
  }
  std::vector<OpenFileDialogRequest> requests_;
};

TEST_P(SettingsRingtone, AChosenFileIsStoredAndOpensItsFolderNextTime) {
  const RingtoneButton& r = GetParam();
  Start();
  const std::filesystem::path songs = folder_ / u8"铃音";
  std::filesystem::create_directories(songs);
  const QString chosen = QString::fromStdString(songs.string()) + Q(u"/早晨.mp3");
  // The narrow literal of the same path, which both the button's Tag and the stored key must equal
  // byte for byte.
  const std::string chosenGbk = folder_.string() + "/铃音/早晨.mp3";
  const std::filesystem::path before = std::filesystem::current_path();
  Answer(chosen);
  Click(r.button);
  ASSERT_EQ(requests_.size(), 1u);
  const OpenFileDialogRequest& first = requests_[0];
  // The dialog is owned by the main window and offers only the mp3 filter.
  EXPECT_EQ(first.owner, WidgetOf(MainWindowSelf));
  EXPECT_EQ(first.title, Q(r.title));
  EXPECT_EQ(first.nameFilters, QStringList{Q(u"*.mp3 (*.mp3)")});
  EXPECT_EQ(first.directory.toStdString(), before.string());  // no file chosen before
  EXPECT_EQ(Text(r.button, CommonProperty::Tag), chosenGbk);
  // The caption stays 铃音.. after a choice; only the Tag and the file change.
  EXPECT_EQ(Text(r.button, ButtonEx::Caption), "铃音..");
  EXPECT_EQ(IniBytes(), Ini(std::string(r.key) + "=" + chosenGbk));
  EXPECT_EQ(std::filesystem::current_path(), before);

  Answer(std::nullopt);
  Click(r.button);
  ASSERT_EQ(requests_.size(), 2u);
  // The next dialog starts in the folder of the file chosen before, even though this one is
  // cancelled.
  EXPECT_EQ(requests_[1].directory.toStdString(), songs.string());
}

TEST_P(SettingsRingtone, AFileInAFolderGbkCannotHoldIsStoredAndOpensItsFolderNextTime) {
  const RingtoneButton& r = GetParam();
  Start();
  // The folder and file names use characters outside GBK, per the test's name. The chosen path
  // must still be stored and its folder reopened.
  const std::filesystem::path songs = folder_ / reinterpret_cast<const char*>(u8"jörg 한글");
  std::filesystem::create_directories(songs);
  Answer(QString::fromStdString(songs.string()) + Q(u"/Straße \U0001F600.mp3"));
  Click(r.button);
  const std::string chosen = folder_.string() + "/jörg 한글/Straße 😀.mp3";  // GB18030 literal
  EXPECT_EQ(Text(r.button, CommonProperty::Tag), chosen);
  EXPECT_EQ(IniBytes(), Ini(std::string(r.key) + "=" + chosen));
  Answer(std::nullopt);
  Click(r.button);
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[1].directory.toStdString(), songs.string());
}

// A cancel keeps the stored path, Tag and caption. The callback moves the current directory during
// the dialog, and the test expects it to be restored afterwards.
TEST_P(SettingsRingtone, ACancelledDialogChangesNothingAndTheCurrentDirectoryComesBack) {
  const RingtoneButton& r = GetParam();
  Start(Ini(std::string(r.key) + "=/music/a.mp3"));
  const std::filesystem::path before = std::filesystem::current_path();
  // The dialog moves the current directory while the user looks around.
  Answer(std::nullopt, [this] { std::filesystem::current_path(folder_); });
  Click(r.button);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(Text(r.button, CommonProperty::Tag), "/music/a.mp3");
  EXPECT_EQ(Text(r.button, ButtonEx::Caption), "铃音..");
  EXPECT_EQ(IniBytes(), Ini(std::string(r.key) + "=/music/a.mp3"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_P(SettingsRingtone, ARightClickShowsTheDefaultForASecondAndLeavesAnEmptyValue) {
  const RingtoneButton& r = GetParam();
  Start(Ini(std::string(r.key) + "=/music/a.mp3"));
  ASSERT_EQ(Text(r.button, CommonProperty::Tag), "/music/a.mp3");
  std::vector<std::string> captions;
  // Records the caption at every UI pause during the right-click wait.
  WatchUiPauses([&](std::int32_t) { captions.push_back(Text(r.button, ButtonEx::Caption)); });
  const std::int32_t pausedBefore = UiPausedMs();
  Click(r.button, Qt::RightButton);
  // The watcher is cleared, so later pauses are not recorded.
  WatchUiPauses({});
  EXPECT_EQ(UiPausedMs() - pausedBefore, 1000);
  // 100 pauses totalling 1000 ms, each seeing 默认. After the wait the caption returns to 铃音.., and
  // the Tag and the stored value are empty.
  EXPECT_EQ(captions, std::vector<std::string>(100, "默认"));
  EXPECT_EQ(Text(r.button, ButtonEx::Caption), "铃音..");
  EXPECT_EQ(Text(r.button, CommonProperty::Tag), "");
  EXPECT_EQ(IniBytes(), Ini(std::string(r.key) + "="));
}

TEST_P(SettingsRingtone, ASecondRightClickDuringTheWaitEndsWithTheDesignCaptionToo) {
  const RingtoneButton& r = GetParam();
  Start();
  int pauses = 0;
  WatchUiPauses([&](std::int32_t) {
    // A second right-click at the 50th pause starts its own wait inside the first. The total comes
    // to 2000 ms, and the caption still ends on the design caption.
    if (++pauses == 50) Click(r.button, Qt::RightButton);
  });
  const std::int32_t pausedBefore = UiPausedMs();
  Click(r.button, Qt::RightButton);
  WatchUiPauses({});
  EXPECT_EQ(UiPausedMs() - pausedBefore, 2000);
  EXPECT_EQ(Text(r.button, ButtonEx::Caption), "铃音..");
  EXPECT_EQ(IniBytes(), Ini(std::string(r.key) + "="));
}

// Ending from the tray while the dialog is open: the window goes, the dialog
// with it, and the file the user might still pick is not stored.
TEST_P(SettingsRingtone, AWindowUnloadedWhileTheDialogIsOpenStoresNothing) {
  const RingtoneButton& r = GetParam();
  Start(Ini(std::string(r.key) + "=/music/a.mp3"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(folder_ / "songs");
  // The callback unloads the window and dispatches messages until it is gone, then a file is
  // returned. The stored value must stay /music/a.mp3 and the current directory must come back.
  Answer(QString::fromStdString((folder_ / "songs" / "b.mp3").string()), [] {
    UnloadWindow(MainWindow);
    WaitUntil([] { return !IsWindowLoaded(MainWindow); }, WhileWaiting::Dispatch);
  });
  Click(r.button);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_FALSE(IsWindowLoaded(MainWindow));
  EXPECT_EQ(IniBytes(), Ini(std::string(r.key) + "=/music/a.mp3"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

INSTANTIATE_TEST_SUITE_P(BothButtons, SettingsRingtone, ::testing::ValuesIn(kRingtoneButtons),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class SettingsChooseOpenFile : public SettingsFixture {
 protected:
  // Creates the songs folder and makes folder_ the current directory.
  void SetUp() override {
    SettingsFixture::SetUp();
    saved_ = std::filesystem::current_path();
    std::filesystem::create_directories(folder_ / "songs");
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The saved directory is restored before the base tear-down, so later tests start where they
    // did.
    std::filesystem::current_path(saved_);
    SettingsFixture::TearDown();
  }
  std::filesystem::path saved_;
};

TEST_F(SettingsChooseOpenFile, LeftOutArgumentsTakeTheirDefaults) {
  OpenFileDialogRequest asked;
  SetOpenFileDialogHook([&](const OpenFileDialogRequest& request) {
    asked = request;
    return std::optional<QString>();
  });
  // Only the owner is given, so every default applies. A cancelled dialog returns an empty string.
  EXPECT_EQ(ChooseOpenFile(nullptr), "");
  EXPECT_EQ(asked.title, Q(u"打开文件"));
  EXPECT_EQ(asked.nameFilters, QStringList{Q(u"所有文件(*.*) (*)")});
  EXPECT_EQ(asked.selectedFilter, 0);
  EXPECT_EQ(asked.directory.toStdString(), folder_.string());

  EXPECT_EQ(ChooseOpenFile(nullptr, (folder_ / "songs").string(), "t", "音乐|*.mp3;*.wav|全部|*"), "");
  EXPECT_EQ(asked.title, Q(u"t"));
  // The pipe-separated filter becomes Qt name filters, with semicolons turned into spaces:
  // "音乐|*.mp3;*.wav" becomes "音乐 (*.mp3 *.wav)".
  EXPECT_EQ(asked.nameFilters, (QStringList{Q(u"音乐 (*.mp3 *.wav)"), Q(u"全部 (*)")}));
  EXPECT_EQ(asked.directory.toStdString(), (folder_ / "songs").string());
}

struct CurrentDirectoryCase {
  const char* name;
  bool tooLong;  // else a file that exists is chosen
  // Whether the current directory should stay where the dialog leaves it.
  bool keep;
};

class SettingsChooseOpenFileDirectory : public SettingsChooseOpenFile,
                                        public ::testing::WithParamInterface<CurrentDirectoryCase> {};

TEST_P(SettingsChooseOpenFileDirectory, TheCurrentDirectoryIsPutBackUnlessAskedToKeepIt) {
  const CurrentDirectoryCase& c = GetParam();
  const std::string chosen = (folder_ / "songs" / "a.mp3").string();
  // The total length is folder_ + "/" + (512 - size - 1) x's = 512 characters. For example, a
  // 20-character folder_ gets 491 x's. That answer must yield an empty result.
  const std::string tooLong = folder_.string() + "/" + std::string(512 - folder_.string().size() - 1, 'x');
  const std::string answer = c.tooLong ? tooLong : chosen;
  const std::string result = c.tooLong ? "" : chosen;
  // With keep, the current directory stays at the chosen file's folder, songs. Otherwise it
  // returns to folder_, and it also returns there for the too-long answer.
  const std::filesystem::path current = c.keep ? folder_ / "songs" : folder_;
  std::filesystem::current_path(folder_);
  SetOpenFileDialogHook(
      [&](const OpenFileDialogRequest&) { return std::optional<QString>(QString::fromStdString(answer)); });
  // std::nullopt leaves the start folder to the default, which is the current directory.
  EXPECT_EQ(ChooseOpenFile(nullptr, std::nullopt, "t", "*.mp3|*.mp3", c.keep), result) << answer;
  EXPECT_EQ(std::filesystem::current_path(), current) << answer;
}

// A chosen file with the directory put back, a chosen file with the directory kept, and a too-long
// answer with the directory put back.
INSTANTIATE_TEST_SUITE_P(Answers, SettingsChooseOpenFileDirectory,
                         ::testing::Values(CurrentDirectoryCase{"PutBack", false, false},
                                           CurrentDirectoryCase{"Kept", false, true},
                                           CurrentDirectoryCase{"TooLongPutBack", true, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
