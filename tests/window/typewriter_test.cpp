#include "window/typewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/runtime/loop/pause.h"
#include "tests/window/main_window_fixture.h"
#include "window/globals.h"

namespace {

std::string TipText() { return ReadControlProperty(编辑框EX滚动提示, EditboxEx::Text).AsText(); }

// Every 10 ms pause of a pumping wait becomes one counted step, taken at once;
// onStep runs inside the step, so a test can look at the tip area or act there.
class TypewriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMainWindowForTest();
    typewriterActive.store(0);
    typewriterBusy.store(0);
    closingFlag.store(0);
    SetPauseHook([this](std::int32_t ms) {
      EXPECT_EQ(ms, 10);
      ++steps;
      if (onStep) onStep(steps);
    });
  }
  void TearDown() override {
    SetPauseHook({});
    closingFlag.store(0);
    typewriterActive.store(0);
    typewriterBusy.store(0);
    UnloadMainWindowForTest();
  }

  int steps = 0;
  std::function<void(int)> onStep;
};

struct PumpingCase {
  const char* name;
  int duration;
  int steps;
};

class WaitPumpingSteps : public TypewriterTest, public ::testing::WithParamInterface<PumpingCase> {};

TEST_P(WaitPumpingSteps, WaitPumpingCountsTenMillisecondSteps) {
  const PumpingCase& c = GetParam();
  steps = 0;
  WaitPumping(c.duration);
  EXPECT_EQ(steps, c.steps) << c.duration;
}

INSTANTIATE_TEST_SUITE_P(Durations, WaitPumpingSteps,
                         ::testing::Values(PumpingCase{"Ms95", 95, 10}, PumpingCase{"Ms100", 100, 10},
                                           PumpingCase{"Ms10", 10, 1}, PumpingCase{"Ms11", 11, 2},
                                           PumpingCase{"Ms1", 1, 1}, PumpingCase{"Ms0", 0, 0},
                                           PumpingCase{"Negative", -5, 0}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(TypewriterTest, WaitPumpingEndsOnTheWatchedFlag) {
  SharedFlag flag{1};
  WaitPumping(1000, &flag);
  EXPECT_EQ(steps, 0);

  flag.store(0);
  onStep = [&](int step) {
    if (step == 3) flag.store(1);
  };
  WaitPumping(1000, &flag);
  EXPECT_EQ(steps, 3);
}

TEST_F(TypewriterTest, TypesAndMarksEachCharacter) {
  const std::string text = std::string("工") + " a\r\n";
  ASSERT_EQ(text.size(), 6u);
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, std::string("old"));
  struct Seen {
    std::string text;
    std::int32_t start;
    std::int32_t length;
  };
  std::map<int, Seen> seen;
  onStep = [&](int step) {
    if (step % 10 != 1) return;  // the first step after each character
    const EditSelection s = EditboxExSelection(编辑框EX滚动提示);
    seen[step] = {TipText(), s.start, s.length};
    EXPECT_EQ(typewriterActive.load(), 1);
    EXPECT_EQ(typewriterBusy.load(), 1);
  };
  EXPECT_TRUE(TypeTip(text));
  EXPECT_EQ(steps, 40);  // 100 ms for each of the four characters
  ASSERT_EQ(seen.size(), 4u);
  // 工 marked (select 0,1 covers its two bytes); after the space no select,
  // so only the caret that the insertion left at the end; a marked (select
  // 3,1); after CR LF again only the caret.
  EXPECT_EQ(seen[1].text, "工");
  EXPECT_EQ(seen[1].start, 0);
  EXPECT_EQ(seen[1].length, 2);
  EXPECT_EQ(seen[11].text, "工 ");
  EXPECT_EQ(seen[11].start, 3);
  EXPECT_EQ(seen[11].length, 0);
  EXPECT_EQ(seen[21].text, "工 a");
  EXPECT_EQ(seen[21].start, 3);
  EXPECT_EQ(seen[21].length, 1);
  EXPECT_EQ(seen[31].text, "工 a\r\n");
  EXPECT_EQ(seen[31].start, 6);
  EXPECT_EQ(seen[31].length, 0);
  EXPECT_EQ(TipText(), text + " ");
  EXPECT_EQ(typewriterActive.load(), 0);
  EXPECT_EQ(typewriterBusy.load(), 0);
}

TEST_F(TypewriterTest, EmptyTextLeavesOneSpace) {
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, std::string("old"));
  EXPECT_TRUE(TypeTip(""));
  EXPECT_EQ(TipText(), " ");
  EXPECT_EQ(steps, 0);
}

