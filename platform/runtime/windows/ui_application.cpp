// The one Qt application object the windows live in.
#include "platform/runtime/windows/ui_application.h"

#include <QApplication>
#include <QFont>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/system/display_platform.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/held_stderr.h"
#include "platform/runtime/windows/list_controls.h"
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

// Without a display, or with a platform that is not there, Qt ends the
// process from inside the application object's constructor: its own
// messages, then an abort (exit 134). The program says why in one line
// instead, naming the platforms tried, and ends with 1, before it has
// written anything. Qt itself finds out: a Wayland compositor may answer on
// its default socket with no variable set.
std::string programName = "korvinta";
std::string chosenPlatforms;  // as the user chose them; "" for Qt's default

[[noreturn]] void EndWithoutPlatform() {
  const std::string why = PlatformFailure(chosenPlatforms, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  std::fprintf(stderr, "%s: %s\n", programName.c_str(), why.c_str());
  std::fflush(stderr);
  _exit(1);
}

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
  chosenPlatforms = ChosenPlatforms(std::getenv("QT_QPA_PLATFORM"), argc, argv);
  std::optional<HeldStderr> held(std::in_place, EndWithoutPlatform);
  QApplication* app = new QApplication(keptArgc, keptArgv.data());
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
