// The one Qt application object the windows live in.
#include "platform/runtime/windows/ui_application.h"

#include <QApplication>
#include <QFont>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/system/display_platform.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/list_controls.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/system/session_bus.h"
#include "platform/runtime/windows/screen_areas.h"

namespace {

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

// Without MIT-SHM (above) Qt's X11 backing store holds a window's pixels in a
// malloc'd image and makes a new one at every size change. glibc gives blocks
// that large fresh mappings (its threshold follows the largest block freed,
// and a growing window always asks for a larger one), so each 10-ms step of
// the window's grow faulted in every page of a new image: at Qt's scale 2 some
// 1,500 page faults a step, three quarters of its cost. Served from the heap,
// the image freed at one step is mostly reused at the next. These are the
// values glibc's own moving threshold would reach after freeing a 32 MiB
// block, set at once.
void KeepLargeBlocksInTheHeap() {
  constexpr int kThreshold = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
  mallopt(M_TRIM_THRESHOLD, 2 * kThreshold);
}

// Without a display Qt ends the process from inside the application object's
// constructor: its own messages, then an abort (exit 134). The program says
// why in one line instead and ends with 1, before it has written anything.
// Qt itself finds out: a Wayland compositor may answer on its default socket
// with no variable set.
std::string programName = "korvinta";

[[noreturn]] void EndWithoutDisplay(const std::string& reason) {
  std::fprintf(stderr, "%s: needs a graphical session (%s)\n", programName.c_str(), reason.c_str());
  std::fflush(stderr);
  _exit(1);
}

// While the application object is made, what is written to stderr (Qt's
// messages and those of the display libraries it loads) is held in memory and
// given on once the object stands; a fatal message (no platform could reach
// its display) drops it and ends the program with the one line.
class HeldStderr {
 public:
  HeldStderr() {
    std::fflush(stderr);
    held_ = memfd_create("held-stderr", MFD_CLOEXEC);
    saved_ = held_ >= 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved_ >= 0) dup2(held_, 2);
    current_ = this;
    previous_ = qInstallMessageHandler(Handle);
  }
  ~HeldStderr() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    std::fflush(stderr);
    Restore();
    if (held_ < 0) return;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(held_, buffer, sizeof buffer, at);
      if (got <= 0) break;
      at += got;
      for (ssize_t put = 0; put < got;) {
        const ssize_t wrote = write(2, buffer + put, static_cast<std::size_t>(got - put));
        if (wrote <= 0) break;
        put += wrote;
      }
    }
    close(held_);
  }
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && current_) {
      current_->Restore();
      EndWithoutDisplay(NoDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
    }
    if (current_ && current_->previous_) current_->previous_(type, context, text);
  }

  static inline HeldStderr* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
  int held_ = -1;
  int saved_ = -1;
};

}  // namespace

void CreateUiApplication(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr && *argv[0] != '\0') {
    programName = argv[0];
    programName.erase(0, programName.find_last_of('/') + 1);
  }
  static std::vector<char*> keptArgv;
  static int keptArgc;
  keptArgv = ArgumentsWithDisplayPlatform(argc, argv);
  keptArgc = static_cast<int>(keptArgv.size()) - 1;
  KeepSessionBusFromAutolaunching();
  KeepLargeBlocksInTheHeap();
  // Only display platforms: one the user named otherwise (offscreen, vnc)
  // fails in Qt's own words.
  std::optional<HeldStderr> held;
  if (NeedsDisplayServer(ChosenPlatforms(std::getenv("QT_QPA_PLATFORM"), argc, argv))) held.emplace();
  QApplication* app;
  {
    const BackingStoreTransfer transfer;
    app = new QApplication(keptArgc, keptArgv.data());
  }
  held.reset();
  app->setQuitOnLastWindowClosed(false);
  MapDesignFonts();
  WatchScreenAreas();
  PostToUiThread([] {});  // wakes the loop for tasks queued before it existed
}

void EnsureUiApplication() {
  static bool kindsInstalled = false;
  if (!kindsInstalled) {
    kindsInstalled = true;
    InstallRuntimeKinds();
  }
  if (QApplication::instance()) return;
  static char name[] = "korvinta";
  static char* names[] = {name, nullptr};
  CreateUiApplication(1, names);
}
