// A window closed while program code of it is still running: the code lets
// messages run (a wait, a box), the close comes in, and the code and the Qt
// event that called it then go on. The record goes at once; the widgets (and
// the window's timers) only once nothing stands in them any more.
#include <QCloseEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/program/program.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

enum class Entry { RightButtonHandler, TimerProcedure };
enum class Close { WindowSystem, Unload };

struct TeardownCase {
  const char* name;
  Entry entry;
  Close close;
};

void PrintTo(const TeardownCase& c, std::ostream* out) { *out << c.name; }

// What the running code saw once its window was closed.
struct Seen {
  bool ran = false;
  bool loadedAfterClose = true;
  bool buttonViewAlive = false;
  bool windowViewAlive = false;
  PropertyValue captionAfterClose;
  int closeRequests = 0;
};
Seen seen;
Close closeKind = Close::WindowSystem;
QPointer<QWidget> buttonView;
QPointer<QWidget> windowView;

void AskToClose() {
  if (closeKind == Close::WindowSystem)
    QCoreApplication::postEvent(WidgetOf(kSelf), new QCloseEvent);
  else
    UnloadWindow(kWindow);
}

// Asks for the close, then lets messages run the way a waiting handler does,
// and goes on with its window afterwards.
void CloseWhilePumping() {
  seen.ran = true;
  AskToClose();
  for (int i = 0; i < 1000 && IsWindowLoaded(kWindow); ++i) DispatchWaitingMessages();
  for (int i = 0; i < 20; ++i) DispatchWaitingMessages();  // the release gets its chances
  seen.loadedAfterClose = IsWindowLoaded(kWindow);
  seen.buttonViewAlive = !buttonView.isNull();
  seen.windowViewAlive = !windowView.isNull();
  WriteControlProperty(kButton, ButtonEx::Caption, "after");  // a closed window ignores it
  seen.captionAfterClose = ReadControlProperty(kButton, ButtonEx::Caption);
}

// Left armed: the close stops it while its procedure runs.
void TimerProcedure(HWND, UINT, UINT_PTR, DWORD) {
  if (seen.ran) return;  // a tick inside the wait
  CloseWhilePumping();
}

class WindowTeardownTest : public ::testing::TestWithParam<TeardownCase> {};

TEST_P(WindowTeardownTest, WidgetsOutliveTheCodeThatClosedTheirWindow) {
  TestWindow window;
  ASSERT_TRUE(window.loaded) << window.loadError;
  seen = Seen();
  closeKind = GetParam().close;
  SetEventHandlerTable({
      {"ButtonRight", CloseWhilePumping},
      {"OnClose", [] { ++seen.closeRequests; }},
  });
  buttonView = WidgetOf(kButton);
  windowView = WidgetOf(kSelf);
  ASSERT_TRUE(buttonView && windowView);

  if (GetParam().entry == Entry::RightButtonHandler) {
    SendMouse(buttonView, QEvent::MouseButtonPress, Qt::RightButton);
  } else {
    StartWindowTimer(NativeHandleOf(kWindow), "gzzt", 1, TimerProcedure);
    WaitUntil([] { return seen.ran; }, WhileWaiting::Dispatch);
  }

  ASSERT_TRUE(seen.ran);
  EXPECT_FALSE(seen.loadedAfterClose);
  EXPECT_TRUE(seen.buttonViewAlive);
  EXPECT_TRUE(seen.windowViewAlive);
  EXPECT_EQ(seen.captionAfterClose, PropertyValue());
  EXPECT_EQ(seen.closeRequests, GetParam().close == Close::WindowSystem ? 1 : 0);
  EXPECT_EQ(WidgetOf(kButton), nullptr);  // the runtime no longer knows the views
  EXPECT_FALSE(windowView && windowView->isVisible());

  // Back at the top, with nothing of the window's code on the stack.
  WaitUntil([] { return windowView.isNull(); }, WhileWaiting::Dispatch);
  EXPECT_TRUE(buttonView.isNull());
  EXPECT_TRUE(windowView.isNull());
  EXPECT_EQ(ObjectsAwaitingRelease(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTeardownTest,
    ::testing::Values(TeardownCase{"HandlerWindowSystemClose", Entry::RightButtonHandler, Close::WindowSystem},
                      TeardownCase{"HandlerUnload", Entry::RightButtonHandler, Close::Unload},
                      TeardownCase{"TimerWindowSystemClose", Entry::TimerProcedure, Close::WindowSystem},
                      TeardownCase{"TimerUnload", Entry::TimerProcedure, Close::Unload}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// The same through the runtime's application: the handler runs in the
// program's message loop, the loop ends once it has returned, the widgets
// are gone before the exit routine, and the exit routine runs once.
int exitRoutineRuns = 0;
int awaitingAtExit = -1;
void CountingExit() {
  ++exitRoutineRuns;
  awaitingAtExit = ObjectsAwaitingRelease();
}

int StartupThatClosesFromAHandler() {
  SetEventHandlerTable({
      {"ButtonRight", CloseWhilePumping},
      {"OnClose", [] { ++seen.closeRequests; }},
  });
  RegisterExitRoutine(CountingExit);
  InstantiateWindow(kWindow);
  buttonView = WidgetOf(kButton);
  windowView = WidgetOf(kSelf);
  // The press comes from the loop, as the user's would.
  const QPointF at = QRectF(buttonView->rect()).center();
  QCoreApplication::postEvent(buttonView, new QMouseEvent(QEvent::MouseButtonPress, at, buttonView->mapToGlobal(at),
                                                          Qt::RightButton, Qt::RightButton, Qt::NoModifier));
  RunMessageLoop();
  return 5;
}

TEST(WindowTeardownProgramTest, ClosingInsideAWaitingHandlerEndsTheProgramNormally) {
  EnsureUiApplication();
  InstallExui();
  SetResourceSource(TestResource, TestResourceNames);
  ASSERT_TRUE(LoadWindowDescriptions(kDescription));
  seen = Seen();
  closeKind = Close::WindowSystem;
  exitRoutineRuns = 0;
  awaitingAtExit = -1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunProgram(1, argv, StartupThatClosesFromAHandler), 5);
  RegisterExitRoutine(nullptr);
  SetEventHandlerTable({});
  EXPECT_TRUE(seen.ran);
  EXPECT_FALSE(seen.loadedAfterClose);
  EXPECT_TRUE(seen.buttonViewAlive);
  EXPECT_EQ(seen.closeRequests, 1);
  EXPECT_EQ(exitRoutineRuns, 1);
  EXPECT_EQ(awaitingAtExit, 0);
  EXPECT_TRUE(windowView.isNull());
}

}  // namespace
