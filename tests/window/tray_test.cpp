/*
 * Tests the tray layer against a fake notification host, which records shown icons, tips, balloons
 * and show calls. The fixture first puts BeforeTray in front of the runtime's window procedure and
 * only then installs the icon, so the tray's procedure sits above BeforeTray. Every message passed
 * on below the tray is therefore logged in arrivals, together with the tray's state at that
 * moment. The globals arrivals, runtimeProc, tray and trayData are shared by all TrayTest cases
 * and are reset in SetUp. Further groups check IconFromIcoBytes on built ICO bytes, and the full
 * exit path inside a child process.
 */
#include "window/tray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/system/display_platform.h"
#include "platform/runtime/windows/native_icon_qt.h"
#include "platform/shell/notify_icon.h"
#include "tests/platform/fake_tray_host.h"
#include "tests/wait_until.h"
#include "tests/window/main_window_fixture.h"
#include "tests/window/tray_test_support.h"
#include "window/globals.h"
#include "window/save_notice.h"
#include "window/start_thread.h"

namespace {

// Stands in front of the runtime's procedure as "the procedure before the
// tray's" and notes what reaches it, and in what state the tray was then.
struct Arrival {
  // Message and lParam as passed on to the procedure behind the tray.
  UINT message;
  LPARAM lParam;
  // Whether the fake host still showed any icon when the message arrived.
  bool iconShown;
  // The window's procedure at arrival, which shows whether the tray's procedure was still
  // installed.
  WNDPROC procedureInPlace;
  // The closing flag at arrival, read to tell an exit through the box from a plain unload.
  std::int32_t closing;
};
// Global because BeforeTray is a plain procedure with no state of its own; SetUp clears it for
// each test.
std::vector<Arrival> arrivals;
// The procedure SetWindowLongA returned, which BeforeTray forwards every message to.
WNDPROC runtimeProc = nullptr;
std::shared_ptr<FakeTray> tray;

// Records the arrival before forwarding, so the logged state is the one the procedure behind the
// tray met.
LRESULT BeforeTray(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  arrivals.push_back({message, lParam, !tray->shown.empty(), GetWindowLongA(window, GWL_WNDPROC), closingFlag.load()});
  return CallWindowProcA(runtimeProc, window, message, wParam, lParam);
}

bool Visible() { return ReadControlProperty(MainWindowSelf, CommonProperty::Visible).AsBool(); }
std::int32_t State() { return ReadControlProperty(MainWindowSelf, WindowProperty::WindowState).AsInt(); }
bool OnTop() { return ReadControlProperty(MainWindowSelf, WindowProperty::AlwaysOnTop).AsBool(); }

class TrayTest : public ::testing::Test {
 protected:
  // The order matters: hooking before InstallTrayIcon makes previousWindowProc equal BeforeTray.
  // Registering "TaskbarCreated" here gives taskbarCreatedMessage the number the host-appeared
  // report uses. The record's buffers are sized as CreateGlobals sizes them.
  void SetUp() override {
    LoadMainWindowForTest();
    window = NativeHandleOf(MainWindow);
    runtimeProc = SetWindowLongA(window, GWL_WNDPROC, BeforeTray);
    arrivals.clear();
    tray = InstallFakeTray();
    trayData = new TrayIconData{};
    trayData->szTip.assign(128, 0);
    trayData->szInfo.assign(256, 0);
    trayData->szInfoTitle.assign(64, 0);
    taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
    currentCycleState = CycleState::ReadyForWork;
    InstallTrayIcon(MainWindow, std::nullopt, std::string("Korvinta"), OnTrayIconNotifyEntry);
  }
  void TearDown() override {
    // Clears the assumed platform name and the box hook so that no later test inherits them.
    SetAssumedPlatformName("");
    SetSkinnedBoxHook({});
    EndTrayTest();
  }

  // The icon's mouse input as the notification area reports it.
  void Mouse(UINT message) { ReportTrayMouse({window, 1}, message); }
  // at() throws if the host shows no icon for this window with id 1.
  const FakeTray::Icon& Shown() { return tray->shown.at({window, 1}); }

