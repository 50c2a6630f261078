#include "window/share_strip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "main_window_fixture.h"
#include "platform/exui/exui.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/pause.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "tests/wait_until.h"
#include "window/globals.h"
#include "window/handlers.h"
#include "window/main_window_controls.h"
#include "window/startup.h"

namespace {

// The share buttons in strip order with their full widths.
struct Button {
  ControlRef ref;
  std::int32_t fullWidth;
};
const Button kHome{超级按钮EX软件主页, 92};
const Button kTencent{超级按钮EX腾讯微博, 92};
const Button kSina{超级按钮EX新浪微博, 92};
const Button kQzone{超级按钮EXQQ空间, 88};
const Button kDouban{超级按钮EX豆瓣, 68};
const Button kStrip[] = {kHome, kTencent, kSina, kQzone, kDouban};

// One recorded property write, as "control:property=value".
std::string WriteText(ControlId control, std::int32_t number, const std::string& value) {
  return std::to_string(control) + ":" + std::to_string(number) + "=" + value;
}
std::string Width(const Button& b, std::int32_t w) {
  return WriteText(b.ref.control, CommonProperty::Width, std::to_string(w));
}
std::string Caption(const Button& b, const std::string& text) {
  return WriteText(b.ref.control, SuperbuttonEx::Caption, text);
}

// What a whole collapse writes: 豆瓣 to 腾讯微博 down to 0, then the home
// button's caption and its widths down to 32.
std::vector<std::string> CollapseWrites() {
  std::vector<std::string> writes;
  for (const Button& b : {kDouban, kQzone, kSina, kTencent})
    for (std::int32_t w = b.fullWidth; w >= 0; --w) writes.push_back(Width(b, w));
  writes.push_back(Caption(kHome, ""));
  for (std::int32_t w = 92; w >= 32; --w) writes.push_back(Width(kHome, w));
  return writes;
}

// What a whole expansion writes: the home button from 33 and its caption, then
// the others from 1, left to right.
std::vector<std::string> ExpansionWrites() {
  std::vector<std::string> writes;
  for (std::int32_t w = 33; w <= 92; ++w) writes.push_back(Width(kHome, w));
  writes.push_back(Caption(kHome, "软件主页"));
  for (const Button& b : {kTencent, kSina, kQzone, kDouban})
    for (std::int32_t w = 1; w <= b.fullWidth; ++w) writes.push_back(Width(b, w));
  return writes;
}

// A worker thread held inside a call until the test lets it go on.
struct HoldPoint {
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false;
  bool released = false;

  // The worker, with `lock` on mutex: waits here until Release.
  void HoldHere(std::unique_lock<std::mutex>& lock) {
    holding = true;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
  }
  void WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [this] { return holding; }));
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
};

// Records the program's writes to the share buttons, with the number of pauses
// made before each. Can set closingFlag right after a given width write, and
// can hold the writing thread inside a given write until the test lets it go.
struct Recorder : HoldPoint {
  std::vector<std::string> writes;
  std::vector<int> pausesBefore;
  int widthWrites = 0;
  int closeAfterWidthWrite = 0;  // 0: never
  std::size_t holdAtWrite = 0;   // 0: never

  void Add(const ControlRecord& record, std::int32_t number, int pausesSoFar) {
    std::unique_lock<std::mutex> lock(mutex);
    writes.push_back(WriteText(record.id, number, record.Text(number)));
    pausesBefore.push_back(pausesSoFar);
    if (number == CommonProperty::Width && ++widthWrites == closeAfterWidthWrite) closingFlag = 1;
    if (writes.size() == holdAtWrite) HoldHere(lock);
  }
  std::vector<std::string> Writes() {
    std::lock_guard<std::mutex> lock(mutex);
    return writes;
  }
  std::vector<int> PausesBefore() {
    std::lock_guard<std::mutex> lock(mutex);
    return pausesBefore;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    writes.clear();
    pausesBefore.clear();
    widthWrites = 0;
    closeAfterWidthWrite = 0;
    holdAtWrite = 0;
    holding = released = false;
  }
};

