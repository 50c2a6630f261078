#include "platform/shell/monitor_power.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdlib>
#include <mutex>

#include "platform/shell/spawn_detached.h"

namespace {

std::mutex powerMutex;
MonitorPowerHook installedHook;
// DPMS that was off until we switched the monitors off goes off again when
// they come back on, so the user's own setting survives.
bool dpmsEnabledByUs = false;

bool xErrorSeen = false;
int NoteXError(Display*, XErrorEvent*) {
  xErrorSeen = true;
  return 0;
}

// True when the display took the request.
bool ApplyThroughDpms(long level) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  int eventBase = 0, errorBase = 0;
  bool done = false;
  if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display)) {
    // Xlib's default handler would end the process on a refused request.
    xErrorSeen = false;
    XErrorHandler previous = XSetErrorHandler(NoteXError);
    CARD16 powerLevel = 0;
    BOOL enabled = False;
    DPMSInfo(display, &powerLevel, &enabled);
    if (level == -1) {
      if (enabled) DPMSForceLevel(display, DPMSModeOn);
      if (dpmsEnabledByUs) DPMSDisable(display);
      dpmsEnabledByUs = false;
    } else {
      if (!enabled) {
        DPMSEnable(display);
        dpmsEnabledByUs = true;
      }
      DPMSForceLevel(display, level == 2 ? DPMSModeOff : DPMSModeStandby);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    done = !xErrorSeen;
  }
  XCloseDisplay(display);
  return done;
}

// The session's screen saver blanks the screen where DPMS cannot be reached.
// Without any display there is no screen to blank.
void ApplyThroughScreenSaver(long level) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) return;
  SpawnDetached({"dbus-send", "--session", "--type=method_call", "--dest=org.freedesktop.ScreenSaver",
                 "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver.SetActive",
                 level == -1 ? "boolean:false" : "boolean:true"});
}

}  // namespace

void RequestMonitorPower(long level) {
  if (level != 2 && level != 1 && level != -1) return;
  std::lock_guard<std::mutex> lock(powerMutex);
  if (installedHook) {
    installedHook(level);
    return;
  }
  if (!ApplyThroughDpms(level)) ApplyThroughScreenSaver(level);
}

void SetMonitorPowerHook(MonitorPowerHook hook) {
  std::lock_guard<std::mutex> lock(powerMutex);
  installedHook = std::move(hook);
}
