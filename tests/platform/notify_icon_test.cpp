/*
 * Tests the notify-icon calls against a fake tray host. Window 71 is built from a one-line
 * description, and its window procedure is swapped for Recorder, so every message the runtime
 * sends it lands in `received` before the runtime's own procedure handles it. Record fills a
 * NOTIFYICONDATAA for uID 1 with the callback kCallback, and Key names the same icon in the fake
 * tray's `shown` map. Each test then drives Shell_NotifyIconA, ReportTrayMouse or the tray
 * lost/appeared reports, and reads the results back from the fake tray and from `received`.
 */
#include "platform/shell/notify_icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/native_icon_qt.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/runtime/windows/window_runtime.h"
#include "tests/platform/fake_tray_host.h"
#include "tests/wait_until.h"

namespace {

// Must match the id in the description that SetUp loads ("window 71"); change both together.
constexpr WindowId kProbeWindow = 71;
// An arbitrary callback message id; mouse reports must arrive at the window under exactly this id.
constexpr UINT kCallback = 123456;

// One message that reached the probe window, kept in arrival order.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// These are globals because Recorder is installed as a plain function pointer and cannot capture
// state.
std::vector<Received> received;
// Holds the runtime's own procedure, as returned by SetWindowLongA, so Recorder can forward to it.
WNDPROC runtimeProc = nullptr;

// Records the message first, then forwards it, so the runtime still handles the window as usual.
LRESULT Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  received.push_back({message, wParam, lParam});
  return CallWindowProcA(runtimeProc, window, message, wParam, lParam);
}

class NotifyIconTest : public ::testing::Test {
 protected:
  // The window must exist before its handle can be taken and its procedure replaced. `received` is
  // cleared after the swap because it is global and would still hold the previous test's messages.
  void SetUp() override {
    EnsureUiApplication();
    std::string error;
    ASSERT_TRUE(LoadWindowDescriptions("window 71 TrayProbe pos=0,0,40,40\n", &error)) << error;
    ASSERT_TRUE(InstantiateWindow(kProbeWindow));
    window = NativeHandleOf(kProbeWindow);
    runtimeProc = SetWindowLongA(window, GWL_WNDPROC, Recorder);
    received.clear();
    tray = InstallFakeTray();
  }
  // The tray host is dropped first. The test then dispatches until window 71 is really gone, so
  // the next SetUp can instantiate the same id again.
  void TearDown() override {
    SetTrayHost(nullptr);
    UnloadWindow(kProbeWindow);
    WaitUntil([] { return !IsWindowLoaded(kProbeWindow); }, WhileWaiting::Dispatch);
  }

  // The record is zeroed, so any field not set here reads as 0. A tip at least as long as szTip is
  // copied without a terminator; shorter tips get their zero from the memset.
  NOTIFYICONDATAA Record(UINT flags, const std::string& tip = "") const {
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = NOTIFYICONDATAA_SIZE;
    data.hWnd = HandleField(window);
    data.uID = 1;
    data.uFlags = flags;
    data.uCallbackMessage = kCallback;
    std::memcpy(data.szTip, tip.data(), std::min<std::size_t>(tip.size(), sizeof data.szTip));
    return data;
  }
  // The (window, uID) pair the fake tray files icons under; uID 1 matches Record.
  TrayIconKey Key() const { return {window, 1}; }

  HWND window = nullptr;
  std::shared_ptr<FakeTray> tray;
};

TEST_F(NotifyIconTest, AddModifyDeleteAnswerLikeTheShell) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "Korvinta");
  struct Step {
    DWORD message;
    BOOL expected;
    std::size_t iconsAfter;
  };
  // Trace: modify and delete before any add give 0. The first add gives 1 icon; a second add of
  // the same key is refused and the count stays 1. Deleting twice gives 1, then 0. Message 7 is
  // refused.
  const Step steps[] = {
      {NIM_MODIFY, 0, 0},                                                     // not added yet
      {NIM_DELETE, 0, 0}, {NIM_ADD, 1, 1},    {NIM_ADD, 0, 1},                // the same (window, uID) twice
      {NIM_MODIFY, 1, 1}, {NIM_DELETE, 1, 0}, {NIM_DELETE, 0, 0}, {7, 0, 0},  // no such message
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Shell_NotifyIconA(step.message, &data), step.expected) << "message " << step.message;
    EXPECT_EQ(tray->shown.size(), step.iconsAfter) << "message " << step.message;
  }
}

