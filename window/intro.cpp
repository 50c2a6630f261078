/*
 * Drives the start-up sequence. A worker thread types the introduction into the tip area and,
 * unless that is cut short or the window is closing, reveals the enter offer. Entering arms a 10
 * ms timer on the UI thread and starts a second worker that hides the offer and plays the entry
 * sound, so the grow and the sound run side by side. Each timer tick grows the window until it
 * reaches full height; the timer then stops itself and hands over to the cycle.
 */
#include "window/intro.h"

#include <algorithm>

#include "platform/exui/exui.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "window/cycle.h"
#include "window/globals.h"
#include "window/handlers.h"
#include "window/main_window_controls.h"
#include "window/startup.h"
#include "window/typewriter.h"

const std::string kIntroductionText =
    "员工效率监测公司DeskTime通过大数据分析研究发布了一个规律：最有效率的员工通常连续工作52分钟，"
    "然后离开电脑休息17分钟\r\n\r\n          ----本助手专注于此，臻于简单";

namespace {

const char* const kGrowTimer = "pkjm";
constexpr int kGrowIntervalMs = 10;
constexpr int kFullHeight = 500;  // the grow runs while the window is lower than this
constexpr int kHeightStep = 10;
constexpr int kTopStep = 5;  // half the height step: the centre stays put

void ShowOffer(bool visible) {
  WriteControlProperty(选择框EX不再提示, ChoiceboxEx::ElementVisible, visible);
  WriteControlProperty(按钮EX进入使用, ButtonEx::ElementVisible, visible);
}

}  // namespace

void ShowIntro() {
  // A false result means the typing was cancelled, so the offer stays hidden.
  if (!TypeTip(kIntroductionText)) return;
  WaitPumping(500);
  // The window may have begun closing during the half-second wait.
  if (closingFlag.load() != 0) return;
  ShowOffer(true);
}

DWORD ShowIntroThread(void*) {
  ShowIntro();
  return 0;
}

void StartWindowGrow() {
  StartTimer(NativeHandleOf(MainWindow), kGrowTimer, kGrowIntervalMs, GrowTimerProc);
  DWORD threadId = 0;
  StartThread(DismissIntroThread, nullptr, threadId);
}

void OnEnterButtonClick() { StartWindowGrow(); }

std::int32_t GrowStepTop(std::int32_t top, std::int32_t height, const ScreenRect& area) {
  if (area.height <= 0) return top;  // no screen known: the step as it is
  // Example: with area top 0 and height 400 (bottom 400), a 450 px window asked to sit at top 10
  // gets min(10, -50) = -50, and the max raises that to 0.
  return std::max(area.top, std::min(top, area.Bottom() - height));
}

void GrowWindowStep() {
  // The height is written before the top is computed, so the top read after the write uses the
  // grown height to check the bottom edge.
  if (ReadControlProperty(MainWindowSelf, CommonProperty::Height).AsInt() < kFullHeight) {
    WriteControlProperty(MainWindowSelf, CommonProperty::Height,
                         ReadControlProperty(MainWindowSelf, CommonProperty::Height).AsInt() + kHeightStep);
    WriteControlProperty(
        MainWindowSelf, CommonProperty::Top,
        GrowStepTop(ReadControlProperty(MainWindowSelf, CommonProperty::Top).AsInt() - kTopStep,
                    ReadControlProperty(MainWindowSelf, CommonProperty::Height).AsInt(), WorkAreaOf(MainWindow)));
    return;
  }
  // The first tick that finds the height at 500 or more ends the grow, so the cycle is entered
  // exactly once.
  StopTimer(NativeHandleOf(MainWindow), kGrowTimer);
  EnterReadyForWork(false);
}

void GrowTimerProc(HWND, UINT, UINT_PTR, DWORD) { GrowWindowStep(); }

void DismissIntro() {
  ShowOffer(false);
  PlayWavData(BuiltInData("EntrySound.wav"));
}

DWORD DismissIntroThread(void*) {
  DismissIntro();
  return 0;
}
