// Start-up of the real program: the time from starting the process to its
// main window being shown, and the process's peak resident memory, over a few
// runs; then, in as many runs with the introduction skipped, the time of each
// step of the window's grow, at Qt's scale 1 and again at scale 2
// (QT_SCALE_FACTOR, as on a HiDPI screen: four times the pixels). Each run
// copies korvinta into an empty temporary folder (its settings file lives
// beside it), starts it, waits for its window to be viewable on the X
// display, then asks it to close and collects its figures.
//
// Needs an X display with room for the window at scale 2 (1458x1014);
// benchmarks/startup_bench.sh runs it under Xvfb on a 2560x1600 screen:
//   benchmarks/startup_bench.sh build/app/korvinta [runs]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long WindowPid(Display* display, Window window) {
  static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// A viewable window of the process, searched two levels deep (a window
// manager puts its frame between the root and the program's window).
Window FindShownWindow(Display* display, Window parent, pid_t pid, int depth) {
  Window root, parentOut, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (WindowPid(display, children[i]) == pid)
      found = children[i];
    else if (depth > 1)
      found = FindShownWindow(display, children[i], pid, depth - 1);
  }
  if (children) XFree(children);
  return found;
}

void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

struct RunFigures {
  double shownMs = -1;
  long peakRssKb = 0;
  int exitCode = -1;
  std::vector<double> growStepMs;  // time of each height step of the grow
};

int HeightOf(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) ? attributes.height : -1;
}

// Watches the window grow to its full height, noting the time of each height
// change (the grow's timer asks for one step every 10 ms). X sizes are in
// device pixels: scale times the program's own.
std::vector<double> WatchGrow(Display* display, Window window, int scale) {
  const int kFullHeight = 500 * scale;
  std::vector<double> steps;
  int height = HeightOf(display, window);
  auto last = Clock::now();
  const auto start = last;
  while (height >= 0 && height < kFullHeight && Clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const int now = HeightOf(display, window);
    if (now == height) continue;
    const auto at = Clock::now();
    steps.push_back(std::chrono::duration<double, std::milli>(at - last).count());
    last = at;
    height = now;
  }
  return steps;
}

// skipIntro: a settings file that skips the introduction, so the window
// grows at once; its steps are timed. scale: Qt's scale factor.
RunFigures RunOnce(Display* display, const std::filesystem::path& program, bool skipIntro, int scale = 1) {
  RunFigures figures;
  const auto folder = std::filesystem::temp_directory_path() /
                      ("korvinta_bench_" + std::to_string(getpid()) + "_" + std::to_string(rand()));
  std::filesystem::create_directories(folder);
  const auto copy = folder / "korvinta";
  std::filesystem::copy_file(program, copy);
  if (skipIntro) {
    // [基本设置] 软件主旨不再提示=真, in GBK with CR LF.
    if (FILE* ini = std::fopen((folder / "Korvinta.ini").c_str(), "wb")) {
      std::fputs(
          "[\xbb\xf9\xb1\xbe\xc9\xe8\xd6\xc3]\r\n"
          "\xc8\xed\xbc\xfe\xd6\xf7\xd6\xbc\xb2\xbb\xd4\xd9\xcc\xe1\xca\xbe=\xd5\xe6\r\n",
          ini);
      std::fclose(ini);
    }
  }

  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
  const std::string path = copy.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const auto start = Clock::now();
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", path.c_str());
    std::filesystem::remove_all(folder);
    return figures;
  }

  Window window = 0;
  while (!window && Clock::now() - start < std::chrono::seconds(20)) {
    window = FindShownWindow(display, DefaultRootWindow(display), pid, 2);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (window) {
    figures.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (skipIntro) figures.growStepMs = WatchGrow(display, window, scale);
    // Let the introduction and the share strip run a moment, as a user sees them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    RequestClose(display, window);
  } else {
    kill(pid, SIGKILL);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  figures.peakRssKb = usage.ru_maxrss;
  figures.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::filesystem::remove_all(folder);
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path program = argc > 1 ? argv[1] : "app/korvinta";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display; run benchmarks/startup_bench.sh\n");
    return 1;
  }
  if (!std::filesystem::exists(program)) {
    std::fprintf(stderr, "no program at %s\n", program.c_str());
    return 1;
  }
  std::vector<double> shown, rss;
  std::printf("run  shown_ms  peak_rss_MiB  exit\n");
  for (int i = 1; i <= runs; ++i) {
    const RunFigures f = RunOnce(display, program, false);
    std::printf("%3d  %8.1f  %12.1f  %4d\n", i, f.shownMs, static_cast<double>(f.peakRssKb) / 1024.0, f.exitCode);
    if (f.shownMs >= 0) {
      shown.push_back(f.shownMs);
      rss.push_back(static_cast<double>(f.peakRssKb) / 1024.0);
    }
  }
  std::printf("median: window shown after %.1f ms, peak RSS %.1f MiB (%zu of %d runs showed the window)\n",
              Median(shown), Median(rss), shown.size(), runs);

  // The grow after the introduction is skipped: each step's time, at both scales.
  double stepAt[3] = {0, 0, 0};
  for (int scale : {1, 2}) {
    std::vector<double> allSteps, totals;
    std::printf("scale %d\nrun  grow_steps  ms_per_step_median  ms_per_step_max  grow_total_ms\n", scale);
    for (int i = 1; i <= runs; ++i) {
      const RunFigures f = RunOnce(display, program, true, scale);
      double total = 0;
      for (double step : f.growStepMs) total += step;
      // The first "step" runs from the window being seen to its first change.
      std::vector<double> steps(f.growStepMs.begin() + (f.growStepMs.empty() ? 0 : 1), f.growStepMs.end());
      std::printf("%3d  %10zu  %18.1f  %15.1f  %13.1f\n", i, f.growStepMs.size(), Median(steps),
                  steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end()), total);
      allSteps.insert(allSteps.end(), steps.begin(), steps.end());
      totals.push_back(total);
    }
    stepAt[scale] = Median(allSteps);
    std::printf("median at scale %d: grow step %.1f ms (timer asks 10 ms), whole grow %.1f ms\n", scale, stepAt[scale],
                Median(totals));
  }
  if (stepAt[1] > 0) std::printf("grow step at scale 2 / at scale 1: %.2f\n", stepAt[2] / stepAt[1]);
  XCloseDisplay(display);
  return shown.size() == static_cast<std::size_t>(runs) ? 0 : 1;
}