  HWND window = nullptr;
};

TEST_F(TrayTest, InstallAddsTheIconBehindTheTrayProcedure) {
  EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), TrayWindowProcEntry);
  EXPECT_EQ(previousWindowProc, BeforeTray);
  EXPECT_EQ(mainWindowHandle, window);
  ASSERT_EQ(tray->shown.size(), 1u);
  EXPECT_EQ(Shown().tip, "Korvinta");
  // Named before the icon is shown: a host that answers a right click with a
  // menu takes the menu with the icon.
  EXPECT_EQ(Shown().menuItemText, "退出 Korvinta");
  // No icon given: the window's small icon.
  EXPECT_EQ(Shown().icon, reinterpret_cast<HICON>(SendControlMessage(MainWindowSelf, WM_GETICON, ICON_SMALL, 0)));
  // The record as InstallTrayIcon leaves it; the tip buffer keeps its fixed 128-byte size.
  EXPECT_EQ(trayData->cbSize, 488u);
  EXPECT_EQ(trayData->uID, 1u);
  EXPECT_EQ(trayData->uFlags, 7u);
  EXPECT_EQ(trayData->uCallbackMessage, 123456u);
  EXPECT_EQ(trayData->szTip.size(), 128u);
}

// A second install with a null routine keeps the first routine and the single subclass. It shows
// the icon again with the new tip and icon (showCalls grows) but adds no second icon.
TEST_F(TrayTest, SecondInstallNeitherSubclassesAgainNorAddsAnIcon) {
  const int showsBefore = tray->showCalls;
  InstallTrayIcon(MainWindow, BuiltInData("WindowIcon.ico"), std::string("again"), nullptr);
  EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), TrayWindowProcEntry);
  EXPECT_EQ(previousWindowProc, BeforeTray);
  EXPECT_EQ(trayNotifyRoutine, OnTrayIconNotifyEntry);
  ASSERT_EQ(tray->shown.size(), 1u);
  EXPECT_EQ(Shown().tip, "again");
  EXPECT_NE(Shown().icon, nullptr);
  EXPECT_GT(tray->showCalls, showsBefore);
}

// Starts from state 0; two clicks hide then show, and the window comes back restored and not kept
// on top.
TEST_F(TrayTest, LeftClickTogglesTheWindow) {
  WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, 0);
  ASSERT_TRUE(Visible());
  Mouse(WM_LBUTTONDOWN);
  EXPECT_FALSE(Visible());
  Mouse(WM_LBUTTONDOWN);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(State(), 0);
  EXPECT_FALSE(OnTop());
}

// A minimised window (the skin's "_" button, or brought back minimised when
// its tray went) is out of sight: the first click shows it restored, and
// only the next one hides it.
TEST_F(TrayTest, LeftClickOnAMinimisedWindowRestoresIt) {
  // State 2 still counts as Visible, which is why the first click has to restore rather than hide.
  WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, 2);
  ASSERT_TRUE(Visible());
  Mouse(WM_LBUTTONDOWN);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(State(), 0) << "restored, neither minimised nor maximised";
  EXPECT_FALSE(OnTop());
  Mouse(WM_LBUTTONDOWN);
  EXPECT_FALSE(Visible());
}

// A button down followed by a double click toggles only once, so the window ends hidden.
TEST_F(TrayTest, DoubleClickTogglesOnce) {
  Mouse(WM_LBUTTONDOWN);
  Mouse(WM_LBUTTONDBLCLK);
  EXPECT_FALSE(Visible());
}

// Sending the callback message straight to the window returns 0 and never reaches BeforeTray, so
// the tray's procedure consumes it whatever it carries.
TEST_F(TrayTest, CallbackMessageNeverReachesTheProcedureBehind) {
  EXPECT_EQ(SendMessageA(window, TRAY_CALLBACK_MESSAGE, 1, WM_MBUTTONDOWN), 0);
  Mouse(WM_RBUTTONDOWN + 1);  // a button up: nothing
  for (const Arrival& a : arrivals) EXPECT_NE(a.message, TRAY_CALLBACK_MESSAGE);
}

