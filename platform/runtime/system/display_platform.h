#pragma once
// Which of Qt's platforms the program's windows run on. The program places,
// raises and un-minimises its own window; on native Wayland no program can, so
// where an X display is there as well (XWayland on a Wayland desktop) the
// program runs on X.
#include <string>
#include <vector>

// The Qt platform to ask for: X, then Wayland should the X display not answer,
// when display (DISPLAY) names one and the user chose no platform, neither by
// qtPlatform (QT_QPA_PLATFORM) nor by -platform among the arguments; else null,
// leaving the choice to Qt.
const char* DisplayPlatformToChoose(const char* qtPlatform, const char* display, int argc, char** argv);

// The arguments for the application object, ended by a null: argv, and after
// the program's name "-platform" with the choice above when there is one.
std::vector<char*> ArgumentsWithDisplayPlatform(int argc, char** argv);

// The platforms the application object will try ("" when Qt's default): the
// value after -platform (or --platform) among the arguments, else qtPlatform
// (QT_QPA_PLATFORM).
std::string ChosenPlatforms(const char* qtPlatform, int argc, char** argv);

// True when every platform of the list (separated by ";", options after ":";
// "" is Qt's default) shows its windows on an X or a Wayland display.
bool NeedsDisplayServer(const std::string& platforms);

// Why no display answered, for a program whose display platforms all failed:
// "neither DISPLAY nor WAYLAND_DISPLAY is set", or "cannot connect to " and
// the variables that are set ("DISPLAY=:5 or WAYLAND_DISPLAY=wayland-0").
std::string NoDisplayReason(const char* display, const char* waylandDisplay);

// What the program says when no platform of the list (as ChosenPlatforms
// gives it) could start, after its name: for Qt's default choice "needs a
// graphical session (" NoDisplayReason ")"; else each platform tried with the
// cause of its own ("Qt platform wayland: WAYLAND_DISPLAY is not set",
// "Qt platform foo: not installed, or it could not start"), within "needs a
// graphical session (...)" when all of them show windows on a display, else
// within "cannot start (...)".
std::string PlatformFailure(const std::string& platforms, const char* display, const char* waylandDisplay);

// False where the program could not bring back a window that it minimised
// (native Wayland). After the application object exists.
bool CanRestoreMinimisedWindows();

// Test seam: decide as on the named Qt platform ("wayland", "xcb"); an empty
// name goes back to the platform in use.
void SetAssumedPlatformName(const std::string& name);