TEST_F(TypewriterTest, CancelledTextStopsAtItsNextCharacterWithoutClosingSpace) {
  onStep = [&](int step) {
    if (step == 15) typewriterActive.store(0);  // what a later TypeTip does
  };
  EXPECT_FALSE(TypeTip("abcdef"));
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(TipText(), "ab");
  EXPECT_EQ(typewriterActive.load(), 0);
  EXPECT_EQ(typewriterBusy.load(), 0);
}

TEST_F(TypewriterTest, NewTextWaitsForTheRunningOneThenTypesFromTheStart) {
  // Another call is typing: the new one asks it to stop and waits in 100 ms
  // waits until it has.
  typewriterActive.store(1);
  typewriterBusy.store(1);
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, std::string("old"));
  int firstTypedStep = 0;
  onStep = [&](int step) {
    if (step == 1) {
      EXPECT_EQ(typewriterActive.load(), 0);
    }
    if (step <= 10) {
      EXPECT_EQ(TipText(), "old");
    }
    if (step == 7) typewriterBusy.store(0);  // the running call stops
    if (firstTypedStep == 0 && TipText() == "x") firstTypedStep = step;
  };
  EXPECT_TRUE(TypeTip("xy"));
  EXPECT_EQ(firstTypedStep, 11);  // 110 ms after the call, within 200 ms
  EXPECT_EQ(TipText(), "xy ");
}

TEST_F(TypewriterTest, ClosingProgramTypesNothing) {
  closingFlag.store(1);
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, std::string("keep"));
  EXPECT_FALSE(TypeTip("abc"));
  EXPECT_EQ(TipText(), "keep");
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(typewriterActive.load(), 0);
  EXPECT_EQ(typewriterBusy.load(), 0);

  // Set while typing: the text stops at its next character.
  closingFlag.store(0);
  onStep = [&](int step) {
    if (step == 5) closingFlag.store(1);
  };
  EXPECT_FALSE(TypeTip("abc"));
  EXPECT_EQ(TipText(), "a");
  EXPECT_EQ(typewriterBusy.load(), 0);
}

TEST_F(TypewriterTest, SecondTextFromAnotherThreadTakesOver) {
  SetPauseHook({});  // real 10 ms sleeps on both threads
  bool firstResult = true;
  std::thread first([&] { firstResult = TypeTip("abcdefghijklmnopqrstuvwxyz"); });
  WaitUntil([] { return !TipText().empty(); }, WhileWaiting::Dispatch);
  ASSERT_FALSE(TipText().empty());
  const bool secondResult = TypeTip("ab");
  first.join();
  EXPECT_FALSE(firstResult);
  EXPECT_TRUE(secondResult);
  EXPECT_EQ(TipText(), "ab ");
}

// Many texts started at one moment, none typing yet: one of them takes the
// tip area and types it whole, every other one gives up before it has
// typed into it, so the area never holds two texts mixed.
TEST_F(TypewriterTest, ManyTypistsAtOnceLeaveOneWholeText) {
  SetPauseHook({});  // real 10 ms sleeps on every thread
  constexpr int kTypists = 16;
  std::vector<std::string> texts;
  for (int i = 0; i < kTypists; ++i) texts.push_back(std::string(1, static_cast<char>('A' + i)) + "xyz");
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<int> whole{0};
  std::vector<std::thread> typists;
  for (int i = 0; i < kTypists; ++i)
    typists.emplace_back([&, i] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      if (TypeTip(texts[static_cast<std::size_t>(i)])) ++whole;
    });
  while (ready.load() < kTypists) std::this_thread::yield();
  go = true;
  for (std::thread& t : typists) t.join();
  EXPECT_EQ(whole.load(), 1);
  const std::string shown = TipText();
  EXPECT_NE(std::find(texts.begin(), texts.end(), shown.substr(0, shown.size() - 1)), texts.end()) << shown;
  EXPECT_EQ(typewriterBusy.load(), 0);
}

}  // namespace