// The runtime's pause, without sleeping: counts the pauses and can hold the
// pausing thread at a given pause until the test lets it go on.
struct FakePause : HoldPoint {
  int calls = 0;
  int holdAt = 0;  // 0: never hold
  std::vector<std::int32_t> durations;

  void Pause(std::int32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex);
    durations.push_back(milliseconds);
    ++calls;
    if (calls == holdAt) {
      HoldHere(lock);
      holding = false;
    }
    changed.notify_all();
  }
  int Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  std::vector<std::int32_t> Durations() {
    std::lock_guard<std::mutex> lock(mutex);
    return durations;
  }
  void Reset(int hold) {
    std::lock_guard<std::mutex> lock(mutex);
    calls = 0;
    holdAt = hold;
    holding = released = false;
    durations.clear();
  }
};

Recorder recorder;
FakePause fakePause;

// Waits until every worker thread has returned, so that what has been
// recorded is all there will be.
void WaitForWorkers() {
  ASSERT_TRUE(WaitUntil([] { return RunningWorkerThreads() == 0; }, WhileWaiting::Dispatch));
}

// The share buttons' kind under a name of its own that records every program
// write before the kind's own handling.
const char kRecordedKind[] = "RecordedSuperbuttonEx";

void RegisterRecordedKind() {
  static const bool registered = [] {
    ControlKind kind = *FindControlKind(SuperbuttonEx::Kind);
    kind.name = kRecordedKind;
    kind.normaliseWrite = [inner = kind.normaliseWrite](ControlRecord& record, std::int32_t number) {
      recorder.Add(record, number, fakePause.Calls());
      if (inner) inner(record, number);
    };
    RegisterControlKind(std::move(kind));
    return true;
  }();
  (void)registered;
}

// The main window from the program's description, its five share buttons
// (controls 3 to 7) made of the recording kind; no handler bound.
void LoadWindowWithRecordedStrip() {
  LoadMainWindowForTest();  // readies the runtime and EX_UI
  UnloadMainWindowForTest();
  RegisterRecordedKind();
  const Bytes& bytes = BuiltInData("MainWindow.window");
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::string description;
  for (std::string line; std::getline(lines, line);) {
    for (const Button& b : kStrip) {
      const std::string head = "control " + std::to_string(b.ref.control) + " ";
      const std::size_t kind = line.find(" SuperbuttonEx ");
      if (line.rfind(head, 0) == 0 && kind != std::string::npos)
        line.replace(kind, std::strlen(" SuperbuttonEx "), std::string(" ") + kRecordedKind + " ");
    }
    description += line + "\n";
  }
  std::string error;
  ASSERT_TRUE(LoadWindowDescriptions(description, &error)) << error;
  ASSERT_TRUE(InstantiateWindow(MainWindow));
  for (const Button& b : kStrip) ASSERT_EQ(ControlKindOf(b.ref), kRecordedKind);
}

class ShareStrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Workers that earlier tests left running end before this window exists.
    closingFlag = 1;
    WaitForWorkers();
    closingFlag = 0;
    LoadWindowWithRecordedStrip();
    SetPauseHook([](std::int32_t milliseconds) { fakePause.Pause(milliseconds); });
  }

  static void TearDownTestSuite() {
    SetPauseHook(nullptr);
    UnloadMainWindowForTest();
    // The program's own description again, for the tests that follow.
    const Bytes& description = BuiltInData("MainWindow.window");
    LoadWindowDescriptions(std::string(description.begin(), description.end()));
  }

  void SetUp() override {
    closingFlag = 0;
    shareBarHovered = 0;
    shareBarExpanded = 0;
    fakePause.Reset(0);
  }

  void TearDown() override {
    fakePause.Release();  // never leave a worker held
    recorder.Release();
    WaitForWorkers();
    // Back to the program's start values for the tests that follow.
    closingFlag = 0;
    shareBarHovered = 0;
    shareBarExpanded = 0;
  }

  // The strip as the description shows it, or collapsed, with the pointer
  // away from it; flags to match.
  void ShowExpanded() {
    for (const Button& b : kStrip) WriteControlProperty(b.ref, CommonProperty::Width, b.fullWidth);
    WriteControlProperty(kHome.ref, SuperbuttonEx::Caption, "软件主页");
    shareBarExpanded = 1;
    shareBarHovered = 0;
    recorder.Clear();
  }
  void ShowCollapsed() {
    for (const Button& b : kStrip) WriteControlProperty(b.ref, CommonProperty::Width, 0);
    WriteControlProperty(kHome.ref, CommonProperty::Width, 32);
    WriteControlProperty(kHome.ref, SuperbuttonEx::Caption, "");
    shareBarExpanded = 0;
    shareBarHovered = 0;
    recorder.Clear();
  }

  static void StartCollapseAsAtStartUp() {
    shareBarExpanded = 1;
    DWORD threadId = 0;
    StartThread(CollapseShareBarThread, nullptr, threadId);
  }
};

