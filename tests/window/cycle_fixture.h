#pragma once
// The main window loaded from its description, with the tick clock, the sound
// service, the skinned box and monitor power replaced by recorders. Handlers
// are called as the runtime would call them; nothing of the cycle is mocked.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "window/cycle.h"
#include "window/globals.h"
#include "window/main_window_controls.h"

// One call the sound service received: "stop", "wav:<built-in name>" or
// "mp3:<count>:<path>".
using SoundLog = std::vector<std::string>;

class CycleFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The fake tick count that GetTickCountMs answers.
  std::atomic<std::uint32_t> now{1'000'000};

  // Answer of every confirmation box; runs while the box is "open".
  std::function<std::int32_t(const SkinnedBoxRequest&)> answerBox = [](const SkinnedBoxRequest&) { return 2; };
  std::vector<SkinnedBoxRequest> boxes;
  // lParams of the monitor power broadcasts, and the levels the displays
  // were asked for.
  std::vector<std::intptr_t> monitorPower;
  std::vector<long> displayPower;

  // What the sound service was asked so far (worker threads report too).
  SoundLog Sounds();
  void ClearSounds();
  // Waits (bounded) until the log holds entry.
  bool WaitForSound(const std::string& entry);

  // Waits (bounded) until the typewriter has typed expected whole into the
  // tip area (pauses are instant in these tests).
  ::testing::AssertionResult TipTyped(const std::string& expected);

  // Drives the cycle from where it stands into state through the handlers,
  // with both end prompts off on the way and each step's sound and tip let
  // through; records are cleared afterwards.
  void Reach(CycleState state);
  // A tick of the running phase's timer, as the runtime delivers it.
  void Tick();

  // Whether the named phase timer is armed; an armed one stays armed, its
  // first real tick put ten minutes out.
  bool TimerArmed(const std::string& name);

  static std::string Text(ControlRef control, std::int32_t number);
  static std::int32_t Int(ControlRef control, std::int32_t number);
  static void Set(ControlRef control, std::int32_t number, const PropertyValue& value);
  static std::string Caption() { return Text(超级按钮EX运行, SuperbuttonEx::Caption); }
  static Bytes Picture();

 private:
  // Shared with the recorder, which worker threads may call late.
  struct SoundRecord {
    std::mutex mutex;
    SoundLog log;
  };
  std::shared_ptr<SoundRecord> sounds_ = std::make_shared<SoundRecord>();
};

// The name of a built-in data block with exactly these bytes; "" for none.
std::string BuiltInNameOf(const Bytes& bytes);
