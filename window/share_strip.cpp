#include "window/share_strip.h"

#include <cstdint>
#include <mutex>

#include "platform/exui/exui.h"
#include "platform/runtime/windows/window_runtime.h"
#include "window/globals.h"
#include "window/main_window_controls.h"
#include "window/share_links.h"
#include "window/startup.h"
#include "window/typewriter.h"

namespace {

struct ShareButton {
  ControlRef control;
  std::int32_t fullWidth;  // the design width
};

// Strip order, left to right; the home button first.
constexpr ShareButton kShareButtons[] = {
    {超级按钮EX软件主页, 92}, {超级按钮EX腾讯微博, 92}, {超级按钮EX新浪微博, 92},
    {超级按钮EXQQ空间, 88},   {超级按钮EX豆瓣, 68},
};
constexpr int kButtonCount = sizeof kShareButtons / sizeof kShareButtons[0];
// Collapsed, the home button shows its picture only.
constexpr std::int32_t kCollapsedHomeWidth = 32;

// One animation writes the widths at a time. Without this, a collapse whose
// wait ends while another collapse or an expansion is still writing would
// interleave its widths with that one's, and the strip could end shown full
// with shareBarExpanded at 0 (so no later leave would collapse it). A thread
// that finds the strip busy waits for the running animation (a few hundred
// writes) and decides afterwards. Never destroyed: detached threads may hold
// it while the process ends.
std::mutex& AnimationMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

void StartWorker(ThreadRoutine routine) {
  DWORD threadId = 0;
  StartThread(routine, nullptr, threadId);
}

void PointerEntered() { shareBarHovered = 1; }

void PointerLeft() {
  shareBarHovered = 0;
  StartWorker(CollapseShareBarThread);
}

}  // namespace

void CollapseShareBar() {
  WaitPumping(1000, &shareBarHovered);
  std::lock_guard<std::mutex> lock(AnimationMutex());
  if (shareBarHovered == 1 || shareBarExpanded == 0) return;
  for (int i = kButtonCount - 1; i >= 0; --i) {
    const ShareButton& button = kShareButtons[i];
    const bool home = i == 0;
    if (home) WriteControlProperty(button.control, SuperbuttonEx::Caption, "");
    for (std::int32_t w = button.fullWidth; w >= 0; --w) {
      if (closingFlag == 1) return;  // left as it is; still counts as expanded
      WriteControlProperty(button.control, CommonProperty::Width, w);
      if (home && w <= kCollapsedHomeWidth) break;
    }
  }
  shareBarExpanded = 0;
}

void ExpandShareBar() {
  std::lock_guard<std::mutex> lock(AnimationMutex());
  for (int i = 0; i < kButtonCount; ++i) {
    const ShareButton& button = kShareButtons[i];
    const bool home = i == 0;
    for (std::int32_t w = 1; w <= button.fullWidth; ++w) {
      if (closingFlag == 1) return;
      if (home && w <= kCollapsedHomeWidth) continue;
      WriteControlProperty(button.control, CommonProperty::Width, w);
    }
    if (home) WriteControlProperty(button.control, SuperbuttonEx::Caption, "软件主页");
  }
}

DWORD CollapseShareBarThread(void* parameter) {
  (void)parameter;
  CollapseShareBar();
  return 0;
}

DWORD ExpandShareBarThread(void* parameter) {
  (void)parameter;
  ExpandShareBar();
  return 0;
}

void OnHomePageButtonClick() { OpenUrl(InfoPageAddress(), ""); }
void OnTencentWeiboButtonClick() { OpenUrl(TencentWeiboShareAddress(), ""); }
void OnSinaWeiboButtonClick() { OpenUrl(SinaWeiboShareAddress(), ""); }
void OnQzoneButtonClick() { OpenUrl(QzoneShareAddress(), ""); }
void OnDoubanButtonClick() { OpenUrl(DoubanShareAddress(), ""); }

// Only the home button brings a collapsed strip back.
void OnHomePageButtonMouseEnter() {
  shareBarHovered = 1;
  if (shareBarExpanded == 0) {
    shareBarExpanded = 1;
    StartWorker(ExpandShareBarThread);
  }
}
void OnTencentWeiboButtonMouseEnter() { PointerEntered(); }
void OnSinaWeiboButtonMouseEnter() { PointerEntered(); }
void OnQzoneButtonMouseEnter() { PointerEntered(); }
void OnDoubanButtonMouseEnter() { PointerEntered(); }

void OnHomePageButtonMouseLeave() { PointerLeft(); }
void OnTencentWeiboButtonMouseLeave() { PointerLeft(); }
void OnSinaWeiboButtonMouseLeave() { PointerLeft(); }
void OnQzoneButtonMouseLeave() { PointerLeft(); }
void OnDoubanButtonMouseLeave() { PointerLeft(); }