TEST_F(ShareStrip, TheWindowStartsWithTheStripExpandedAtItsFullWidths) {
  UnloadMainWindowForTest();
  LoadWindowWithRecordedStrip();
  for (const Button& b : kStrip) EXPECT_EQ(ReadControlProperty(b.ref, CommonProperty::Width).AsInt(), b.fullWidth);
  EXPECT_EQ(ReadControlProperty(kHome.ref, SuperbuttonEx::Caption).AsText(), "软件主页");
}

TEST_F(ShareStrip, TheFirstCollapseComesAfterOneSecondAndEndsAtTheHomePicture) {
  ShowExpanded();
  StartCollapseAsAtStartUp();
  const std::vector<std::string> expected = CollapseWrites();
  ASSERT_TRUE(WaitUntil([&] { return shareBarExpanded == 0; }, WhileWaiting::Dispatch));
  EXPECT_EQ(recorder.Writes(), expected);
  // The whole wait, 100 pauses of 10 ms, comes before the first write, and no
  // pause between the writes.
  EXPECT_EQ(fakePause.Durations(), std::vector<std::int32_t>(100, 10));
  EXPECT_EQ(recorder.PausesBefore(), std::vector<int>(expected.size(), 100));
  EXPECT_EQ(ReadControlProperty(kHome.ref, CommonProperty::Width).AsInt(), 32);
  EXPECT_EQ(ReadControlProperty(kHome.ref, SuperbuttonEx::Caption).AsText(), "");
  for (const Button& b : {kTencent, kSina, kQzone, kDouban})
    EXPECT_EQ(ReadControlProperty(b.ref, CommonProperty::Width).AsInt(), 0);
}

struct EnterCase {
  const char* name;
  const char* button;
  void (*enter)();
  int atPause;  // the pause during which the pointer enters
};
const EnterCase kEnters[] = {
    {"Home", "home", OnHomePageButtonMouseEnter, 1},
    {"TencentWeibo", "腾讯微博", OnTencentWeiboButtonMouseEnter, 50},
    {"SinaWeibo", "新浪微博", OnSinaWeiboButtonMouseEnter, 99},
    {"Qzone", "QQ空间", OnQzoneButtonMouseEnter, 100},
    {"Douban", "豆瓣", OnDoubanButtonMouseEnter, 30},
};

class ShareStripEnter : public ShareStrip, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(ShareStripEnter, ThePointerOnTheStripWithinTheFirstSecondKeepsItExpanded) {
  const EnterCase& c = GetParam();
  SCOPED_TRACE(c.button);
  ShowExpanded();
  fakePause.Reset(c.atPause);
  StartCollapseAsAtStartUp();
  fakePause.WaitUntilHeld();
  c.enter();
  fakePause.Release();
  WaitForWorkers();
  // The wait ends at its next step; nothing is written.
  EXPECT_EQ(fakePause.Calls(), c.atPause);
  EXPECT_TRUE(recorder.Writes().empty());
  EXPECT_EQ(shareBarExpanded, 1);
  EXPECT_EQ(shareBarHovered, 1);
}

