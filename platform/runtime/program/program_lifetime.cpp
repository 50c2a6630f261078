// The program's entry and end: the runtime's start-up, the exit routine and
// the fatal-error path.
#include "platform/runtime/program/program_lifetime.h"

#include <QApplication>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/files/embedded_resources.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/worker_threads.h"
#include "platform/runtime/system/message_box.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/list_controls.h"
#include "platform/runtime/windows/ui_application.h"
#include "platform/runtime/windows/window_description.h"
#include "platform/runtime/windows/window_loops.h"
#include "platform/runtime/windows/window_model.h"

using window_loops::quitPending;

namespace {

std::atomic<ExitRoutine> exitRoutine{nullptr};
std::atomic<bool> exitRoutineRan{false};

void RunExitRoutineOnce() {
  ExitRoutine routine = exitRoutine;
  if (routine && !exitRoutineRan.exchange(true)) routine();
}

// Workers end on the program's own flags within a step of their loops; the
// exit routine frees what they may still use, and static destructors follow
// once main returns. A worker that does not end in time is left running and
// said so.
void WaitForWorkers() {
  constexpr std::chrono::seconds kWorkerGrace{2};
  if (WaitForThreads(kWorkerGrace)) return;
  std::fprintf(stderr, "%s: %d worker thread(s) still running at exit, not waited for longer\n",
               program_invocation_short_name, RunningThreads());
  std::fflush(stderr);
}

}  // namespace

int RunProgram(int argc, char** argv, int (*startup)()) {
  InstallRuntimeKinds();
  if (!QApplication::instance()) CreateUiApplication(argc, argv);
  int result = startup ? startup() : 0;
  std::vector<WindowId> left;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    for (const auto& [id, w] : LoadedWindowsLocked()) left.push_back(id);
  }
  for (WindowId id : left) DestroyWindowNow(id);
  quitPending = false;
  ReleaseIdleObjectsNow();  // the loop has ended: nothing stands in them now
  WaitForWorkers();
  RunExitRoutineOnce();
  // The sound libraries, loaded while a sound plays, are unloaded before the
  // exit handlers run: handlers they registered must not run first.
  CloseSoundDevice();
  return result;
}

void InitialiseRuntime() {
  EnsureUiApplication();
  if (!SetWorkingDirectory(ExecutableDirectory())) {
    // The program then works in the directory it was started from.
  }
  for (const std::string& name : ResourceNames()) {
    if (name.size() < 7 || name.compare(name.size() - 7, 7, ".window") != 0) continue;
    const Bytes& bytes = ResourceBytes(name);
    std::string error;
    if (!LoadWindowDescriptions(std::string(bytes.begin(), bytes.end()), &error))
      FatalRuntimeError("窗口描述 " + name + " 无法载入：" + error);
  }
}

void RegisterExitRoutine(ExitRoutine routine) {
  exitRoutine = routine;
  exitRoutineRan = false;  // the new one has not run yet
}

void FatalRuntimeError(const std::string& text) {
  ShowMessageBox(text, 0x10, "错误");
  std::fflush(nullptr);
  std::_Exit(-1);
}

std::string ExecutableDirectory() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  path = slash == 0 ? "/" : path.substr(0, slash);
  return TextFromNativeFileName(path);
}