constexpr const char* kRunCaption = "当前处于工作状态\r\n已进行 1分钟";

struct TipCase {
  const char* name;
  CycleState state;
  std::string tip;
};
// Working and Resting show the run button's caption as the tip; the two ready states show the
// plain program name.
const TipCase tipCases[] = {
    {"ReadyForWork", CycleState::ReadyForWork, "Korvinta"},
    {"Working", CycleState::Working, kRunCaption},
    {"ReadyForRest", CycleState::ReadyForRest, "Korvinta"},
    {"Resting", CycleState::Resting, kRunCaption},
};

class TrayTipTest : public TrayTest, public ::testing::WithParamInterface<TipCase> {};

// The tip is first made stale so that only the mouse move can restore the expected text for the
// state.
TEST_P(TrayTipTest, MouseMoveSetsTheTipOfTheState) {
  const TipCase& c = GetParam();
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, std::string(kRunCaption));
  SetTrayTip("stale");
  currentCycleState = c.state;
  Mouse(WM_MOUSEMOVE);
  EXPECT_EQ(Shown().tip, c.tip) << static_cast<int>(c.state);
}

INSTANTIATE_TEST_SUITE_P(States, TrayTipTest, ::testing::ValuesIn(tipCases),
                         [](const ::testing::TestParamInfo<TipCase>& c) { return c.param.name; });

// A change that is not saved puts a line under the tray tip, once for a run
// of failures, and it stays under the tip of every state until a save
// succeeds, which says so once.
TEST_F(TrayTest, TheTipCarriesTheUnsavedNoticeForARunOfFailures) {
  // Notice tip: program name, CRLF, then the not-saved text.
  const std::string notice = std::string("Korvinta\r\n") + kSettingsNotSavedText;
  OnSettingsSaved(false);
  EXPECT_EQ(Shown().tip, notice);
  SetTrayTip("stale");
  OnSettingsSaved(false);  // the same run: said already
  EXPECT_EQ(Shown().tip, "stale");
  Mouse(WM_MOUSEMOVE);
  EXPECT_EQ(Shown().tip, notice);
  OnSettingsSaved(true);
  EXPECT_EQ(Shown().tip, std::string("Korvinta\r\n") + kSettingsSavedAgainText);
  SetTrayTip("stale");
  OnSettingsSaved(true);  // saved all along now: nothing to say
  EXPECT_EQ(Shown().tip, "stale");
  Mouse(WM_MOUSEMOVE);
  EXPECT_EQ(Shown().tip, "Korvinta");
  // The tip area's typing threads end before the window goes.
  closingFlag.store(1);
  // Setting the flag lets the tip threads end; WaitUntil keeps dispatching messages while it
  // polls, so the test returns only when RunningWorkerThreads is zero.
  WaitUntil([] { return RunningWorkerThreads() == 0; }, WhileWaiting::Dispatch);
}

// Worked example: the tip is 200 bytes; the host shows the first 127, and szTip holds those 127
// bytes followed by a 0 terminator, filling its 128 bytes.
TEST_F(TrayTest, LongTipKeepsItsFirst127Bytes) {
  std::string tip;
  for (int i = 0; i < 200; ++i) tip += static_cast<char>('a' + i % 26);
  SetTrayTip(tip);
  EXPECT_EQ(Shown().tip, tip.substr(0, 127));
  EXPECT_EQ(Bytes(trayData->szTip.begin(), trayData->szTip.begin() + 128), [&] {
    Bytes b(tip.begin(), tip.begin() + 127);
    b.push_back(0);
    return b;
  }());
}

