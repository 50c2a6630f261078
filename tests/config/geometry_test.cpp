// A window's state and bounds saved into and restored from their section.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <tuple>

#include "platform/runtime/files/registry.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/text_ops.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/list_controls.h"
#include "platform/runtime/windows/window_description.h"
#include "tests/config/store_fixture.h"

namespace {

constexpr WindowId kWindow = 951;
constexpr ControlRef kSelf{kWindow, 0};

const std::string kDescription = reinterpret_cast<const char*>(
    u8R"(
window 951 尺寸窗口 pos=100,50,300,200
)");

using Geometry = std::array<std::int32_t, 5>;  // state, left, top, width, height

class GeometryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    EnsureUiApplication();
    std::string error;
    ASSERT_TRUE(LoadWindowDescriptions(kDescription, &error)) << error;
    ASSERT_TRUE(InstantiateWindow(kWindow));
    DispatchWaitingMessages();
  }
  void TearDown() override {
    SetRegistryFileLocation("");
    UnloadWindow(kWindow);
    DispatchWaitingMessages();
    StoreTest::TearDown();
  }
  // The geometry section holding the lines of ini, in the INI file or, one
  // value per line, in the registry.
  void UseStorage(StorageKind kind, const std::string& ini) {
    if (kind != RegistryStorage) {
      OpenWith(store, ini);
      return;
    }
    std::filesystem::remove(dir_ + "/registry");
    SetRegistryFileLocation(dir_ + "/registry");
    ASSERT_TRUE(store.SetFile(Path(), RegistryStorage));
    store.Close();  // no INI text at all
    for (const std::string& line : SplitAtSeparator(ini, "\r\n")) {
      std::size_t equals = line.find('=');
      if (equals == std::string::npos) continue;  // the header
      ASSERT_TRUE(StoreRegistryValue(RootClassesRoot, "Brivane软件\\t\\主界面.尺寸\\" + line.substr(0, equals),
                                     line.substr(equals + 1)));
    }
  }
  // The widget on the screen.
  static Geometry Shown() {
    const QRect shown = WidgetOf(kSelf)->geometry();
    return {0, shown.x(), shown.y(), shown.width(), shown.height()};
  }
  // The record, as the runtime reads it back at once.
  static Geometry Now() {
    Geometry g;
    g[0] = ReadControlProperty(kSelf, WindowProperty::WindowState).AsInt();
    for (int i = 0; i < 4; ++i) g[i + 1] = ReadControlProperty(kSelf, i).AsInt();
    return g;
  }
  TestStore store;
};

TEST_F(GeometryTest, SaveOfANormalWindowAppendsTheSectionWithEachNewKeyBelowTheHeader) {
  for (const std::string name : {"", "主界面"}) {
    SCOPED_TRACE(name);
    OpenWith(store, "[a]\r\nk=1\r\n");
    store.SaveWindowGeometry(kWindow, name);
    EXPECT_EQ(store.Content(),
              "[a]\r\nk=1\r\n\r\n[主界面.尺寸]\r\n高度=200\r\n宽度=300\r\n顶边=50\r\n左边=100\r\n位置=0");
    ExpectMirror(store);
  }
}

TEST_F(GeometryTest, SaveOfAMinimisedOrMaximisedWindowWritesTheStateOnly) {
  for (std::int32_t state : {2, 3}) {
    SCOPED_TRACE(state);
    OpenWith(store, "");
    WriteControlProperty(kSelf, WindowProperty::WindowState, state);
    store.SaveWindowGeometry(kWindow, "主窗口");
    EXPECT_EQ(store.Content(), "[主窗口.尺寸]\r\n位置=" + std::to_string(state));
    WriteControlProperty(kSelf, WindowProperty::WindowState, 0);
    DispatchWaitingMessages();
  }
}

// Where a 300 x 200 window stands when centred on the screen's free area.
Geometry Centred(std::int32_t width = 300, std::int32_t height = 200) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  return {0, area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height};
}

// Stands for the centred window's left or top edge in an expected geometry.
constexpr std::int32_t kCentredEdge = std::numeric_limits<std::int32_t>::min();

struct RestoreCase {
  const char* name;
  const char* ini;
  Geometry expected;
};

class RestoreTable : public GeometryTest, public testing::WithParamInterface<std::tuple<StorageKind, RestoreCase>> {};

