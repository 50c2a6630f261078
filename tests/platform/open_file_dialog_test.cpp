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

std::string CurrentDirectory() { return fs::current_path().string(); }

// UTF-16 literals are not touched by the GBK execution character set.
QString Q(const char16_t* text) { return QString::fromUtf16(text); }

class OpenFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("ofn-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "songs");
    std::ofstream(folder_ / "songs" / "a.mp3") << "x";
    fileBuffer_.assign(513, '\0');
    titleBuffer_.assign(512, ' ');
    titleBuffer_.push_back('\0');
    ofn_.lStructSize = OPENFILENAME_SIZE_76;
    ofn_.lpstrFilter = "*.mp3\0*.mp3\0";  // the literal's own zero ends the list
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = fileBuffer_.data();
    ofn_.nMaxFile = 512;
    ofn_.lpstrFileTitle = titleBuffer_.data();
    ofn_.nMaxFileTitle = 512;
  }
  void TearDown() override {
    SetOpenFileDialogHook(nullptr);
    fs::current_path(saved_);
    fs::remove_all(folder_);
  }

  // Answers the dialog with answer (nothing: cancel) and keeps the request.
  bool Call(std::optional<QString> answer) {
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

TEST_F(OpenFileDialogTest, FilterBytesBecomeQtNameFilters) {
  struct Case {
    const char* filter;  // with its inner zeros; the literal adds the last one
    std::size_t size;
    std::uint32_t index;
    QStringList expected;
    int selected;
  };
  static const char mp3[] = "*.mp3\0*.mp3\0";
  static const char all[] = "所有文件(*.*)\0*.*\0";
  static const char two[] = "Music\0*.mp3; *.WAV\0Any\0*\0";
  const Case cases[] = {
      {mp3, sizeof mp3, 1, {Q(u"*.mp3 (*.mp3)")}, 0},
      {all, sizeof all, 1, {Q(u"所有文件(*.*) (*)")}, 0},
      {two, sizeof two, 2, {Q(u"Music (*.mp3 *.WAV)"), Q(u"Any (*)")}, 1},
      {two, sizeof two, 0, {Q(u"Music (*.mp3 *.WAV)"), Q(u"Any (*)")}, 0},
      {nullptr, 0, 1, {}, 0},
  };
  for (const Case& c : cases) {
    ofn_.lpstrFilter = c.filter;
    ofn_.nFilterIndex = c.index;
    Call(std::nullopt);
    EXPECT_EQ(request_.nameFilters, c.expected) << (c.filter ? c.filter : "null");
    EXPECT_EQ(request_.selectedFilter, c.selected);
  }
}

TEST_F(OpenFileDialogTest, TitleIsShownFromGbk) {
  ofn_.lpstrTitle = "选择一首铃音（右击 铃音 按钮）：";
  Call(std::nullopt);
  EXPECT_EQ(request_.title, Q(u"选择一首铃音（右击 铃音 按钮）："));
}

TEST_F(OpenFileDialogTest, InitialDirectoryOpensAFolderOrTheFolderOfAFile) {
  fs::current_path(folder_);
  const std::string songs = (folder_ / "songs").string();
  struct Case {
    std::optional<std::string> initial;
    std::string expected;
  };
  const Case cases[] = {
      {songs, songs},
      {songs + "/a.mp3", songs},
      {songs + "/gone.mp3", songs},
      {folder_.string() + "/nowhere/gone.mp3", folder_.string()},
      {std::string(), folder_.string()},
      {std::nullopt, folder_.string()},
  };
  for (const Case& c : cases) {
    ofn_.lpstrInitialDir = c.initial ? c.initial->c_str() : nullptr;
    Call(std::nullopt);
    EXPECT_EQ(request_.directory.toStdString(), c.expected) << c.initial.value_or("null");
  }
}

TEST_F(OpenFileDialogTest, ChosenPathComesBackAsGbkAndItsFolderBecomesCurrent) {
  fs::create_directories(folder_ / u8"铃音");
  const QString chosen = QString::fromStdString(folder_.string()) + Q(u"/铃音/早晨.mp3");
  ASSERT_TRUE(Call(chosen));
  const std::string expected = folder_.string() + "/铃音/早晨.mp3";  // GBK literal
  EXPECT_EQ(std::string(fileBuffer_.data()), expected);
  EXPECT_EQ(std::string(titleBuffer_.data()), "早晨.mp3");
  EXPECT_EQ(ofn_.nFileOffset, expected.size() - std::strlen("早晨.mp3"));
  EXPECT_EQ(ofn_.nFileExtension, expected.size() - 3);
  EXPECT_EQ(CurrentDirectory(), (folder_ / u8"铃音").string());
}

// Any name the file system holds comes back, in GB18030 where GBK lacks a
// character, and names the file again through the runtime's conversion.
TEST_F(OpenFileDialogTest, ChosenPathGbkCannotHoldComesBackAsGb18030) {
  struct Case {
    const char16_t* name;
    const char* expected;  // the program's bytes (GB18030 literals)
  } cases[] = {
      {u"jörg 한글/Straße.mp3", "jörg 한글/Straße.mp3"},
      {u"mañana/\U0001F600.mp3", "mañana/\U0001F600.mp3"},
      {u"e\u0301.mp3", "e\u0301.mp3"},
      {u"中文/铃音.mp3", "中文/铃音.mp3"},
  };
  for (const Case& c : cases) {
    std::fill(fileBuffer_.begin(), fileBuffer_.end(), '\0');
    const QString chosen = QString::fromStdString(folder_.string()) + u'/' + Q(c.name);
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    ASSERT_TRUE(Call(chosen)) << c.expected;
    const std::string path = folder_.string() + "/" + c.expected;
    EXPECT_EQ(std::string(fileBuffer_.data()), path);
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
}

TEST_F(OpenFileDialogTest, NoPathWhenCancelledOrTooLong) {
  fs::current_path(folder_);
  const std::string base = folder_.string() + "/";
  // 511 bytes fit the 512-byte buffer with their zero; 512 do not.
  const std::string fits = base + std::string(511 - base.size(), 'f');
  const std::string tooLong = base + std::string(512 - base.size(), 'f');
  struct Case {
    std::optional<QString> answer;
    bool chosen;
  };
  const Case cases[] = {
      {std::nullopt, false},
      {QString::fromStdString(tooLong), false},
      {QString::fromStdString(fits), true},
  };
  for (const Case& c : cases) {
    std::fill(fileBuffer_.begin(), fileBuffer_.end(), '\0');
    fs::current_path(folder_ / "songs");
    EXPECT_EQ(Call(c.answer), c.chosen);
    if (c.chosen) {
      EXPECT_EQ(std::string(fileBuffer_.data()), fits);
      EXPECT_EQ(CurrentDirectory(), folder_.string());
    } else {
      EXPECT_EQ(fileBuffer_[0], '\0');
      EXPECT_EQ(CurrentDirectory(), (folder_ / "songs").string());
    }
  }
}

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
  EnsureUiApplication();
  ASSERT_TRUE(LoadWindowDescriptions("window 942 DialogOwner caption=\"Owner\" pos=10,10,200,100\n"));
  fs::current_path(folder_);
  const auto openDialog = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && !dialog->isHidden()) return dialog;
    return static_cast<QFileDialog*>(nullptr);
  };
  for (const bool ownerShown : {true, false}) {
    ASSERT_TRUE(InstantiateWindow(942));
    if (!ownerShown) {
      WriteControlProperty(ControlRef{942, 0}, CommonProperty::Visible, false);
      DispatchWaitingMessages();
      ASSERT_FALSE(WidgetOf(ControlRef{942, 0})->isVisible());
    }
    ofn_.hwndOwner = NativeHandleOf(942);
    bool openWhenUnloaded = false;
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
    WaitUntil([] { return !IsWindowLoaded(942); }, WhileWaiting::Dispatch);
    EXPECT_TRUE(openWhenUnloaded) << ownerShown;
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
