// The open-file call: what the dialog is asked to show, and what comes back.
#include "platform/shell/open_file_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/runtime/windows/window_runtime.h"
#include "tests/wait_until.h"

namespace {

namespace fs = std::filesystem;

// The working directory as text; a chosen file moves it, so the tests compare it after each call.
std::string CurrentDirectory() { return fs::current_path().string(); }

// UTF-16 literals are not touched by the GBK execution character set.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

class OpenFileDialogTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, named by process id and test name, holding songs/a.mp3 for the
  // initial-directory and real-dialog tests.
  void SetUp() override {
    saved_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("ofn-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "songs");
    std::ofstream(folder_ / "songs" / "a.mp3") << "x";
    // One byte more than nMaxFile, so a zero always follows the 512 bytes the call may fill.
    fileBuffer_.assign(513, '\0');
    // Filled with spaces, so a title counts only if it brings its own terminator; otherwise the
    // spaces would show up in the read string.
    titleBuffer_.assign(512, ' ');
    titleBuffer_.push_back('\0');
    // The 76-byte size is the only one the call accepts; see
    // OnlyTheSeventySixByteRecordIsAccepted.
    ofn_.lStructSize = OPENFILENAME_SIZE_76;
    ofn_.lpstrFilter = "*.mp3\0*.mp3\0";  // the literal's own zero ends the list
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = fileBuffer_.data();
    ofn_.nMaxFile = 512;
    ofn_.lpstrFileTitle = titleBuffer_.data();
    ofn_.nMaxFileTitle = 512;
  }
  // The working directory is restored before the folder is removed, because a call may have moved
  // it into that folder.
  void TearDown() override {
    SetOpenFileDialogHook(nullptr);
    fs::current_path(saved_);
    fs::remove_all(folder_);
  }

  // Answers the dialog with answer (nothing: cancel) and keeps the request.
  bool Call(std::optional<QString> answer) {
    // Keeps the last request and counts calls. calls_ stays 0 when GetOpenFileNameA refuses before
    // asking the dialog.
    SetOpenFileDialogHook([this, answer](const OpenFileDialogRequest& request) {
      request_ = request;
      ++calls_;
      return answer;
    });
    return GetOpenFileNameA(&ofn_);
  }

  fs::path saved_, folder_;
  std::vector<char> fileBuffer_, titleBuffer_;
  OpenFileNameA ofn_;
  OpenFileDialogRequest request_;
  int calls_ = 0;
};

// index is nFilterIndex as given; selected is the zero-based filter the request should preselect.
struct FilterCase {
  const char* name;
  const char* filter;  // with its inner zeros; the literal adds the last one
  std::size_t size;
  std::uint32_t index;
  QStringList expected;
  int selected;
};
const char mp3Filter[] = "*.mp3\0*.mp3\0";
const char allFilter[] = "所有文件(*.*)\0*.*\0";
const char twoFilters[] = "Music\0*.mp3; *.WAV\0Any\0*\0";
// Trace: "*.mp3; *.WAV" becomes "*.mp3 *.WAV", and "*.*" becomes "*". Index 2 selects entry 1,
// index 0 falls back to entry 0, and a null filter gives no filters.
const FilterCase filterCases[] = {
    {"Mp3", mp3Filter, sizeof mp3Filter, 1, {Q(u"*.mp3 (*.mp3)")}, 0},
    {"AllFiles", allFilter, sizeof allFilter, 1, {Q(u"所有文件(*.*) (*)")}, 0},
    {"TwoSecondChosen", twoFilters, sizeof twoFilters, 2, {Q(u"Music (*.mp3 *.WAV)"), Q(u"Any (*)")}, 1},
    {"TwoIndexZero", twoFilters, sizeof twoFilters, 0, {Q(u"Music (*.mp3 *.WAV)"), Q(u"Any (*)")}, 0},
    {"None", nullptr, 0, 1, {}, 0},
};

class OpenFileDialogFilter : public OpenFileDialogTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(OpenFileDialogFilter, FilterBytesBecomeQtNameFilters) {
  const FilterCase& c = GetParam();
  ofn_.lpstrFilter = c.filter;
  ofn_.nFilterIndex = c.index;
  Call(std::nullopt);
  EXPECT_EQ(request_.nameFilters, c.expected) << (c.filter ? c.filter : "null");
  EXPECT_EQ(request_.selectedFilter, c.selected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFileDialogFilter, ::testing::ValuesIn(filterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& c) { return c.param.name; });

// The title bytes are GBK in this program and must arrive as the same characters in the request.
TEST_F(OpenFileDialogTest, TitleIsShownFromGbk) {
  ofn_.lpstrTitle = "选择一首铃音（右击 铃音 按钮）：";
  Call(std::nullopt);
  EXPECT_EQ(request_.title, Q(u"选择一首铃音（右击 铃音 按钮）："));
}

struct InitialCase {
  const char* name;
  const char* initial;   // under the test's folder; "": an empty path; null: none
  const char* expected;  // under the test's folder
};
// A file that exists, or a missing file in an existing folder, opens that folder. A missing
// folder, an empty path or no path at all opens the current directory; in this test that is the
// folder itself, so the expected suffix is "".
const InitialCase initialCases[] = {
    {"Folder", "/songs", "/songs"},
    {"FileInAFolder", "/songs/a.mp3", "/songs"},
    {"MissingFileInAFolder", "/songs/gone.mp3", "/songs"},
    {"MissingFolder", "/nowhere/gone.mp3", ""},
    {"Empty", "", ""},
    {"None", nullptr, ""},
};

class OpenFileDialogInitial : public OpenFileDialogTest, public ::testing::WithParamInterface<InitialCase> {};

TEST_P(OpenFileDialogInitial, InitialDirectoryOpensAFolderOrTheFolderOfAFile) {
  const InitialCase& c = GetParam();
  // Makes the fallback directory the test's folder, so the empty expectations resolve to folder_.
  fs::current_path(folder_);
  std::optional<std::string> initial;
  // null leaves no initial directory, "" passes an empty string, and anything else is prefixed
  // with the folder.
  if (c.initial) initial = *c.initial ? folder_.string() + c.initial : std::string();
  const std::string expected = folder_.string() + c.expected;
  ofn_.lpstrInitialDir = initial ? initial->c_str() : nullptr;
  Call(std::nullopt);
  EXPECT_EQ(request_.directory.toStdString(), expected) << initial.value_or("null");
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFileDialogInitial, ::testing::ValuesIn(initialCases),
                         [](const ::testing::TestParamInfo<InitialCase>& c) { return c.param.name; });

TEST_F(OpenFileDialogTest, ChosenPathComesBackAsGbkAndItsFolderBecomesCurrent) {
  // The folder is created so it can become the current directory once the file is chosen.
  fs::create_directories(folder_ / u8"铃音");
  const QString chosen = QString::fromStdString(folder_.string()) + Q(u"/铃音/早晨.mp3");
  ASSERT_TRUE(Call(chosen));
  const std::string expected = folder_.string() + "/铃音/早晨.mp3";  // GBK literal
  EXPECT_EQ(std::string(fileBuffer_.data()), expected);
  EXPECT_EQ(std::string(titleBuffer_.data()), "早晨.mp3");
  // nFileOffset is where the name starts: the path's length minus the bytes of the GBK name.
  EXPECT_EQ(ofn_.nFileOffset, expected.size() - std::strlen("早晨.mp3"));
  // nFileExtension points just past the dot, at the three-byte "mp3".
  EXPECT_EQ(ofn_.nFileExtension, expected.size() - 3);
  EXPECT_EQ(CurrentDirectory(), (folder_ / u8"铃音").string());
}

// Any name the file system holds comes back, in GB18030 where GBK lacks a
// character, and names the file again through the runtime's conversion.
struct ForeignNameCase {
  const char* id;
  const char16_t* name;
  const char* expected;  // the program's bytes (GB18030 literals)
};
const ForeignNameCase foreignNameCases[] = {
    {"GermanAndKorean", u"jörg 한글/Straße.mp3", "jörg 한글/Straße.mp3"},
    {"SpanishAndEmoji", u"mañana/\U0001F600.mp3", "mañana/\U0001F600.mp3"},
    {"CombiningAccent", u"e\u0301.mp3", "e\u0301.mp3"},
    {"Chinese", u"中文/铃音.mp3", "中文/铃音.mp3"},
};

class OpenFileDialogForeignName : public OpenFileDialogTest, public ::testing::WithParamInterface<ForeignNameCase> {};

TEST_P(OpenFileDialogForeignName, ChosenPathGbkCannotHoldComesBackAsGb18030) {
  const ForeignNameCase& c = GetParam();
  std::fill(fileBuffer_.begin(), fileBuffer_.end(), '\0');
  const QString chosen = QString::fromStdString(folder_.string()) + u'/' + Q(c.name);
  // Creates the chosen file's folder so the call can make it the current directory.
  QDir().mkpath(QFileInfo(chosen).absolutePath());
  ASSERT_TRUE(Call(chosen)) << c.expected;
  const std::string path = folder_.string() + "/" + c.expected;
  EXPECT_EQ(std::string(fileBuffer_.data()), path);
  // Converting the returned program bytes must give back the file system's own name, so the path
  // opens the same file.
  EXPECT_EQ(NativeFileName(path), chosen.toStdString());
  const std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_EQ(std::string(titleBuffer_.data()), name);
  EXPECT_EQ(ofn_.nFileOffset, path.size() - name.size());
  EXPECT_EQ(ofn_.nFileExtension, path.size() - 3);
  EXPECT_EQ(CurrentDirectory(), QFileInfo(chosen).absolutePath().toStdString());
  // The stored path opens its folder the next time.
  ofn_.lpstrInitialDir = path.c_str();
  Call(std::nullopt);
  EXPECT_EQ(request_.directory, QFileInfo(chosen).absolutePath());
  ofn_.lpstrInitialDir = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFileDialogForeignName, ::testing::ValuesIn(foreignNameCases),
                         [](const ::testing::TestParamInfo<ForeignNameCase>& c) { return c.param.id; });

enum class Answer { Cancelled, TooLong, Fits };

class OpenFileDialogAnswer : public OpenFileDialogTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(OpenFileDialogAnswer, NoPathWhenCancelledOrTooLong) {
  fs::current_path(folder_);
  const std::string base = folder_.string() + "/";
  // 511 bytes fit the 512-byte buffer with their zero; 512 do not.
  const std::string fits = base + std::string(511 - base.size(), 'f');
  const std::string tooLong = base + std::string(512 - base.size(), 'f');
  std::optional<QString> answer;
  if (GetParam() == Answer::TooLong) answer = QString::fromStdString(tooLong);
  if (GetParam() == Answer::Fits) answer = QString::fromStdString(fits);
  const bool chosen = GetParam() == Answer::Fits;
  std::fill(fileBuffer_.begin(), fileBuffer_.end(), '\0');
  // The call starts inside songs, so a successful answer shows up as a move back to the folder,
  // and a failed one leaves the directory in songs.
  fs::current_path(folder_ / "songs");
  EXPECT_EQ(Call(answer), chosen);
  if (chosen) {
    EXPECT_EQ(std::string(fileBuffer_.data()), fits);
    EXPECT_EQ(CurrentDirectory(), folder_.string());
  } else {
    // When cancelled or too long, the buffer stays empty and the current directory does not
    // change.
    EXPECT_EQ(fileBuffer_[0], '\0');
    EXPECT_EQ(CurrentDirectory(), (folder_ / "songs").string());
  }
}

std::string AnswerName(const ::testing::TestParamInfo<Answer>& info) {
  switch (info.param) {
    case Answer::Cancelled:
      return "Cancelled";
    case Answer::TooLong:
      return "TooLong";
    case Answer::Fits:
      return "Fits";
  }
  // Reached only for a value outside the three enumerators.
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenFileDialogAnswer,
                         ::testing::Values(Answer::Cancelled, Answer::TooLong, Answer::Fits), AnswerName);

// An 88-byte record is refused before the hook runs, so calls_ stays 0.
TEST_F(OpenFileDialogTest, OnlyTheSeventySixByteRecordIsAccepted) {
  ofn_.lStructSize = 88;
  EXPECT_FALSE(Call(Q(u"/tmp/a.mp3")));
  EXPECT_EQ(calls_, 0);
}

TEST_F(OpenFileDialogTest, RealDialogIsModalToItsOwnerAndReturnsTheChoice) {
  EnsureUiApplication();
  // An id of its own: the shared test window (901) may be loaded by the next
  // test while this one is still being destroyed.
  ASSERT_TRUE(LoadWindowDescriptions("window 941 DialogOwner caption=\"Owner\" pos=10,10,200,100\n"));
  ASSERT_TRUE(InstantiateWindow(941));
  QWidget* ownerWidget = WidgetOf(ControlRef{941, 0});
  ASSERT_NE(ownerWidget, nullptr);
  ofn_.hwndOwner = NativeHandleOf(941);
  const std::string songs = (folder_ / "songs").string();
  ofn_.lpstrInitialDir = songs.c_str();
  ofn_.lpstrTitle = "选择铃音";
  QFileDialog* shown = nullptr;
  QWidget* shownParent = nullptr;
  Qt::WindowModality shownModality = Qt::NonModal;
  QStringList shownFilters;
  QString shownDirectory, shownTitle;
  // GetOpenFileNameA blocks inside the dialog's own event loop. This zero-delay timer therefore
  // runs while the dialog is modal, records what it shows, picks a.mp3 and accepts.
  QTimer::singleShot(0, [&] {
    shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!shown) return;
    shownParent = shown->parentWidget();
    shownModality = shown->windowModality();
    shownFilters = shown->nameFilters();
    shownDirectory = shown->directory().absolutePath();
    shownTitle = shown->windowTitle();
    shown->selectFile(QString::fromStdString(songs + "/a.mp3"));
    static_cast<QDialog*>(shown)->accept();
  });
  const bool chosen = GetOpenFileNameA(&ofn_);
  UnloadWindow(941);
  DispatchWaitingMessages();  // gone before the next test loads a window
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(shownParent, ownerWidget);
  EXPECT_EQ(shownModality, Qt::WindowModal);
  EXPECT_EQ(shownTitle, Q(u"选择铃音"));
  EXPECT_EQ(shownFilters, QStringList{Q(u"*.mp3 (*.mp3)")});
  EXPECT_EQ(shownDirectory.toStdString(), songs);
  EXPECT_EQ(std::string(fileBuffer_.data()), songs + "/a.mp3");
}

// The owner destroyed while the dialog is open, shown or hidden (the tray
// hides the program's window): the dialog closes unanswered, nothing comes
// back and the current directory stays.
TEST_F(OpenFileDialogTest, RealDialogClosesWithItsOwner) {
  // Runs twice, with the owner shown and then hidden, against the same window id 942.
  EnsureUiApplication();
  ASSERT_TRUE(LoadWindowDescriptions("window 942 DialogOwner caption=\"Owner\" pos=10,10,200,100\n"));
  fs::current_path(folder_);
  // Finds a file dialog that is still open; one that is hidden does not count.
  const auto openDialog = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && !dialog->isHidden()) return dialog;
    return static_cast<QFileDialog*>(nullptr);
  };
  for (const bool ownerShown : {true, false}) {
    ASSERT_TRUE(InstantiateWindow(942));
    if (!ownerShown) {
      // The owner is hidden through its Visible property, and messages are dispatched so the
      // widget is really hidden before the dialog opens.
      WriteControlProperty(ControlRef{942, 0}, CommonProperty::Visible, false);
      DispatchWaitingMessages();
      ASSERT_FALSE(WidgetOf(ControlRef{942, 0})->isVisible());
    }
    ofn_.hwndOwner = NativeHandleOf(942);
    bool openWhenUnloaded = false;
    // Runs inside the dialog's loop: notes that the dialog is open, then unloads its owner.
    QTimer::singleShot(0, [&] {
      openWhenUnloaded = openDialog() != nullptr;
      UnloadWindow(942);
    });
    // Should the dialog stay open (shown, or hidden with its owner), it is
    // closed after a while, so the test fails rather than hangs.
    bool closedByTest = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (QFileDialog* dialog = openDialog()) {
        dialog->reject();
        closedByTest = true;
      }
    });
    guard.start(5000);
    std::fill(fileBuffer_.begin(), fileBuffer_.end(), '\0');
    EXPECT_FALSE(GetOpenFileNameA(&ofn_)) << ownerShown;
    guard.stop();
    // Waits for the unload to finish so the next pass can instantiate window 942 again.
    WaitUntil([] { return !IsWindowLoaded(942); }, WhileWaiting::Dispatch);
    EXPECT_TRUE(openWhenUnloaded) << ownerShown;
    // The dialog must close because its owner went, not because the guard rejected it.
    EXPECT_FALSE(closedByTest) << "the dialog outlived its owner; owner shown: " << ownerShown;
    EXPECT_EQ(openDialog(), nullptr) << ownerShown;
    EXPECT_EQ(fileBuffer_[0], '\0') << ownerShown;
    EXPECT_EQ(CurrentDirectory(), folder_.string()) << ownerShown;
  }
}

// The same through the answer seam: a path picked after the owner went is
// not returned.
TEST_F(OpenFileDialogTest, NoPathOnceTheOwnerIsGone) {
  EnsureUiApplication();
  ASSERT_TRUE(LoadWindowDescriptions("window 943 DialogOwner caption=\"Owner\" pos=10,10,200,100\n"));
  ASSERT_TRUE(InstantiateWindow(943));
  ofn_.hwndOwner = NativeHandleOf(943);
  fs::current_path(folder_);
  // The hook stands in for a dialog on which the user picks a file after the owner is gone: it
  // unloads the owner, waits until it is gone, then answers with a real path.
  SetOpenFileDialogHook([this](const OpenFileDialogRequest&) {
    UnloadWindow(943);
    WaitUntil([] { return !IsWindowLoaded(943); }, WhileWaiting::Dispatch);
    return std::optional<QString>(QString::fromStdString((folder_ / "songs" / "a.mp3").string()));
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(fileBuffer_[0], '\0');
  EXPECT_EQ(CurrentDirectory(), folder_.string());
}

}  // namespace