TEST_F(NotifyIconTest, RefusesWithoutTrayOrWithAnotherRecordSize) {
  NOTIFYICONDATAA data = Record(NIF_TIP, "x");
  // A record size other than NOTIFYICONDATAA_SIZE is refused even though a tray is available.
  data.cbSize = 504;
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  data.cbSize = NOTIFYICONDATAA_SIZE;
  tray->available = false;
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 0);
  EXPECT_FALSE(IsTrayAvailable());
  EXPECT_TRUE(tray->shown.empty());
}

TEST_F(NotifyIconTest, FlagsChooseTheFieldsThatCount) {
  const HICON first = IconFromImage(QImage(16, 16, QImage::Format_ARGB32));
  const HICON second = IconFromImage(QImage(16, 16, QImage::Format_ARGB32));
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "one");
  data.hIcon = HandleField(first);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);

  // Without NIF_TIP and NIF_ICON neither the tip nor the icon changes.
  NOTIFYICONDATAA other = Record(NIF_INFO, "two");
  // The new icon handle is ignored until the flags include NIF_ICON.
  other.hIcon = HandleField(second);
  ASSERT_EQ(Shell_NotifyIconA(NIM_MODIFY, &other), 1);
  EXPECT_EQ(tray->shown[Key()].tip, "one");
  EXPECT_EQ(tray->shown[Key()].icon, first);

  other.uFlags = NIF_ICON;
  ASSERT_EQ(Shell_NotifyIconA(NIM_MODIFY, &other), 1);
  EXPECT_EQ(tray->shown[Key()].icon, second);
  EXPECT_EQ(tray->shown[Key()].tip, "one");
}

TEST_F(NotifyIconTest, TipWithoutTerminatorIsCutTo127Bytes) {
  NOTIFYICONDATAA data = Record(NIF_TIP);
  // The whole field is filled with no terminator, yet only 127 bytes come back as the tip.
  std::memset(data.szTip, 'k', sizeof data.szTip);
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  EXPECT_EQ(tray->shown[Key()].tip, std::string(127, 'k'));
}

TEST_F(NotifyIconTest, BalloonOnlyWithInfoFlagAndText) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_TIP, "Korvinta");
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  std::strcpy(data.szInfoTitle, "Korvinta");
  std::strcpy(data.szInfo, "我在这里了");
  data.dwInfoFlags = NIIF_INFO;
  // A modify without NIF_INFO succeeds but shows no balloon, even with the info fields filled.
  ASSERT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);  // NIF_INFO not set
  EXPECT_TRUE(tray->balloons.empty());

  data.uFlags = NIF_INFO;
  ASSERT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  ASSERT_EQ(tray->balloons.size(), 1u);
  EXPECT_EQ(tray->balloons[0].title, "Korvinta");
  EXPECT_EQ(tray->balloons[0].text, "我在这里了");
  EXPECT_EQ(tray->balloons[0].infoFlags, NIIF_INFO);

  data.szInfo[0] = '\0';  // an empty text shows no balloon
  ASSERT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 1);
  EXPECT_EQ(tray->balloons.size(), 1u);
}

TEST_F(NotifyIconTest, MouseInputArrivesAsTheCallbackMessage) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_TIP, "Korvinta");
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  const UINT mouse[] = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MOUSEMOVE};
  for (UINT m : mouse) ReportTrayMouse(Key(), m);
  ASSERT_EQ(received.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(received[i].message, kCallback);
    // wParam carries the icon's uID, and lParam carries the mouse message itself.
    EXPECT_EQ(received[i].wParam, 1u);
    EXPECT_EQ(received[i].lParam, static_cast<LPARAM>(mouse[i]));
  }
  received.clear();
  ReportTrayMouse({window, 2}, WM_LBUTTONDOWN);  // no such icon
  EXPECT_TRUE(received.empty());
}

