// A tick repaints only the part of the window that changed (the caption's
// changed characters, the bar's end); what reaches the screen must still be
// the very pixels a whole paint gives.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/runtime/windows/control_kind.h"
#include "tests/window/main_window_fixture.h"
#include "tests/window/shown_pixels.h"
#include "window/duration_text.h"
#include "window/main_window.h"

namespace {

void ExpectShownAsPaintedWhole(QWidget* window, const std::string& step) {
  QPoint first(-1, -1);
  EXPECT_EQ(PixelsUnlikeAWholePaint(window, first), 0) << step << ": first at " << first.x() << "," << first.y();
}

struct TickCase {
  const char* name;
  const char* skin;        // the colour scheme's background: its title band is the accent
  std::int32_t panelOpen;  // the settings panel shown: a shorter run button
};
void PrintTo(const TickCase& tick, std::ostream* out) { *out << tick.name; }

class TickRepaintTest : public ::testing::TestWithParam<TickCase> {
 protected:
  // The grown window in the case's scheme and layout, shown, with the run
  // button's picture of a running phase.
  QWidget* ShowWindow() {
    LoadMainWindowForTest();
    WriteControlProperty(MainWindowSelf, CommonProperty::Height, 507);
    WriteControlProperty(图片按钮EX1, ImagebuttonEx::Pressed, GetParam().panelOpen);
    LayoutForSettingsPanel();
    WriteControlProperty(窗口EX1, WindowEx::SkinPicture, BuiltInData(GetParam().skin));
    WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, BuiltInData("WorkingPicture.png"));
    QWidget* window = WidgetOf(MainWindowSelf)->window();
    window->show();
    Settle();
    return window;
  }
  static void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // What a tick of a work phase writes after `seconds`, as the cycle writes it.
  static void Tick(int seconds, std::int32_t maximum) {
    WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption,
                         std::string("当前处于工作状态\r\n已工作 ") + FormatDuration(seconds * 1000LL, true));
    WriteControlProperty(进度条EX1, ProgressbarEx::Maximum, maximum);
    WriteControlProperty(进度条EX1, ProgressbarEx::Value, seconds);
  }
};

TEST_P(TickRepaintTest, EachTickShowsThePixelsOfAWholePaint) {
  QWidget* window = ShowWindow();
  const struct {
    const char* caption;
    int seconds;
  } ticks[] = {
      {"当前处于工作状态\r\n已工作 1 秒", 1},
      {"当前处于工作状态\r\n已工作 2 秒", 2},     // one digit
      {"当前处于工作状态\r\n已工作 10 秒", 10},   // wider
      {"当前处于工作状态\r\n已工作 59 秒", 59},   // the bar's end moves
      {"当前处于工作状态\r\n已工作 1 分钟", 60},  // another unit
      {"当前处于工作状态\r\n已工作 1 分钟 1 秒", 61},
      {"当前处于休息状态\r\n已休息 1 秒", 1},  // both lines, the bar back
  };
  WriteControlProperty(进度条EX1, ProgressbarEx::Maximum, 52 * 60);
  for (const auto& tick : ticks) {
    WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, tick.caption);
    WriteControlProperty(进度条EX1, ProgressbarEx::Value, tick.seconds * 10);
    Settle();
    ExpectShownAsPaintedWhole(window, "after " + std::to_string(tick.seconds) + " s");
  }
  UnloadMainWindowForTest();
}

// A minute of ticks one after the other, from the phase's one-line caption
// on: every digit in turn, the caption widening at 10 s and changing unit at
// 60 s, the bar's end moving at every tick (a two-minute phase).
TEST_P(TickRepaintTest, SixtyTicksInARowShowThePixelsOfAWholePaint) {
  QWidget* window = ShowWindow();
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, "当前处于工作状态");
  Settle();
  ExpectShownAsPaintedWhole(window, "at the start");
  for (int seconds = 1; seconds <= 60; ++seconds) {
    Tick(seconds, 2 * 60);
    Settle();
    ExpectShownAsPaintedWhole(window, "after " + std::to_string(seconds) + " s");
  }
  UnloadMainWindowForTest();
}

// Hidden in the tray, ticks only change the model; shown again, the window
// shows the last of them as a whole paint would.
TEST_P(TickRepaintTest, TicksWhileHiddenShowTheLastOnesWhenShownAgain) {
  QWidget* window = ShowWindow();
  Tick(5, 2 * 60);
  Settle();
  window->hide();
  for (int seconds = 6; seconds <= 20; ++seconds) {
    Tick(seconds, 2 * 60);
    Settle();
  }
  window->show();
  Settle();
  EXPECT_EQ(ViewOf(超级按钮EX运行)->DisplayedText(), QStringLiteral("当前处于工作状态\n已工作 20 秒"));
  EXPECT_EQ(ViewOf(进度条EX1)->DisplayedText(), QStringLiteral("0.167"));
  ExpectShownAsPaintedWhole(window, "shown again");
  Tick(21, 2 * 60);
  Settle();
  ExpectShownAsPaintedWhole(window, "the next tick");
  UnloadMainWindowForTest();
}

// The skin is stretched anew for any part of the window that repaints alone
// (behind a control that changed): the same pixels as stretched whole.
TEST(SkinRepaintTest, AnyPartShowsThePixelsOfAWholePaint) {
  LoadMainWindowForTest();
  WriteControlProperty(MainWindowSelf, CommonProperty::Height, 507);
  QWidget* window = WidgetOf(MainWindowSelf)->window();
  window->show();
  for (const char* skin : {"LightBlueSkin.png", "BrightPurpleSkin.png"}) {
    WriteControlProperty(窗口EX1, WindowEx::SkinPicture, BuiltInData(skin));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    for (int y = 30; y < 500; y += 53)
      for (int x = 0; x < 720; x += 97) {
        const QRect part(x, y, 7 + x % 60, 3 + y % 110);  // up to more rows than one band
        WidgetOf(窗口EX1)->update(part);
        QCoreApplication::processEvents();
        ExpectShownAsPaintedWhole(window,
                                  std::string(skin) + " part at " + std::to_string(x) + "," + std::to_string(y));
      }
  }
  UnloadMainWindowForTest();
}

INSTANTIATE_TEST_SUITE_P(BothSchemesBothLayouts, TickRepaintTest,
                         ::testing::Values(TickCase{"LightBluePanelClosed", "LightBlueSkin.png", 0},
                                           TickCase{"LightBluePanelOpen", "LightBlueSkin.png", 1},
                                           TickCase{"BrightPurplePanelClosed", "BrightPurpleSkin.png", 0},
                                           TickCase{"BrightPurplePanelOpen", "BrightPurpleSkin.png", 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
