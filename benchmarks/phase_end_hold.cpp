// How long the phase end holds the UI thread, with its ringtone and without:
// the real cycle in process, its real sound path. Each round ends a work
// phase by its tick (UpdateWorkPhase on the UI thread, the length already
// reached) and times the whole tick: state, pictures, tip thread, ringtone
// step, show and raise. Rounds with the work-end ringtone on and off
// alternate; between rounds the sound is stopped and the audio device left
// idle long enough to close, so each ringtone opens it again, as at a real
// phase end.
//
//   build/benchmarks/phase_end_hold [rounds]
//   (default 10 rounds of each)
//
// Sound goes where SDL_AUDIODRIVER says (dummy unless set; pulseaudio with a
// running server measures the server's path). Runs on Qt's offscreen
// platform unless QT_QPA_PLATFORM says otherwise. The built-in ringtone file is
// written beside this program, as beside korvinta. Prints figures only.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/main_window_in_process.h"
#include "config/config_module.h"
#include "platform/exui/exui.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/windows/window_runtime.h"
#include "platform/shell/monitor_power.h"
#include "window/cycle.h"
#include "window/globals.h"
#include "window/main_window_controls.h"
#include "window/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ends a work phase by its tick on the UI thread; the tick's length in ms.
double EndWorkPhase(bool ringtone) {
  double heldMs = 0;
  std::atomic<bool> done{false};
  PostToUiThread([&] {
    WriteControlProperty(选择框EX工作结束时提示, ChoiceboxEx::CheckState, ringtone ? 1 : 0);
    currentCycleState = CycleState::Working;
    phaseStartTick = GetTickCountMs() - 60'000;  // a minute ago: past its 0.5 minute
    const Clock::time_point start = Clock::now();
    UpdateWorkPhase();
    heldMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    done = true;
  });
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return heldMs;
}

void Summary(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("%-22s min %7.2f ms, median %7.2f ms, max %7.2f ms (%zu rounds)\n", what, values.front(),
              values[values.size() / 2], values.back(), values.size());
}

void Measure(int rounds, std::vector<double>& with, std::vector<double>& without) {
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the window has grown
  for (int i = 0; i < 2 * rounds; ++i) {
    const bool ringtone = i % 2 == 0;
    (ringtone ? with : without).push_back(EndWorkPhase(ringtone));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    StopAllSound();
    std::this_thread::sleep_for(std::chrono::seconds(4));  // the idle device closes
  }
  PostToUiThread([] {
    closingFlag = 1;
    UnloadWindow(MainWindow);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvinta_phase_end_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // [基本设置] with the introduction skipped and phases of 0.5 minute.
  std::ofstream(folder / "Korvinta.ini", std::ios::binary)
      << "[基本设置]\r\n软件主旨不再提示=真\r\n工作时间=0.5\r\n休息时间=0.5\r\n";

  if (!LoadMainWindowIn(folder)) return 1;
  std::vector<double> with, without;
  std::thread watcher(Measure, rounds, std::ref(with), std::ref(without));
  RunMessageLoop();
  watcher.join();
  closingFlag = 1;
  ProgramShutdown();
  CloseSoundDevice();
  std::filesystem::remove_all(folder);

  std::printf("phase end by its tick, SDL_AUDIODRIVER=%s\n", std::getenv("SDL_AUDIODRIVER"));
  Summary("ringtone off", without);
  Summary("ringtone on", with);
  return 0;
}