// The balloon leaves NIF_INFO as the record's only flag. The shown tip and the click callback
// still work, since the click hides the window.
TEST_F(TrayTest, BalloonLeavesIconTipAndCallbackAsTheyAre) {
  ShowTrayBalloon("Korvinta", "我在这里了，点击图标可以恢复界面", NIIF_INFO);
  ASSERT_EQ(tray->balloons.size(), 1u);
  EXPECT_EQ(tray->balloons[0].title, "Korvinta");
  EXPECT_EQ(tray->balloons[0].text, "我在这里了，点击图标可以恢复界面");
  EXPECT_EQ(tray->balloons[0].infoFlags, NIIF_INFO);
  EXPECT_EQ(trayData->uFlags, NIF_INFO);
  EXPECT_EQ(Shown().tip, "Korvinta");
  Mouse(WM_LBUTTONDOWN);
  EXPECT_FALSE(Visible());
}

// Four bytes that hold no image entry are refused and the shown icon stays; a real icon file is
// taken and replaces it.
TEST_F(TrayTest, ChangeTrayIconRefusesBytesWithoutAnIcon) {
  const HICON before = Shown().icon;
  EXPECT_FALSE(ChangeTrayIcon(Bytes{0, 0, 1, 0}));
  EXPECT_EQ(Shown().icon, before);
  EXPECT_TRUE(ChangeTrayIcon(BuiltInData("WindowIcon.ico")));
  EXPECT_NE(Shown().icon, before);
}

// Losing the host removes the icon; when it appears again, the icon comes back with its tip and
// callback. The TaskbarCreated message is still passed on to the procedure behind the tray.
TEST_F(TrayTest, TaskbarCreatedAddsTheIconAgainAndPassesOn) {
  ShowTrayBalloon("Korvinta", "text", NIIF_INFO);  // leaves NIF_INFO alone in the record
  tray->available = false;
  ReportTrayHostLost();
  ASSERT_TRUE(tray->shown.empty());
  tray->available = true;
  ReportTrayHostAppeared();
  ASSERT_EQ(tray->shown.size(), 1u);
  EXPECT_EQ(Shown().tip, "Korvinta");
  EXPECT_NE(Shown().icon, nullptr);
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(arrivals.back().message, taskbarCreatedMessage);
  Mouse(WM_LBUTTONDOWN);  // the callback came back with it
  EXPECT_FALSE(Visible());
}

// A plain unload: WM_DESTROY reaches BeforeTray only after the icon is removed and the tray's
// procedure has been taken off the window. previousWindowProc is cleared, and the closing flag
// stays 0 because no exit box was answered.
TEST_F(TrayTest, DestroyReachesTheProcedureBehindAfterTheIconIsGone) {
  UnloadMainWindowForTest();
  ASSERT_FALSE(IsWindowLoaded(MainWindow));
  const Arrival* destroy = nullptr;
  for (const Arrival& a : arrivals) {
    if (a.message == WM_DESTROY) destroy = &a;
  }
  ASSERT_NE(destroy, nullptr);
  EXPECT_FALSE(destroy->iconShown);
  EXPECT_EQ(destroy->procedureInPlace, BeforeTray);
  EXPECT_EQ(previousWindowProc, nullptr);
  EXPECT_EQ(closingFlag.load(), 0);
}

class BringToFrontTest : public TrayTest, public ::testing::WithParamInterface<bool> {};

// Whatever the always-on-top setting was, BringToFront must keep it, show the hidden window and
// leave the minimised state.
TEST_P(BringToFrontTest, KeepsAlwaysOnTopOnlyWhereItWas) {
  const bool onTop = GetParam();
  WriteControlProperty(MainWindowSelf, WindowProperty::AlwaysOnTop, onTop);
  WriteControlProperty(MainWindowSelf, CommonProperty::Visible, false);
  WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, 2);
  BringToFront(MainWindow);
  EXPECT_EQ(OnTop(), onTop);
  EXPECT_TRUE(Visible());
  EXPECT_NE(State(), 2);
}

INSTANTIATE_TEST_SUITE_P(AlwaysOnTop, BringToFrontTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& c) {
  return c.param ? std::string("OnTop") : std::string("NotOnTop");
});

