// When the phase ticks come: the real cycle, in process, with the runtime's
// real window timers and the real tick clock. For each phase it prints the
// time from the click to the first tick and the time shown then, and how far
// from its length in minutes the phase ended; then the smallest, middle and
// largest of each. Work and rest phases alternate, each of the same length.
//
//   build/benchmarks/phase_tick_timing [phases] [minutes]
//   (defaults: 4 phases of 0.5 minutes)
//
// A watcher thread reads the run button's caption from the model every
// millisecond (model reads need no UI thread), so the figures hold to about
// one millisecond. Runs on Qt's offscreen platform unless QT_QPA_PLATFORM
// says otherwise; sound goes to SDL's dummy driver; nothing is written
// beside the program (the settings file lives in a temporary folder).
#include <time.h>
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
#include "platform/runtime/program/process_settings.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/text/text_codes.h"
#include "platform/runtime/windows/window_model.h"
#include "platform/runtime/windows/window_runtime.h"
#include "platform/shell/monitor_power.h"
#include "window/globals.h"
#include "window/main_window_controls.h"
#include "window/startup.h"

namespace {

// The tick clock's own clock, in nanoseconds.
std::int64_t BootNs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string Caption() { return ReadControlProperty(超级按钮EX运行, SuperbuttonEx::Caption).AsText(); }

struct PhaseFigures {
  double firstTickMs;  // click to the first tick's caption
  std::string shown;   // the elapsed time the first tick showed (UTF-8)
  double endOffsetMs;  // click to the phase end, less its length
};

std::atomic<std::int64_t> clickNs{0};

// Clicks the run button on the UI thread, as a user's click raises its event.
void Click() {
  PostToUiThread([] {
    clickNs = BootNs();
    RaiseControlEvent(超级按钮EX运行, ExuiEvent::Click);
  });
}

// Waits (polling each millisecond) until the caption differs from before;
// returns the new caption and when it was seen.
std::string NextCaption(const std::string& before, std::int64_t& seenNs) {
  for (;;) {
    std::string now = Caption();
    if (now != before) {
      seenNs = BootNs();
      return now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The caption's time after its "已工作 " / "已休息 ", in UTF-8.
std::string ShownTime(const std::string& caption) {
  const std::string::size_type at = caption.find("\r\n");
  if (at == std::string::npos) return "(none)";
  const std::string tail = caption.substr(at + 2);
  const std::string prefix = "已工作 ";
  std::string time = tail.size() >= prefix.size() ? tail.substr(prefix.size()) : "";
  time = NativeFileName(time);
  return time.empty() ? "(nothing)" : time;
}

void Measure(int phases, double minutes, std::vector<PhaseFigures>& out) {
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the window has grown
  const double lengthMs = minutes * 60'000;
  for (int i = 0; i < phases; ++i) {
    const std::string ready = Caption();
    Click();
    std::int64_t seen = 0;
    const std::string started = NextCaption(ready, seen);
    const std::string first = NextCaption(started, seen);
    PhaseFigures figures;
    figures.firstTickMs = static_cast<double>(seen - clickNs) / 1e6;
    figures.shown = ShownTime(first);
    std::string caption = first;
    while (caption.find("\r\n") != std::string::npos) caption = NextCaption(caption, seen);
    figures.endOffsetMs = static_cast<double>(seen - clickNs) / 1e6 - lengthMs;
    std::printf("phase %2d (%s): first tick after %7.1f ms showing %-10s ended %+7.1f ms from its length\n", i + 1,
                i % 2 == 0 ? "work" : "rest", figures.firstTickMs, figures.shown.c_str(), figures.endOffsetMs);
    std::fflush(stdout);
    out.push_back(figures);
  }
  PostToUiThread([] {
    closingFlag = 1;
    UnloadWindow(MainWindow);
  });
}

void Summary(const char* what, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::printf("%-28s min %7.1f ms, median %7.1f ms, max %7.1f ms\n", what, values.front(), values[values.size() / 2],
              values.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int phases = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  const double minutes = argc > 2 ? std::atof(argv[2]) : 0.5;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korvinta_tick_timing_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // [基本设置] with the introduction skipped, no ringtones (nothing is
  // written beside the program) and both phases of the given length.
  const std::string length = std::to_string(minutes);
  std::ofstream(folder / "Korvinta.ini", std::ios::binary)
      << "[基本设置]\r\n软件主旨不再提示=真\r\n工作结束提示=假\r\n休息结束提示=假\r\n工作时间=" << length
      << "\r\n休息时间=" << length << "\r\n";

  ApplyProcessSettings();  // as the program's main does
  if (!LoadMainWindowIn(folder)) return 1;
  std::vector<PhaseFigures> figures;
  std::thread watcher(Measure, phases, minutes, std::ref(figures));
  RunMessageLoop();
  watcher.join();
  closingFlag = 1;
  ProgramShutdown();
  std::filesystem::remove_all(folder);

  std::vector<double> first, end;
  int blank = 0;
  for (const PhaseFigures& f : figures) {
    first.push_back(f.firstTickMs);
    end.push_back(f.endOffsetMs);
    if (f.shown == "(nothing)") ++blank;
  }
  std::printf("%d phases of %g minutes\n", phases, minutes);
  Summary("first tick after the click", first);
  Summary("phase end less its length", end);
  std::printf("first ticks showing no time   %d of %d\n", blank, phases);
  return 0;
}
