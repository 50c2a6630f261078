// At every step of the window's grow Qt repaints the whole window into a new
// backing store (X11's keeps no pixels across a size change), and the skin,
// when opaque, stands in for the window's own background there: what reaches
// the screen must still be the very pixels a whole paint gives, at each step
// and at the end. tests/window/CMakeLists.txt runs this again at Qt's scale 2.
#include <QCoreApplication>
#include <QWidget>

#include "platform/runtime/windows/control_kind.h"
#include "tests/window/main_window_fixture.h"
#include "tests/window/shown_pixels.h"
#include "window/intro.h"

namespace {

struct Skin {
  const char* name;
  const char* picture;  // built-in picture; empty: none, the plain fill
};
void PrintTo(const Skin& skin, std::ostream* out) { *out << skin.name; }

class GrowRepaintTest : public ::testing::TestWithParam<Skin> {};

TEST_P(GrowRepaintTest, EachStepShowsThePixelsOfAWholePaint) {
  LoadMainWindowForTest();
  const std::string picture = GetParam().picture;
  WriteControlProperty(窗口EX1, WindowEx::SkinPicture, picture.empty() ? Bytes{} : BuiltInData(picture));
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, BuiltInData("ReadyForWorkPicture.png"));
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, "员工效率监测公司DeskTime");
  QWidget* window = WidgetOf(MainWindowSelf)->window();
  window->show();
  QCoreApplication::processEvents();
  for (int step = 1; step <= 39; ++step) {
    GrowWindowStep();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->height(), 117 + 10 * step);
    QPoint first(-1, -1);
    EXPECT_EQ(PixelsUnlikeAWholePaint(window, first), 0)
        << "step " << step << ": first at " << first.x() << "," << first.y();
  }
  EXPECT_EQ(window->height(), 507);
  UnloadMainWindowForTest();
}

INSTANTIATE_TEST_SUITE_P(EachSkin, GrowRepaintTest,
                         ::testing::Values(Skin{"LightBlue", "LightBlueSkin.png"},
                                           Skin{"BrightPurple", "BrightPurpleSkin.png"}, Skin{"None", ""}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
