/*
 * Picks the Qt platform plugin: when DISPLAY is set and neither QT_QPA_PLATFORM nor a -platform or
 * --platform argument chooses one, "-platform xcb;wayland" goes in after the program name of a
 * null-ended copy of the arguments. CanRestoreMinimisedWindows answers from a name set by
 * SetAssumedPlatformName under a mutex, or else from Qt's own platform name.
 */
#include "platform/runtime/display_platform.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex assumedMutex;
std::string assumedPlatform;

// Writable, as the application object's arguments are.
char platformOption[] = "-platform";
char xThenWayland[] = "xcb;wayland";

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

const char* DisplayPlatformToChoose(const char* qtPlatform, const char* display, int argc, char** argv) {
  if (IsSet(qtPlatform) || !IsSet(display)) return nullptr;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return nullptr;
  }
  return xThenWayland;
}

std::vector<char*> ArgumentsWithDisplayPlatform(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  const char* chosen = DisplayPlatformToChoose(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), argc, argv);
  // The inserted pointers refer to this file's static arrays, so they stay valid for as long as
  // the returned vector is used.
  if (chosen != nullptr && !arguments.empty()) arguments.insert(arguments.begin() + 1, {platformOption, xThenWayland});
  arguments.push_back(nullptr);
  return arguments;
}

bool CanRestoreMinimisedWindows() {
  std::string platform;
  {
    std::lock_guard<std::mutex> lock(assumedMutex);
    platform = assumedPlatform;
  }
  if (platform.empty()) platform = QGuiApplication::platformName().toStdString();
  // A prefix test: "wayland" or "wayland-egl" gives false, "xcb" gives true.
  return platform.rfind("wayland", 0) != 0;
}

void SetAssumedPlatformName(const std::string& name) {
  std::lock_guard<std::mutex> lock(assumedMutex);
  assumedPlatform = name;
}
