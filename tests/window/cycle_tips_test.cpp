// The tips the cycle types, byte for byte, and the minutes the ready tip shows.
#include "tests/window/cycle_fixture.h"

namespace {

// The three fixed tips are compared byte for byte. The work-start and rest-start tips differ only
// in the state named on their first text line.
TEST(CycleTipTexts, AreTheProgramsOwn) {
  EXPECT_EQ(WorkStartTipText(),
            "\r\n现在进入工作状态\r\n     可以随时停止状态(再次点击)\r\n          但建议按照程序让它自然走完");
  EXPECT_EQ(RestStartTipText(),
            "\r\n现在进入休息状态\r\n     可以随时停止状态(再次点击)\r\n          但建议按照程序让它自然走完");
  EXPECT_EQ(WorkEndTipText(), "\r\n工作时间结束啦！\r\n     进入休息状态请点击\r\n          下方的[开始休息]按钮");
}

struct Ready {
  const char* name;
  const char* work;
  const char* rest;
  const char* shown;  // the tip's first line
};
// Each box text is shown as the number it reads as. "52.50" gives 52.5, "abc" and "" give 0, " -2"
// gives -2, "1.23456789" is cut to six significant digits as 1.23457, and full-width "０.２５" gives
// 0.25.
const Ready readyCases[] = {
    {"WholeMinutes", "52", "17", "已经准备就绪：工作 52 分钟，休息 17 分钟。"},
    {"TrailingZeroAndAWord", "52.50", "abc", "已经准备就绪：工作 52.5 分钟，休息 0 分钟。"},
    {"EmptyAndNegative", "", " -2", "已经准备就绪：工作 0 分钟，休息 -2 分钟。"},
    {"FullWidthAndLong", "０.２５", "1.23456789", "已经准备就绪：工作 0.25 分钟，休息 1.23457 分钟。"},
};

class CycleReadyTipText : public ::testing::TestWithParam<Ready> {};

TEST_P(CycleReadyTipText, ReadyTipShowsTheMinutesAsNumbers) {
  const Ready& c = GetParam();
  // The two box texts are streamed into the failure message to label it.
  EXPECT_EQ(ReadyTipText(c.work, c.rest),
            std::string(c.shown) + "\r\n请点击[开始工作]按钮\r\n\r\n              ---- 更多设置可以点击右下角开关按钮")
      << c.work << " " << c.rest;
}

INSTANTIATE_TEST_SUITE_P(Minutes, CycleReadyTipText, ::testing::ValuesIn(readyCases),
                         [](const ::testing::TestParamInfo<Ready>& c) { return c.param.name; });

using CycleTips = CycleFixture;

// The ready tip reads the edit boxes when its thread runs.
TEST_F(CycleTips, ReadyTipIsTypedWithTheEditBoxesMinutes) {
  // The boxes are filled before EnterReadyForWork, because its typing thread reads them when it
  // runs. TipTyped then waits for the whole tip.
  Set(编辑框EX工作时间, EditboxEx::Text, "52.50");
  Set(编辑框EX休息时间, EditboxEx::Text, "abc");
  EnterReadyForWork(false);
  EXPECT_TRUE(
      TipTyped("已经准备就绪：工作 52.5 分钟，休息 0 分钟。\r\n请点击[开始工作]按钮\r\n\r\n"
               "              ---- 更多设置可以点击右下角开关按钮"));
}

}  // namespace