TEST_P(RestoreTable, AppliesWhatIsStoredAndKeepsTheRest) {
  const auto& [kind, c] = GetParam();
  const Geometry centred = Centred();
  Geometry expected = c.expected;
  for (int i : {1, 2}) {
    if (expected[i] == kCentredEdge) expected[i] = centred[i];
  }
  SCOPED_TRACE(std::string(c.ini) + (kind == RegistryStorage ? " (registry)" : ""));
  MoveControl(kSelf, 100, 50, 300, 200);
  WriteControlProperty(kSelf, WindowProperty::WindowState, 0);
  DispatchWaitingMessages();
  ASSERT_EQ(Now(), (Geometry{0, 100, 50, 300, 200}));
  UseStorage(kind, c.ini);
  store.RestoreWindowGeometry(kWindow);
  EXPECT_EQ(Now(), expected);
  // The view takes the record and leaves it as it is; a window at the
  // screen's very edge the platform moves by its frame.
  DispatchWaitingMessages();
  if (expected[0] == 0 && expected[1] > 0) {
    EXPECT_EQ(Now(), expected);
    EXPECT_EQ(Shown(), expected);
  }
  EXPECT_EQ(store.Content(), kind == RegistryStorage ? "" : c.ini);  // a restore writes nothing
}

INSTANTIATE_TEST_SUITE_P(
    GeometryTest, RestoreTable,
    testing::Combine(
        testing::Values(FileStorage, RegistryStorage),
        testing::Values(
            RestoreCase{"NoSection", "", {0, 100, 50, 300, 200}},  // no section: as it is
            RestoreCase{"CutTowardZero", "[主界面.尺寸]\r\n左边=12.7\r\n", {0, 12, 50, 300, 200}},
            // -1 keeps the width
            RestoreCase{"MinusOneKeepsTheWidth", "[主界面.尺寸]\r\n宽度=-1\r\n高度=150\r\n", {0, 100, 50, 300, 150}},
            // not a number: 0
            RestoreCase{"NotANumberIsZero", "[主界面.尺寸]\r\n左边=abc\r\n", {0, 0, 50, 300, 200}},
            RestoreCase{"Normal",
                        "[主界面.尺寸]\r\n位置=0\r\n左边=10\r\n顶边=20\r\n宽度=330\r\n高度=220\r\n",
                        {0, 10, 20, 330, 220}},
            // Centred reads back as normal, so the stored bounds follow.
            RestoreCase{"CentredThenStoredBounds",
                        "[主界面.尺寸]\r\n位置=1\r\n左边=10\r\n顶边=20\r\n宽度=330\r\n高度=220\r\n",
                        {0, 10, 20, 330, 220}},
            // Centred alone: both edges centred, and they stay.
            RestoreCase{"CentredAlone", "[主界面.尺寸]\r\n位置=1\r\n", {0, kCentredEdge, kCentredEdge, 300, 200}},
            // Centred at the size it had; the stored parts apply afterwards.
            RestoreCase{"CentredThenWidth",
                        "[主界面.尺寸]\r\n位置=1\r\n宽度=400\r\n",
                        {0, kCentredEdge, kCentredEdge, 400, 200}},
            RestoreCase{"CentredThenTop", "[主界面.尺寸]\r\n位置=1\r\n顶边=20\r\n", {0, kCentredEdge, 20, 300, 200}},
            RestoreCase{"MinimisedKeepsTheBounds",
                        "[主界面.尺寸]\r\n位置=2\r\n左边=10\r\n宽度=330\r\n",
                        {2, 100, 50, 300, 200}})),
    [](const testing::TestParamInfo<std::tuple<StorageKind, RestoreCase>>& caseInfo) {
      return std::string(std::get<0>(caseInfo.param) == RegistryStorage ? "Registry_" : "File_") +
             std::get<1>(caseInfo.param).name;
    });

TEST_F(GeometryTest, ACentredWindowTakesTheStoredBoundsAfterwards) {
  for (StorageKind kind : {FileStorage, RegistryStorage}) {
    SCOPED_TRACE(kind);
    MoveControl(kSelf, 100, 50, 300, 200);
    DispatchWaitingMessages();
    UseStorage(kind, "[主界面.尺寸]\r\n位置=1\r\n左边=10\r\n顶边=20\r\n宽度=330\r\n高度=220\r\n");
    store.RestoreWindowGeometry(kWindow);
    DispatchWaitingMessages();  // the view takes the record
    EXPECT_EQ(Shown(), (Geometry{0, 10, 20, 330, 220}));
    EXPECT_EQ(Now(), (Geometry{0, 10, 20, 330, 220}));
    // Saved again, the window is a normal one.
    store.SaveWindowGeometry(kWindow);
    EXPECT_EQ(store.ReadNumber("位置", 9), 0);
  }
}

TEST_F(GeometryTest, TheGeometrySectionStaysCurrent) {
  OpenWith(store, "");
  store.SetSection("基本设置");
  store.RestoreWindowGeometry(kWindow, "设置窗口");
  store.WriteText("k", "v");
  EXPECT_EQ(store.Content(), "[设置窗口.尺寸]\r\nk=v");
}

}  // namespace