// With a host present, the window is hidden, not minimised, and one information balloon is shown.
TEST_F(TrayTest, MinimiseToTrayHidesWithABalloon) {
  MinimiseToTray();
  EXPECT_FALSE(Visible());
  EXPECT_NE(State(), 2);
  ASSERT_EQ(tray->balloons.size(), 1u);
  EXPECT_EQ(tray->balloons[0].title, "Korvinta");
  EXPECT_EQ(tray->balloons[0].text, "我在这里了，点击图标可以恢复界面");
  EXPECT_EQ(tray->balloons[0].infoFlags, NIIF_INFO);
}

// With the host gone, MinimiseToTray falls back to minimising the still visible window, with no
// balloon.
TEST_F(TrayTest, MinimiseWithoutTrayMinimisesInstead) {
  tray->available = false;
  ReportTrayHostLost();
  MinimiseToTray();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(State(), 2);
  EXPECT_TRUE(tray->balloons.empty());
}

// On native Wayland nothing could restore a minimised window at the phase end.
class WaylandMinimiseTest : public TrayTest, public ::testing::WithParamInterface<const char*> {};

// With no host on either Wayland name, the window stays shown and not minimised. Switching the
// assumed platform to "xcb" with the host still gone makes the same call minimise.
TEST_P(WaylandMinimiseTest, MinimiseWithoutTrayOnWaylandLeavesTheWindowShown) {
  const char* platform = GetParam();
  tray->available = false;
  ReportTrayHostLost();
  SetAssumedPlatformName(platform);
  MinimiseToTray();
  EXPECT_TRUE(Visible()) << platform;
  EXPECT_NE(State(), 2) << platform;
  EXPECT_TRUE(tray->balloons.empty()) << platform;
  SetAssumedPlatformName("xcb");
  MinimiseToTray();
  EXPECT_EQ(State(), 2) << "on X it is minimised";
}

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandMinimiseTest, ::testing::Values("wayland", "wayland-egl"),
                         [](const ::testing::TestParamInfo<const char*>& c) {
                           // Test names take no dash, so "wayland-egl" becomes WaylandEgl.
                           return std::string(c.param) == "wayland" ? std::string("Wayland")
                                                                    : std::string("WaylandEgl");
                         });

// A window hidden to the icon would be out of reach once the notification
// area goes: it comes back as where there is none. A shown window stays as
// it is, and a new notification area gets the icon back.
struct LostTrayCase {
  const char* name;
  const char* platform;
  // True hides with a left click on the icon; false calls MinimiseToTray.
  bool hideByClick;  // else MinimiseToTray
  // Window state written before hiding; 0 is normal and 2 is minimised, as the tests read State().
  std::int32_t stateBefore;
  // The state expected once the host is lost: on "xcb" the window comes back minimised, while on
  // Wayland it keeps the state it had before.
  std::int32_t stateAfter;
};
const LostTrayCase lostTrayCases[] = {
    // A click on a minimised window restores it: hidden while minimised
    // only by MinimiseToTray.
    {"XMinimisedToTray", "xcb", false, 0, 2},
    {"XHiddenByClick", "xcb", true, 0, 2},
    {"XMinimisedToTrayWhileMinimised", "xcb", false, 2, 2},
    {"WaylandMinimisedToTray", "wayland", false, 0, 0},
    {"WaylandHiddenByClick", "wayland", true, 0, 0},
    {"WaylandMinimisedToTrayWhileMinimised", "wayland", false, 2, 2},
};

class LostTrayTest : public TrayTest, public ::testing::WithParamInterface<LostTrayCase> {};