TEST_P(ShareStripEnter, LeavingOneButtonAndEnteringAnotherWithinTheWaitChangesNothing) {
  const EnterCase& c = GetParam();
  SCOPED_TRACE(c.button);
  ShowExpanded();
  shareBarHovered = 1;
  fakePause.Reset(c.atPause);
  OnQzoneButtonMouseLeave();
  EXPECT_EQ(shareBarHovered, 0);
  fakePause.WaitUntilHeld();
  c.enter();
  fakePause.Release();
  WaitForWorkers();
  EXPECT_TRUE(recorder.Writes().empty());
  EXPECT_EQ(shareBarExpanded, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShareStripEnter, ::testing::ValuesIn(kEnters),
                         [](const ::testing::TestParamInfo<EnterCase>& c) { return c.param.name; });

struct LeaveCase {
  const char* name;
  void (*leave)();
};
const LeaveCase kLeaves[] = {
    {"Home", OnHomePageButtonMouseLeave},       {"TencentWeibo", OnTencentWeiboButtonMouseLeave},
    {"SinaWeibo", OnSinaWeiboButtonMouseLeave}, {"Qzone", OnQzoneButtonMouseLeave},
    {"Douban", OnDoubanButtonMouseLeave},
};

class ShareStripLeave : public ShareStrip, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ShareStripLeave, LeavingAnyButtonCollapsesTheStripFromTheRight) {
  ShowExpanded();
  shareBarHovered = 1;
  fakePause.Reset(0);
  GetParam().leave();
  ASSERT_TRUE(WaitUntil([] { return shareBarExpanded == 0; }, WhileWaiting::Dispatch));
  EXPECT_EQ(recorder.Writes(), CollapseWrites());
  EXPECT_EQ(fakePause.Calls(), 100);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShareStripLeave, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<LeaveCase>& c) { return c.param.name; });

TEST_F(ShareStrip, EnteringTheHomeButtonOfTheCollapsedStripExpandsIt) {
  ShowCollapsed();
  OnHomePageButtonMouseEnter();
  EXPECT_EQ(shareBarHovered, 1);
  EXPECT_EQ(shareBarExpanded, 1);
  const std::vector<std::string> expected = ExpansionWrites();
  ASSERT_TRUE(WaitUntil([&] { return recorder.Writes().size() >= expected.size(); }, WhileWaiting::Dispatch));
  WaitForWorkers();
  EXPECT_EQ(recorder.Writes(), expected);
  EXPECT_EQ(fakePause.Calls(), 0);
  for (const Button& b : kStrip) EXPECT_EQ(ReadControlProperty(b.ref, CommonProperty::Width).AsInt(), b.fullWidth);
  EXPECT_EQ(ReadControlProperty(kHome.ref, SuperbuttonEx::Caption).AsText(), "软件主页");
  EXPECT_EQ(shareBarExpanded, 1);

  // Entering it again while expanded starts nothing.
  recorder.Clear();
  OnHomePageButtonMouseEnter();
  WaitForWorkers();
  EXPECT_TRUE(recorder.Writes().empty());
}

class ShareStripEnterCollapsed : public ShareStrip, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(ShareStripEnterCollapsed, EnteringAnotherButtonNeverExpandsTheStrip) {
  ShowCollapsed();
  GetParam().enter();
  WaitForWorkers();
  EXPECT_EQ(shareBarHovered, 1);
  EXPECT_EQ(shareBarExpanded, 0);
  EXPECT_TRUE(recorder.Writes().empty());
}

// Every button but the home button, which expands the strip.
INSTANTIATE_TEST_SUITE_P(OtherButtons, ShareStripEnterCollapsed,
                         ::testing::ValuesIn(std::begin(kEnters) + 1, std::end(kEnters)),
                         [](const ::testing::TestParamInfo<EnterCase>& c) { return c.param.name; });

TEST_F(ShareStrip, TwoLeavesCollapseTheStripOnce) {
  ShowExpanded();
  shareBarHovered = 1;
  OnSinaWeiboButtonMouseLeave();
  OnQzoneButtonMouseLeave();
  ASSERT_TRUE(WaitUntil([] { return shareBarExpanded == 0 && fakePause.Calls() == 200; }, WhileWaiting::Dispatch));
  WaitForWorkers();
  EXPECT_EQ(recorder.Writes(), CollapseWrites());

  // A leave after the collapse finds it collapsed and writes nothing.
  recorder.Clear();
  OnHomePageButtonMouseLeave();
  ASSERT_TRUE(WaitUntil([] { return fakePause.Calls() == 300; }, WhileWaiting::Dispatch));
  WaitForWorkers();
  EXPECT_TRUE(recorder.Writes().empty());
  EXPECT_EQ(shareBarExpanded, 0);
}

