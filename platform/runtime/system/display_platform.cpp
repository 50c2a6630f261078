/*
 * Decides which Qt platform plugin the program asks for, and explains why none started. At
 * startup, ArgumentsWithDisplayPlatform uses DisplayPlatformToChoose to put "-platform
 * xcb;wayland" after the program name when DISPLAY is set and the user chose nothing. After a
 * failure, ChosenPlatforms recovers the list Qt tried, and PlatformFailure turns it into a message
 * with NeedsDisplayServer and PlatformPart. CanRestoreMinimisedWindows judges by the platform in
 * use, or by a name set with SetAssumedPlatformName and kept under assumedMutex.
 */
#include "platform/runtime/system/display_platform.h"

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
  // Index 0 is the program name; the scan also stops at the first null entry.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return nullptr;
  }
  return xThenWayland;
}

std::string ChosenPlatforms(const char* qtPlatform, int argc, char** argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    // The first -platform or --platform wins; when it is the last argument the result is empty,
    // which later counts as Qt's default.
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      return i + 1 < argc && argv[i + 1] != nullptr ? argv[i + 1] : "";
  }
  return IsSet(qtPlatform) ? qtPlatform : "";
}

bool NeedsDisplayServer(const std::string& platforms) {
  // An empty list is Qt's default: X, or Wayland in a Wayland session.
  std::string::size_type start = 0;
  // The <= bound visits one entry past the last ';', so "" is checked as a single empty entry and
  // gives true. Empty names are skipped and options after ':' are ignored: "xcb;wayland-egl" gives
  // true, "xcb;offscreen" false.
  while (start <= platforms.size()) {
    std::string::size_type end = platforms.find(';', start);
    if (end == std::string::npos) end = platforms.size();
    const std::string entry = platforms.substr(start, end - start);
    const std::string name = entry.substr(0, entry.find(':'));
    if (!name.empty() && name != "xcb" && name.rfind("wayland", 0) != 0) return false;
    start = end + 1;
  }
  return true;
}

std::string NoDisplayReason(const char* display, const char* waylandDisplay) {
  if (!IsSet(display) && !IsSet(waylandDisplay)) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  std::string named;
  if (IsSet(display)) named = std::string("DISPLAY=") + display;
  if (IsSet(waylandDisplay)) named += (named.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + waylandDisplay;
  return "cannot connect to " + named;
}

namespace {

// Why one platform of the list could not start: its name, and for the X and
// Wayland platforms the display it was sent to.
std::string PlatformPart(const std::string& entry, const char* display, const char* waylandDisplay) {
  const std::string::size_type colon = entry.find(':');
  const std::string name = entry.substr(0, colon);
  const std::string part = "Qt platform " + name + ": ";
  if (name == "xcb") {
    // xcb:display=:3 names its display itself.
    const std::string options = colon == std::string::npos ? "" : entry.substr(colon + 1);
    // display= counts only at the start of the options or after a comma. For "xcb:display=:3,x"
    // the options are "display=:3,x", at is 0, the next comma is at 10, and 10-0-8 takes the two
    // characters ":3". With no comma, the npos length takes the rest.
    const std::string::size_type at = options.find("display=");
    if (at != std::string::npos && (at == 0 || options[at - 1] == ','))
      return part + "cannot connect to X display " + options.substr(at + 8, options.find(',', at) - at - 8);
    return part + (IsSet(display) ? std::string("cannot connect to DISPLAY=") + display : "DISPLAY is not set");
  }
  // The prefix test also covers Wayland plugins such as wayland-egl.
  if (name.rfind("wayland", 0) == 0)
    return part + (IsSet(waylandDisplay) ? std::string("cannot connect to WAYLAND_DISPLAY=") + waylandDisplay
                                         : "WAYLAND_DISPLAY is not set");
  return part + "not installed, or it could not start";
}

}  // namespace

std::string PlatformFailure(const std::string& platforms, const char* display, const char* waylandDisplay) {
  const bool displayOnly = NeedsDisplayServer(platforms);
  // Qt's default list, or a list of display platforms with neither variable set, gets one general
  // reason instead of one entry per platform.
  if (platforms.empty() || (displayOnly && !IsSet(display) && !IsSet(waylandDisplay)))
    return "needs a graphical session (" + NoDisplayReason(display, waylandDisplay) + ")";
  std::string parts;
  std::string::size_type start = 0;
  while (start <= platforms.size()) {
    std::string::size_type end = platforms.find(';', start);
    if (end == std::string::npos) end = platforms.size();
    const std::string entry = platforms.substr(start, end - start);
    // Empty entries, from ";;" or a trailing ';', are skipped. For example, "xcb;wayland" with
    // only DISPLAY=:0 set gives "needs a graphical session (Qt platform xcb: cannot connect to
    // DISPLAY=:0; Qt platform wayland: WAYLAND_DISPLAY is not set)".
    if (!entry.empty()) parts += (parts.empty() ? "" : "; ") + PlatformPart(entry, display, waylandDisplay);
    start = end + 1;
  }
  return (displayOnly ? "needs a graphical session (" : "cannot start (") + parts + ")";
}

std::vector<char*> ArgumentsWithDisplayPlatform(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  const char* chosen = DisplayPlatformToChoose(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), argc, argv);
  // The pair goes right after argv[0]. An empty argv gets nothing inserted, only the closing null.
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
  // The assumed name is copied under the lock and Qt is asked outside it. Any name starting with
  // "wayland" counts as native Wayland.
  if (platform.empty()) platform = QGuiApplication::platformName().toStdString();
  return platform.rfind("wayland", 0) != 0;
}

void SetAssumedPlatformName(const std::string& name) {
  std::lock_guard<std::mutex> lock(assumedMutex);
  assumedPlatform = name;
}
