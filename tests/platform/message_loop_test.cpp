// Work a UI-thread handler leaves behind with RunBeforeLoopWaits: it must run
// before the loop sleeps, in whatever loop runs next, since nothing wakes the
// loop for it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <thread>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/windows/ui_application.h"
#include "tests/wait_until.h"

namespace {

class RunBeforeLoopWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUiApplication(); }

  // Runs `loop` until something quits it, or 10 s (a task that never ran).
  static qint64 RunLoop(QEventLoop& loop) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(10'000);
    QElapsedTimer clock;
    clock.start();
    loop.exec();
    return clock.elapsed();
  }
};

// Nothing else happens in the loop: a task that waited for a wake-up would
// sleep until the guard; and what a task leaves behind runs as well.
TEST_F(RunBeforeLoopWaitsTest, RunsBeforeAnIdleLoopSleepsAndSoDoesWhatItLeaves) {
  QEventLoop loop;
  int ran = 0;
  QTimer::singleShot(0, [&] {
    RunBeforeLoopWaits([&] {
      ++ran;
      RunBeforeLoopWaits([&] {
        ++ran;
        loop.quit();
      });
    });
  });
  EXPECT_LT(RunLoop(loop), 5'000);
  EXPECT_EQ(ran, 2);
}

// A handler that opens a nested loop (a message box) after leaving work
// behind: the nested loop runs it before it waits.
TEST_F(RunBeforeLoopWaitsTest, ANestedLoopRunsItBeforeItWaits) {
  QEventLoop outer;
  bool ranInside = false;
  QTimer::singleShot(0, [&] {
    QEventLoop inner;
    RunBeforeLoopWaits([&] {
      ranInside = true;
      inner.quit();
    });
    RunLoop(inner);
    outer.quit();
  });
  EXPECT_LT(RunLoop(outer), 5'000);
  EXPECT_TRUE(ranInside);
}

TEST_F(RunBeforeLoopWaitsTest, DispatchingWaitingMessagesRunsIt) {
  bool ran = false;
  RunBeforeLoopWaits([&] { ran = true; });
  DispatchWaitingMessages();
  EXPECT_TRUE(ran);
}

TEST_F(RunBeforeLoopWaitsTest, FromAWorkerItRunsOnTheUiThread) {
  bool onUiThread = false;
  bool ran = false;
  std::thread worker([&] {
    RunBeforeLoopWaits([&] {
      onUiThread = IsUiThread();
      ran = true;
    });
  });
  worker.join();
  EXPECT_TRUE(WaitUntil([&] { return ran; }, WhileWaiting::Dispatch));
  EXPECT_TRUE(onUiThread);
}

}  // namespace
