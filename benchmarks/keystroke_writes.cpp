// Typing into the work minutes box, as the settings store sees it: one
// WriteText per key on this (the window's) thread, keys a fixed time apart.
// Prints how long each key blocked the thread (median and worst) and when
// the last value typed reached the file, counted from the moment its key
// was pressed: a key pressed while the thread is blocked waits its turn, as
// in the window's event queue. Run it
// through benchmarks/keystroke_writes.sh, which delays every fsync and
// fdatasync and prints the figures of main's store beside these. It uses
// only the store's interface, so it builds against either. Asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "config/config_module.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const int keys = argc > 1 ? std::atoi(argv[1]) : 30;
  const int gapMs = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
  const std::string path = folder + "/korvinta-keystrokes.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "[基本设置]\r\n工作时间=52\r\n休息时间=17";
  auto* store = new ConfigModule();
  if (!store->SetFile(path)) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    return 1;
  }
  store->SetSection("基本设置");
  std::vector<double> blocked;
  const Clock::time_point first = Clock::now();
  Clock::time_point pressed = first;
  std::string last;
  for (int i = 1; i <= keys; ++i) {
    if (i > 1) pressed += std::chrono::milliseconds(gapMs);
    std::this_thread::sleep_until(pressed);  // a key pressed meanwhile waits its turn
    last = std::to_string(1000 + i);
    const Clock::time_point start = Clock::now();
    store->WriteText("工作时间", last);
    blocked.push_back(Ms(Clock::now() - start));
  }
  const Clock::time_point lastKey = pressed;
  const std::string wanted = "工作时间=" + last + "\r\n";
  while (FileText(path).find(wanted) == std::string::npos) {
    if (Ms(Clock::now() - lastKey) > 120000) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double saved = Ms(Clock::now() - lastKey);
  std::sort(blocked.begin(), blocked.end());
  std::printf(
      "%d keys %d ms apart: blocked median %.1f ms, worst %.1f ms; last value in the file %.0f ms after its key\n",
      keys, gapMs, blocked[blocked.size() / 2], blocked.back(), saved);
  (void)first;
  delete store;
  std::filesystem::remove(path);
  return 0;
}