// The pointer leaves less than a second after entering the home button, and
// the collapse's wait ends while the expansion is still growing: the collapse
// waits for it, then shrinks the whole strip.
TEST_F(ShareStrip, ACollapseThatMeetsARunningExpansionWaitsForIt) {
  ShowCollapsed();
  recorder.holdAtWrite = 30;  // the expansion stops inside its home button
  OnHomePageButtonMouseEnter();
  recorder.WaitUntilHeld();
  OnHomePageButtonMouseLeave();
  ASSERT_TRUE(WaitUntil([] { return fakePause.Calls() == 100; }));  // a writer is held
  // Time for the collapse to reach the strip and wait there; were it to come
  // later, it would still find the expansion running.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  recorder.Release();
  ASSERT_TRUE(WaitUntil([] { return shareBarExpanded == 0; }, WhileWaiting::Dispatch));
  std::vector<std::string> expected = ExpansionWrites();
  for (const std::string& w : CollapseWrites()) expected.push_back(w);
  EXPECT_EQ(recorder.Writes(), expected);
}

struct ClosingCase {
  const char* id;
  const char* name;
  bool collapse;
  int closeAfterWidthWrite;
};

// The writes of a whole animation cut after its n-th width write; a caption
// write that comes before the next width write still belongs to it.
std::vector<std::string> CutAfterWidthWrite(const std::vector<std::string>& writes, int n) {
  std::vector<std::string> cut;
  const std::string widthMark = ":" + std::to_string(CommonProperty::Width) + "=";
  int widths = 0;
  for (const std::string& w : writes) {
    const bool isWidth = w.find(widthMark) != std::string::npos;
    if (isWidth && widths == n) break;
    cut.push_back(w);
    if (isWidth) ++widths;
  }
  return cut;
}

const ClosingCase kClosings[] = {
    {"CollapseFirstWrite", "collapse, first write", true, 1},
    {"CollapseDoubanAt0", "collapse, 豆瓣 at 0", true, 69},
    {"CollapseTencentWeiboAt0", "collapse, 腾讯微博 at 0 (the home caption is still cleared)", true, 69 + 89 + 93 + 93},
    {"CollapseHomeAt60", "collapse, home at 60", true, 69 + 89 + 93 + 93 + 33},
    {"ExpansionFirstWrite", "expansion, first write", false, 1},
    {"ExpansionHomeAt92", "expansion, home at 92 (its caption still comes)", false, 60},
    {"ExpansionQzoneAt40", "expansion, QQ空间 at 40", false, 60 + 92 + 92 + 40},
};

class ShareStripClosing : public ShareStrip, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ShareStripClosing, ClosingStopsAnAnimationBeforeItsNextWidthWrite) {
  const ClosingCase& c = GetParam();
  SCOPED_TRACE(c.name);
  closingFlag = 0;
  fakePause.Reset(0);
  if (c.collapse) {
    ShowExpanded();
    recorder.closeAfterWidthWrite = c.closeAfterWidthWrite;
    StartCollapseAsAtStartUp();
  } else {
    ShowCollapsed();
    recorder.closeAfterWidthWrite = c.closeAfterWidthWrite;
    OnHomePageButtonMouseEnter();
  }
  const std::vector<std::string> expected =
      CutAfterWidthWrite(c.collapse ? CollapseWrites() : ExpansionWrites(), c.closeAfterWidthWrite);
  ASSERT_TRUE(WaitUntil([&] { return recorder.Writes().size() >= expected.size(); }, WhileWaiting::Dispatch));
  WaitForWorkers();
  EXPECT_EQ(recorder.Writes(), expected);
  EXPECT_EQ(shareBarExpanded, 1);  // a stopped collapse never counts as collapsed
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShareStripClosing, ::testing::ValuesIn(kClosings),
                         [](const ::testing::TestParamInfo<ClosingCase>& c) { return c.param.id; });

}  // namespace
