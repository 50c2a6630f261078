// A tick repaints only the part of the window that changed (the caption's
// changed characters, the bar's end); what reaches the screen must still be
// the very pixels a whole paint gives.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/runtime/windows/control_kind.h"
#include "tests/window/main_window_fixture.h"
#include "tests/window/shown_pixels.h"
#include "window/main_window.h"

namespace {

void ExpectShownAsPaintedWhole(QWidget* window, const std::string& step) {
  QPoint first(-1, -1);
  EXPECT_EQ(PixelsUnlikeAWholePaint(window, first), 0) << step << ": first at " << first.x() << "," << first.y();
}

struct Layout {
  const char* name;
  std::int32_t panelOpen;  // the settings panel shown: a shorter run button
};
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class TickRepaintTest : public ::testing::TestWithParam<Layout> {};

TEST_P(TickRepaintTest, EachTickShowsThePixelsOfAWholePaint) {
  LoadMainWindowForTest();
  WriteControlProperty(MainWindowSelf, CommonProperty::Height, 507);
  WriteControlProperty(图片按钮EX1, ImagebuttonEx::Pressed, GetParam().panelOpen);
  LayoutForSettingsPanel();
  WriteControlProperty(窗口EX1, WindowEx::SkinPicture, BuiltInData("LightBlueSkin.png"));
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, BuiltInData("WorkingPicture.png"));
  WriteControlProperty(进度条EX1, ProgressbarEx::Maximum, 52 * 60);
  QWidget* window = WidgetOf(MainWindowSelf)->window();
  window->show();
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
  for (const auto& tick : ticks) {
    WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, tick.caption);
    WriteControlProperty(进度条EX1, ProgressbarEx::Value, tick.seconds * 10);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ExpectShownAsPaintedWhole(window, "after " + std::to_string(tick.seconds) + " s");
  }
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

INSTANTIATE_TEST_SUITE_P(BothLayouts, TickRepaintTest,
                         ::testing::Values(Layout{"PanelClosed", 0}, Layout{"PanelOpen", 1}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