TEST_F(NotifyIconTest, IconWithoutCallbackReportsNothing) {
  // Without NIF_MESSAGE the icon has no callback, so mouse input reaches nobody.
  NOTIFYICONDATAA data = Record(NIF_TIP, "Korvinta");
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  ReportTrayMouse(Key(), WM_LBUTTONDOWN);
  EXPECT_TRUE(received.empty());
}

TEST_F(NotifyIconTest, ANewTrayAsksEveryWindowToAddItsIconAgain) {
  NOTIFYICONDATAA data = Record(NIF_MESSAGE | NIF_TIP, "Korvinta");
  ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  tray->available = false;
  ReportTrayHostLost();
  EXPECT_TRUE(tray->shown.empty());
  // The loss dropped the icon from the runtime's records too, so a modify now fails until the icon
  // is added again.
  EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &data), 0);  // the icon went with the tray
  received.clear();

  tray->available = true;
  ReportTrayHostAppeared();
  ASSERT_EQ(received.size(), 1u);
  // Exactly one registered "TaskbarCreated" message reaches the window, and adding the icon again
  // succeeds.
  EXPECT_EQ(received[0].message, RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), 1);
  EXPECT_EQ(tray->shown[Key()].tip, "Korvinta");
}

// A window hidden to its icon learns that the icon is gone; a window whose
// icon was deleted before hears nothing.
TEST_F(NotifyIconTest, ALostTrayTellsEachWindowOfItsIcons) {
  NOTIFYICONDATAA first = Record(NIF_MESSAGE | NIF_TIP, "first");
  NOTIFYICONDATAA second = Record(NIF_TIP, "second, no callback");
  second.uID = 2;
  NOTIFYICONDATAA deleted = Record(NIF_MESSAGE, "deleted");
  deleted.uID = 3;
  for (NOTIFYICONDATAA* data : {&first, &second, &deleted}) ASSERT_EQ(Shell_NotifyIconA(NIM_ADD, data), 1);
  ASSERT_EQ(Shell_NotifyIconA(NIM_DELETE, &deleted), 1);
  tray->available = false;
  ReportTrayHostLost();
  const UINT lost = RegisterWindowMessageA("TrayIconLost");
  // Registered message ids lie at or above 0xC000, so they cannot clash with system messages.
  EXPECT_GE(lost, 0xC000u);
  ASSERT_EQ(received.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(received[i].message, lost);
    // Icons 1 and 2 are each reported in the order they were added. Icon 2 is reported although it
    // has no callback; icon 3 is not, because it was deleted before the loss.
    EXPECT_EQ(received[i].wParam, i + 1);
    EXPECT_EQ(received[i].lParam, 0);
  }
  EXPECT_TRUE(tray->shown.empty());
  received.clear();
  ReportTrayHostLost();  // no icons left: nobody to tell
  EXPECT_TRUE(received.empty());
}

TEST(NotifyIconHandleField, HandlesRoundTripThrough32Bits) {
  const HICON icon = IconFromImage(QImage(4, 4, QImage::Format_ARGB32));
  // This pointer value needs more than 32 bits, so a plain truncation could not give it back.
  const HWND window = reinterpret_cast<HWND>(std::uintptr_t{0x7fff12345678});
  EXPECT_EQ(HandleField(static_cast<HICON>(nullptr)), 0u);
  EXPECT_EQ(IconOfField(HandleField(icon)), icon);
  EXPECT_EQ(WindowOfField(HandleField(window)), window);
  EXPECT_EQ(HandleField(window), HandleField(window));
  EXPECT_NE(HandleField(window), HandleField(icon));
  // A field value that stands for no known handle maps back to null.
  EXPECT_EQ(WindowOfField(0xFFFFFFF0u), nullptr);
}

}  // namespace
