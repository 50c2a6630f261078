// The program's entry and end: the application object, the runtime's start-up,
// the exit routine and the fatal-error path.
#include "platform/runtime/window_runtime.h"

#include <QApplication>
#include <QFont>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/runtime/display_platform.h"
#include "platform/runtime/embedded_resources.h"
#include "platform/runtime/gbk_qt.h"
#include "platform/runtime/idle_release.h"
#include "platform/runtime/list_controls.h"
#include "platform/runtime/message_box.h"
#include "platform/runtime/message_loop.h"
#include "platform/runtime/session_bus.h"
#include "platform/runtime/sound.h"
#include "platform/runtime/whole_files.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_loops.h"
#include "platform/runtime/window_model.h"

using window_loops::quitPending;

namespace {

std::atomic<ExitRoutine> exitRoutine{nullptr};
std::atomic<bool> exitRoutineRan{false};

void RunExitRoutineOnce() {
  ExitRoutine routine = exitRoutine;
  if (routine && !exitRoutineRan.exchange(true)) routine();
}

// The design fonts of the Windows program, served by an installed CJK font.
void MapDesignFonts() {
  const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("Droid Sans Fallback")};
  const char* designFamilies[] = {"宋体", "新宋体", "黑体", "微软雅黑", "楷体", "仿宋"};
  for (const char* family : designFamilies) QFont::insertSubstitutions(GbkToQString(family), cjk);
  for (const char* family : {"SimSun", "NSimSun", "SimHei", "Microsoft YaHei", "KaiTi", "FangSong"})
    QFont::insertSubstitutions(QString::fromLatin1(family), cjk);
  // One look on every desktop: Qt's own style under the skinned controls.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont base(GbkToQString("宋体"));
  base.setPixelSize(12);
  QApplication::setFont(base);
}

// Qt's X11 backing store shares its pixels with the server (MIT-SHM) and then
// makes a round trip to the server before each paint over a region it last
// flushed: at every tick of a running phase that woke both the UI and the X
// event thread. Sent over the connection instead, a tick's small repaint costs
// one write. Qt reads the variable once, while the application is created;
// it is then taken away again, so programs started from here keep their own
// default. A user's own choice stands.
class BackingStoreTransfer {
 public:
  BackingStoreTransfer() : set_(std::getenv(kName) == nullptr) {
    if (set_) setenv(kName, "1", 1);
  }
  ~BackingStoreTransfer() {
    if (set_) unsetenv(kName);
  }
  BackingStoreTransfer(const BackingStoreTransfer&) = delete;
  BackingStoreTransfer& operator=(const BackingStoreTransfer&) = delete;

 private:
  static constexpr const char* kName = "QT_XCB_NO_MITSHM";
  bool set_;
};

// The one application object, made alike for the program and for tests; it
// lives until the process ends, and the runtime ends its own loop.
void CreateApplication(int argc, char** argv) {
  static std::vector<char*> keptArgv;
  static int keptArgc;
  keptArgv = ArgumentsWithDisplayPlatform(argc, argv);
  keptArgc = static_cast<int>(keptArgv.size()) - 1;
  KeepSessionBusFromAutolaunching();
  QApplication* app;
  {
    const BackingStoreTransfer transfer;
    app = new QApplication(keptArgc, keptArgv.data());
  }
  app->setQuitOnLastWindowClosed(false);
  MapDesignFonts();
  PostToUiThread([] {});  // wakes the loop for tasks queued before it existed
}

}  // namespace

void EnsureUiApplication() {
  static bool kindsInstalled = false;
  if (!kindsInstalled) {
    kindsInstalled = true;
    InstallRuntimeKinds();
  }
  if (QApplication::instance()) return;
  static char name[] = "korvinta";
  static char* names[] = {name, nullptr};
  CreateApplication(1, names);
}

int RunProgram(int argc, char** argv, int (*startup)()) {
  InstallRuntimeKinds();
  if (!QApplication::instance()) CreateApplication(argc, argv);
  int result = startup ? startup() : 0;
  std::vector<WindowId> left;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    for (const auto& [id, w] : LoadedWindowsLocked()) left.push_back(id);
  }
  for (WindowId id : left) DestroyWindowNow(id);
  quitPending = false;
  ReleaseIdleObjectsNow();  // the loop has ended: nothing stands in them now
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