// Hides the window, loses the host, checks the window came back and the "TrayIconLost" message was
// passed on, then brings the host back. State 0 is written before clicking, because a click on a
// minimised window restores it instead of hiding it; this way the click pair proves the icon works
// again.
TEST_P(LostTrayTest, BringsAHiddenWindowBack) {
  const LostTrayCase& c = GetParam();
  const std::string what = std::string(c.platform) + (c.hideByClick ? ", left click" : ", MinimiseToTray") +
                           ", state " + std::to_string(c.stateBefore);
  SetAssumedPlatformName(c.platform);
  WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, c.stateBefore);
  if (c.hideByClick) {
    Mouse(WM_LBUTTONDOWN);
  } else {
    MinimiseToTray();
  }
  ASSERT_FALSE(Visible()) << what;
  tray->available = false;
  ReportTrayHostLost();
  EXPECT_TRUE(Visible()) << what;
  EXPECT_EQ(State(), c.stateAfter) << what;
  EXPECT_EQ(arrivals.back().message, RegisterWindowMessageA("TrayIconLost")) << "passed on: " << what;

  tray->available = true;
  ReportTrayHostAppeared();
  ASSERT_EQ(tray->shown.size(), 1u) << what;
  WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, 0);
  Mouse(WM_LBUTTONDOWN);
  EXPECT_FALSE(Visible()) << "the icon is back: " << what;
  Mouse(WM_LBUTTONDOWN);
  ASSERT_TRUE(Visible()) << what;
}

INSTANTIATE_TEST_SUITE_P(Cases, LostTrayTest, ::testing::ValuesIn(lostTrayCases),
                         [](const ::testing::TestParamInfo<LostTrayCase>& c) { return c.param.name; });

// For each state the window is shown when the host goes and must keep that state. The host is
// brought back at the end of each round, so the next round's loss is a fresh one.
TEST_F(TrayTest, LostTrayLeavesAShownWindowAsItIs) {
  for (const std::int32_t state : {0, 2}) {
    SetAssumedPlatformName("xcb");
    WriteControlProperty(MainWindowSelf, WindowProperty::WindowState, state);
    tray->available = false;
    ReportTrayHostLost();
    EXPECT_TRUE(Visible()) << state;
    EXPECT_EQ(State(), state) << "a shown window stays as it is";
    tray->available = true;
    ReportTrayHostAppeared();
  }
}

class ExitBoxTest : public TrayTest, public ::testing::WithParamInterface<std::int32_t> {};

// Adds the two items, then selects the scheme and asserts it took. The hook answers 2, so the box
// text, title, buttons, pictures and the scheme's swatch are checked without the program closing.
// Scheme 1 expects the light blue swatch; any other expects the bright purple one.
TEST_P(ExitBoxTest, AsksWithTheSchemeSwatch) {
  const std::int32_t scheme = GetParam();
  exui_jiaruxiangmu_ComboboxEx(组合框EX色系, "淡蓝色系");
  exui_jiaruxiangmu_ComboboxEx(组合框EX色系, "艳紫色系");
  WriteControlProperty(组合框EX色系, ComboboxEx::CurrentItem, scheme);
  ASSERT_EQ(ReadControlProperty(组合框EX色系, ComboboxEx::CurrentItem).AsInt(), scheme);
  std::vector<SkinnedBoxRequest> asked;
  SetSkinnedBoxHook([&](const SkinnedBoxRequest& r) {
    asked.push_back(r);
    return 2;  // "不要"
  });
  Mouse(WM_RBUTTONDOWN);
  ASSERT_EQ(asked.size(), 1u);
  const SkinnedBoxRequest& r = asked[0];
  EXPECT_EQ(r.text, "确定退出 Korvinta？");
  EXPECT_EQ(r.title, "信息 :");
  EXPECT_EQ(r.buttons, (std::vector<std::string>{"是的", "不要"}));
  EXPECT_EQ(r.picture, BuiltInData("ConfirmBoxPicture.png"));
  EXPECT_EQ(r.icon, BuiltInData("WindowIcon.ico"));
  EXPECT_EQ(r.swatch, BuiltInData(scheme == 1 ? "LightBlueBoxColour.png" : "BrightPurpleBoxColour.png"));
  // "不要" leaves everything as it was.
  DispatchWaitingMessages();
  // Messages are dispatched first, so any close posted by the answer would have run before these
  // checks.
  EXPECT_TRUE(IsWindowLoaded(MainWindow));
  EXPECT_EQ(tray->shown.size(), 1u);
  EXPECT_EQ(closingFlag.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ExitBoxTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<std::int32_t>& c) {
                           return c.param == 1 ? std::string("LightBlue") : std::string("BrightPurple");
                         });

