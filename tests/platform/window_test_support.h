/*
 * Builds the single test window that the window tests share. SmallIco is served as the only
 * resource, "test.ico". kDescription declares window 901 with eleven controls, which the
 * kButton-style refs address. InstallHandlers turns each handler name into a line appended to Log.
 * TestWindow loads and shows the window for the length of one test. SendMouse, Click and TypeKey
 * deliver events synchronously through QApplication::sendEvent, so a test can read Log right after
 * calling them.
 */
#pragma once
// Shared by the window runtime and EX_UI tests: a test window loaded from a
// description text, handlers that record what ran, and simulated user input.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/runtime/files/embedded_resources.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/runtime/windows/window_runtime.h"
#include "tests/wait_until.h"

namespace window_test {

// A 16x16 ICO: one 32-bit DIB image, opaque red left half, clear right half.
inline Bytes SmallIco() {
  // Offset 22 is the 6-byte ICONDIR plus one 16-byte entry. Bytes 14 to 17 hold the image size and
  // are patched once the DIB is built.
  Bytes ico = {0,  0,  1, 0, 1, 0,                     // ICONDIR: icon, one image
               16, 16, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0,  // entry; size and offset filled below
               22, 0,  0, 0};
  Bytes dib(40, 0);
  dib[0] = 40;
  dib[4] = 16;
  dib[8] = 32;  // colour and mask: twice the height
  dib[12] = 1;
  // 32 bits per pixel, so the DIB has no palette.
  dib[14] = 32;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool red = x < 8;
      // Pixels are stored blue, green, red, alpha: red is {0,0,255,255} and clear is all zero.
      // Every row is the same, so the bottom-up row order does not matter.
      dib.insert(dib.end(), {0, 0, static_cast<std::uint8_t>(red ? 255 : 0), static_cast<std::uint8_t>(red ? 255 : 0)});
    }
  // 16 bits per row padded to 4 bytes. All zero, so the mask clears nothing and the clear half
  // comes from the alpha bytes alone.
  dib.insert(dib.end(), 16 * 4, 0);  // AND mask rows of 4 bytes
  // 40 header bytes + 16*16*4 pixel bytes + 64 mask bytes = 1128, stored lowest byte first.
  const auto size = static_cast<std::uint32_t>(dib.size());
  for (int i = 0; i < 4; ++i) ico[14 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  ico.insert(ico.end(), dib.begin(), dib.end());
  return ico;
}

// Both statics are built once and returned by reference, so callers may keep the reference. Any
// name but "test.ico" gets the empty one.
inline const Bytes& TestResource(std::string_view name) {
  static const Bytes ico = SmallIco();
  static const Bytes none;
  return name == "test.ico" ? ico : none;
}
inline std::vector<std::string> TestResourceNames() { return {"test.ico"}; }

// What the handlers saw, in order.
inline std::vector<std::string>& Log() {
  // A single log shared by all tests in the process, which is why tests and TestWindow clear it.
  static std::vector<std::string> log;
  return log;
}

// Must match the window line of kDescription; each ControlRef pairs that id with a control id from
// its control lines, and id 0 is the window itself.
constexpr WindowId kWindow = 901;
constexpr ControlRef kButton{kWindow, 1};
constexpr ControlRef kCheck{kWindow, 2};
constexpr ControlRef kEdit{kWindow, 3};
constexpr ControlRef kCombo{kWindow, 4};
constexpr ControlRef kSwitch{kWindow, 5};
constexpr ControlRef kTip{kWindow, 6};
constexpr ControlRef kProgress{kWindow, 7};
constexpr ControlRef kPanel{kWindow, 8};
constexpr ControlRef kSuper{kWindow, 9};
constexpr ControlRef kLabel{kWindow, 10};
constexpr ControlRef kSkin{kWindow, 11};
constexpr ControlRef kSelf{kWindow, 0};

// The description is UTF-8, like the data files, so the literal is u8.
inline const std::string kDescription = reinterpret_cast<const char*>(
    u8R"(# a window with one control of each EX_UI kind
window 901 测试窗口 caption="测试" pos=40,40,420,300 icon=@test.ico e0=OnReady e1=OnClose
control 1 按钮EX甲 ButtonEx pos=10,40,80,24 tab=2 p8="甲" e0=ButtonClick e2=ButtonEnter e3=ButtonLeave e7=ButtonRight
control 2 选择框EX乙 ChoiceboxEx pos=10,70,120,24 tab=1 p8="乙" p10=0 e0=CheckClick
control 3 编辑框EX丙 EditboxEx pos=10,100,80,24 tab=4 accessible="分钟" p8="52" e0=EditChanged
control 4 组合框EX丁 ComboboxEx parent=8 pos=10,40,96,26 e1=ComboPicked
control 5 图片按钮EX戊 ImagebuttonEx pos=150,40,39,24 tab=3 accessible="设置" e0=SwitchClick
control 6 编辑框EX提示 EditboxEx pos=200,30,200,60 multiline=1 readonly=1 font="黑体" fontsize=14
control 7 进度条EX ProgressbarEx pos=10,130,300,20 p10=100
control 8 分组框EX MinutesboxEx pos=10,160,300,100 p8="设置"
control 9 超级按钮EX SuperbuttonEx pos=150,70,150,40 p8="开始\r\n工作" e0=NotInTheTable
control 10 标签EX LabelEx pos=320,130,80,20 p8="标签"
control 11 窗口EX WindowEx pos=0,0,10,10 caption="测试 v1" p32=@test.ico
)");

inline void Record(const std::string& what) { Log().push_back(what); }

inline void InstallHandlers() {
  // The keys are the handler names after eN= in kDescription. NotInTheTable, the superbutton's
  // name, has no entry. Handlers that read a property log its value as of the moment they run.
  SetEventHandlerTable({
      {"OnReady", [] { Record("OnReady visible=" + std::to_string(WidgetOf(kSelf)->isVisible())); }},
      {"OnClose", [] { Record("OnClose"); }},
      {"ButtonClick", [] { Record("ButtonClick"); }},
      {"ButtonEnter", [] { Record("ButtonEnter"); }},
      {"ButtonLeave", [] { Record("ButtonLeave"); }},
      {"ButtonRight", [] { Record("ButtonRight"); }},
      {"CheckClick",
       [] { Record("CheckClick state=" + ReadControlProperty(kCheck, ChoiceboxEx::CheckState).AsText()); }},
      {"EditChanged", [] { Record("EditChanged text=" + ReadControlProperty(kEdit, EditboxEx::Text).AsText()); }},
      {"ComboPicked",
       [] { Record("ComboPicked item=" + ReadControlProperty(kCombo, ComboboxEx::CurrentItem).AsText()); }},
      {"SwitchClick",
       [] { Record("SwitchClick pressed=" + ReadControlProperty(kSwitch, ImagebuttonEx::Pressed).AsText()); }},
  });
}

// Loads and shows the test window; unloads it at the end of the test.
class TestWindow {
 public:
  // The resource source is set before loading because the description names @test.ico. Handlers
  // are installed and the log cleared before the window is instantiated, so OnReady is logged. A
  // failed load leaves loaded false with its error and instantiates nothing.
  TestWindow() {
    EnsureUiApplication();
    InstallExui();
    SetResourceSource(TestResource, TestResourceNames);
    InstallHandlers();
    Log().clear();
    std::string error;
    loaded = LoadWindowDescriptions(kDescription, &error);
    loadError = error;
    if (loaded) InstantiateWindow(kWindow);
    DispatchWaitingMessages();
  }
  // Messages are dispatched so the unload completes, and the table is emptied so later tests never
  // reach these lambdas.
  ~TestWindow() {
    UnloadWindow(kWindow);
    DispatchWaitingMessages();
    SetEventHandlerTable({});
  }
  bool loaded = false;
  std::string loadError;
};

inline void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
  const QPointF at = QRectF(w->rect()).center();
  // A press reports the button as held; a release reports no button held. The point is the
  // widget's centre, in local and global coordinates.
  QMouseEvent event(type, at, w->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

inline void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonPress, button);
  SendMouse(w, QEvent::MouseButtonRelease, button);
}

inline void TypeKey(QWidget* w, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

// The view's own child of a type (the line edit of an edit box, ...).
template <typename T>
T* Inner(ControlRef ref) {
  // findChild searches all descendants and returns the first of type T; null if the view is gone.
  return ViewOf(ref) ? ViewOf(ref)->findChild<T*>() : nullptr;
}

}  // namespace window_test
