// The tray icon while a real skinned box is open (no answering hook): the box
// holds the program's window but not the icon, whose messages keep arriving.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/shell/notify_icon.h"
#include "tests/platform/fake_tray_host.h"
#include "tests/window/main_window_fixture.h"
#include "tests/window/tray_test_support.h"
#include "window/globals.h"
#include "window/tray.h"

namespace {

// Notes whether Qt holds a window back from input because of a modal box.
class BlockWatch : public QObject {
 public:
  explicit BlockWatch(QWidget* window) { window->installEventFilter(this); }
  bool blocked = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) blocked = true;
    if (event->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

std::vector<QDialog*> OpenBoxes() {
  std::vector<QDialog*> open;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QDialog*>(top); box && box->isVisible()) open.push_back(box);
  return open;
}

bool Visible() { return ReadControlProperty(MainWindowSelf, CommonProperty::Visible).AsBool(); }
QWidget* MainWidget() { return WidgetOf(MainWindowSelf); }

class TrayBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMainWindowForTest();
    window = NativeHandleOf(MainWindow);
    tray = InstallFakeTray();
    trayData = new TrayIconData{};
    trayData->szTip.assign(128, 0);
    trayData->szInfo.assign(256, 0);
    trayData->szInfoTitle.assign(64, 0);
    currentCycleState = CycleState::ReadyForWork;
    InstallTrayIcon(MainWindow, std::nullopt, std::string("Korvinta"), OnTrayIconNotifyEntry);
    // Should a box never close, the test fails instead of waiting for ever.
    QTimer::singleShot(20'000, &context, [] {
      ADD_FAILURE() << "a box was still open after 20 s";
      for (QDialog* box : OpenBoxes()) box->done(-1);
    });
  }
  void TearDown() override {
    EndTrayTest();
  }

  // The icon's mouse input as the notification area reports it, and what
  // the window shows of it.
  void Mouse(UINT message) {
    ReportTrayMouse({window, 1}, message);
    DispatchWaitingMessages();
  }
  // Runs step in the loop of the box that opens next.
  void InNextBox(std::function<void()> step) { QTimer::singleShot(0, &context, std::move(step)); }

  HWND window = nullptr;
  std::shared_ptr<FakeTray> tray;
  QObject context;  // pending steps die with the test
};

TEST_F(TrayBoxTest, IconAnswersWhileTheExitBoxHoldsTheWindow) {
  QWidget iconWidget;  // an XEmbed tray's icon: a window of its own
  iconWidget.show();
  BlockWatch mainWatch(MainWidget());
  BlockWatch iconWatch(&iconWidget);
  bool ran = false;
  int secondBoxes = 0;
  InNextBox([&] {
    ran = true;
    const std::vector<QDialog*> open = OpenBoxes();
    ASSERT_EQ(open.size(), 1u);
    QDialog* box = open[0];
    EXPECT_TRUE(mainWatch.blocked) << "the box holds the window";
    EXPECT_FALSE(iconWatch.blocked) << "the box holds the icon too";

    Mouse(WM_LBUTTONDOWN);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(MainWidget()->isVisible());
    EXPECT_TRUE(box->isVisible()) << "hiding the window closed the box";
    Mouse(WM_LBUTTONDOWN);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(MainWidget()->isVisible());
    EXPECT_TRUE(box->isVisible()) << "showing the window closed the box";
    EXPECT_TRUE(mainWatch.blocked) << "shown again, the window is free";

    currentCycleState = CycleState::Working;
    WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, std::string("已工作 1分钟"));
    Mouse(WM_MOUSEMOVE);
    EXPECT_EQ(tray->shown.at({window, 1}).tip, "已工作 1分钟");

    // A second box would run this in its own loop; it closes it again.
    InNextBox([&, box] {
      for (QDialog* extra : OpenBoxes()) {
        if (extra == box) continue;
        ++secondBoxes;
        extra->done(0);
      }
    });
    Mouse(WM_RBUTTONDOWN);
    box->done(0);
  });
  Mouse(WM_RBUTTONDOWN);
  ASSERT_TRUE(ran) << "no box opened";
  EXPECT_EQ(secondBoxes, 0) << "a further right click opened another box";
  EXPECT_TRUE(OpenBoxes().empty());
  EXPECT_FALSE(mainWatch.blocked);
  EXPECT_TRUE(IsWindowLoaded(MainWindow));
  EXPECT_EQ(closingFlag.load(), 0);
}

// The box that asks to end a phase early, as the cycle opens it: the icon
// toggles the window under it, a right click asks over it, and "是的" there
// ends the program, closing the first box unanswered with the window.
TEST_F(TrayBoxTest, ExitBoxOverAnEarlyEndBoxEndsTheProgram) {
  BlockWatch mainWatch(MainWidget());
  std::unique_ptr<BlockWatch> earlyEndWatch;
  bool exitBoxRan = false;
  InNextBox([&] {
    const std::vector<QDialog*> open = OpenBoxes();
    ASSERT_EQ(open.size(), 1u);
    QDialog* earlyEnd = open[0];
    earlyEndWatch = std::make_unique<BlockWatch>(earlyEnd);
    Mouse(WM_LBUTTONDOWN);
    EXPECT_FALSE(Visible());
    Mouse(WM_LBUTTONDOWN);
    EXPECT_TRUE(Visible());

    InNextBox([&, earlyEnd] {
      exitBoxRan = true;
      const std::vector<QDialog*> both = OpenBoxes();
      ASSERT_EQ(both.size(), 2u);
      QDialog* exitBox = both[0] == earlyEnd ? both[1] : both[0];
      EXPECT_TRUE(earlyEndWatch->blocked) << "the exit box does not hold the box under it";
      EXPECT_TRUE(mainWatch.blocked);
      exitBox->done(1);  // "是的"
    });
    Mouse(WM_RBUTTONDOWN);
  });
  const std::int32_t answer = exui_gaojixinxikuangEX_qitamingling(
      "确定要提前结束工作状态吗？\r\n这将进入休息前准备状态！", BuiltInData("ConfirmBoxPicture.png"),
      BuiltInData("WindowIcon.ico"), "信息 :", BuiltInData("LightBlueBoxColour.png"), "是的", "不要");
  ASSERT_TRUE(exitBoxRan) << "no exit box over the early-end box";
  EXPECT_EQ(answer, 0) << "the early-end box was answered after its window went";
  EXPECT_FALSE(IsWindowLoaded(MainWindow));
  EXPECT_EQ(closingFlag.load(), 1);
  EXPECT_TRUE(tray->shown.empty());
}

}  // namespace