// The hook runs while the box is open: a right click there opens no second box, yet a left click
// still hides the window. Answer 0 leaves the program running, and after the box closes a right
// click asks again.
TEST_F(TrayTest, NoSecondExitBoxWhileOneIsOpen) {
  int boxes = 0;
  SetSkinnedBoxHook([&](const SkinnedBoxRequest&) {
    ++boxes;
    Mouse(WM_RBUTTONDOWN);  // another right click while the box is up
    Mouse(WM_LBUTTONDOWN);  // other input still works
    return 0;               // closed without a button
  });
  Mouse(WM_RBUTTONDOWN);
  EXPECT_EQ(boxes, 1);
  EXPECT_FALSE(Visible());
  Mouse(WM_RBUTTONDOWN);  // once closed, a right click asks again
  EXPECT_EQ(boxes, 2);
}

// Answer 1 sets the closing flag before the loop runs. RunMessageLoop returns only after the
// window is destroyed, and WM_DESTROY has to arrive with the flag already 1 and the icon gone.
TEST_F(TrayTest, YesEndsTheProgramWithTheClosingFlagSet) {
  SetSkinnedBoxHook([&](const SkinnedBoxRequest&) { return 1; });  // "是的"
  Mouse(WM_RBUTTONDOWN);
  EXPECT_EQ(closingFlag.load(), 1);
  RunMessageLoop();  // returns once the window is gone
  EXPECT_FALSE(IsWindowLoaded(MainWindow));
  const Arrival* destroy = nullptr;
  for (const Arrival& a : arrivals) {
    if (a.message == WM_DESTROY) destroy = &a;
  }
  ASSERT_NE(destroy, nullptr);
  EXPECT_EQ(destroy->closing, 1);
  EXPECT_TRUE(tray->shown.empty());
}

}  // namespace

namespace {

// An ICO file of one image entry that points at the given image bytes.
Bytes IcoOf(const Bytes& image, std::uint8_t width, std::uint8_t height, std::uint32_t declaredSize) {
  // Fourteen fixed bytes; the declared image size and the offset 22 follow in little-endian order.
  // The offset equals the 22 bytes written before the image, so it points exactly at the appended
  // image.
  Bytes ico = {0, 0, 1, 0, 1, 0, width, height, 0, 0, 1, 0, 32, 0};
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<std::uint8_t>(declaredSize >> (8 * i)));
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<std::uint8_t>(22u >> (8 * i)));
  ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

Bytes BmpIco() { return BuiltInData("WindowIcon.ico"); }
Bytes PngIco() {
  const Bytes& png = BuiltInData("ConfirmBoxPicture.png");
  // A PNG image declared as 41 by 40 with its true length.
  return IcoOf(png, 41, 40, static_cast<std::uint32_t>(png.size()));
}

struct IcoCase {
  const char* name;
  Bytes (*bytes)();
  std::int32_t index;
  // Whether an icon is expected; width and height are the values IconFromIcoBytes must report,
  // including when it fails.
  bool made;
  std::int32_t width, height;
};
const IcoCase icoCases[] = {
    {"BmpImage", BmpIco, 0, true, 16, 16},
    {"PngImage", PngIco, 0, true, 41, 40},
    {"NegativeIndex", BmpIco, -1, false, 0, 0},
    {"NoSuchEntry",
     [] {
       // Thirty bytes hold no entry at index 1.
       const Bytes bmpIco = BmpIco();
       return Bytes(bmpIco.begin(), bmpIco.begin() + 30);
     },
     1, false, 0, 0},
    {"EntryCutShort",
     [] {
       // Cut to 21 bytes, one byte short of the 22 that come before any image.
       const Bytes bmpIco = BmpIco();
       return Bytes(bmpIco.begin(), bmpIco.begin() + 21);
     },
     0, false, 0, 0},
    {"ImageCutShort",
     [] {
       // The last image byte is dropped: no icon is made, yet the entry's 41 by 40 size is still
       // reported.
       const Bytes pngIco = PngIco();
       return Bytes(pngIco.begin(), pngIco.end() - 1);
     },
     0, false, 41, 40},
    {"NotAnImage", [] { return IcoOf(Bytes(40, 7), 16, 16, 40); }, 0, false, 16, 16},
    {"Empty", [] { return Bytes{}; }, 0, false, 0, 0},
};

class IconFromIcoBytesTest : public ::testing::TestWithParam<IcoCase> {};

// Ensures a UI application exists before any icon is made. When an icon is returned, its image
// must have the reported size.
TEST_P(IconFromIcoBytesTest, MakesAnIconOfTheEntryOrNothing) {
  EnsureUiApplication();
  const IcoCase& c = GetParam();
  const Bytes bytes = c.bytes();
  std::int32_t width = 0, height = 0;
  const HICON icon = IconFromIcoBytes(bytes, c.index, width, height);
  EXPECT_EQ(icon != nullptr, c.made) << c.name;
  EXPECT_EQ(width, c.width) << c.name;
  EXPECT_EQ(height, c.height) << c.name;
  if (icon != nullptr) {
    EXPECT_EQ(ImageOfIcon(icon).size(), QSize(c.width, c.height)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IconFromIcoBytesTest, ::testing::ValuesIn(icoCases),
                         [](const ::testing::TestParamInfo<IcoCase>& c) { return c.param.name; });

}  // namespace

namespace {

// The whole road in a process of its own, since the runtime runs an exit
// routine once per process: "是的" in the exit box, the window destroyed, the
// loop ended, then the exit routine.
std::shared_ptr<FakeTray> exitRoadTray;

// Sets up the tray as the fixture does, with a hook that answers 1, and posts the right click so
// that it runs only once RunMessageLoop is dispatching.
void PrepareExitRoad() {
  LoadMainWindowForTest();
  exitRoadTray = InstallFakeTray();
  trayData = new TrayIconData{};
  trayData->szTip.assign(128, 0);
  trayData->szInfo.assign(256, 0);
  trayData->szInfoTitle.assign(64, 0);
  InstallTrayIcon(MainWindow, std::nullopt, std::string("Korvinta"), OnTrayIconNotifyEntry);
  SetSkinnedBoxHook([](const SkinnedBoxRequest&) { return 1; });
  PostToUiThread([] { ReportTrayMouse({NativeHandleOf(MainWindow), 1}, WM_RBUTTONDOWN); });
}

int ExitRoadStartup() {
  PrepareExitRoad();
  RunMessageLoop();
  return 0;
}

// Prints to stderr the line that EXPECT_EXIT matches: the window and icon must both be gone and
// the flag set when the exit routine runs.
void ExitRoadShutdown() {
  std::fprintf(stderr, "exit routine: window %s, icon %s, closing flag %d\n",
               IsWindowLoaded(MainWindow) ? "loaded" : "gone", exitRoadTray->shown.empty() ? "gone" : "shown",
               closingFlag.load());
}

// The exit routine is registered before RunProgram; the program's return code becomes the process
// exit code. The name is a static, writable array because argv takes mutable char pointers.
[[noreturn]] void RunExitRoad() {
  EnsureUiApplication();
  RegisterExitRoutine(ExitRoadShutdown);
  static char name[] = "window_tests";
  char* argv[] = {name, nullptr};
  std::exit(RunProgram(1, argv, ExitRoadStartup));
}

TEST(TrayExitDeathTest, YesEndsTheProgramThroughTheExitRoutine) {
  // The threadsafe death-test style runs the child by executing the test binary again instead of
  // forking the current state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunExitRoad(), ::testing::ExitedWithCode(0), "exit routine: window gone, icon gone, closing flag 1");
}

}  // namespace
