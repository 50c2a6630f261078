#include "platform/shell/monitor_power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/runtime/system/session_bus.h"

namespace {

std::mutex powerMutex;
MonitorPowerHook installedHook;
DpmsOpener installedOpener;
// DPMS that was off until we switched the monitors off goes off again when
// they come back on, so the user's own setting survives.
bool dpmsEnabledByUs = false;
// The address of the screen saver's connection.
std::string busAddress;

bool xErrorSeen = false;
int NoteXError(Display*, XErrorEvent*) {
  xErrorSeen = true;
  return 0;
}

class XDpmsConnection : public DpmsConnection {
 public:
  explicit XDpmsConnection(Display* display) : display_(display) {
    // Xlib's default handler would end the process on a refused request.
    xErrorSeen = false;
    previous_ = XSetErrorHandler(NoteXError);
  }
  ~XDpmsConnection() override {
    XSetErrorHandler(previous_);
    XCloseDisplay(display_);
  }
  bool QueryExtension() override {
    int eventBase = 0, errorBase = 0;
    return DPMSQueryExtension(display_, &eventBase, &errorBase);
  }
  bool Capable() override { return DPMSCapable(display_); }
  void Info(std::uint16_t& level, bool& enabled) override {
    CARD16 powerLevel = 0;
    BOOL on = False;
    DPMSInfo(display_, &powerLevel, &on);
    level = powerLevel;
    enabled = on;
  }
  void Enable() override { DPMSEnable(display_); }
  void Disable() override { DPMSDisable(display_); }
  void ForceLevel(std::uint16_t level) override { DPMSForceLevel(display_, level); }
  bool Sync() override {
    XSync(display_, False);
    return !xErrorSeen;
  }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

std::unique_ptr<DpmsConnection> OpenXDisplay() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  return std::make_unique<XDpmsConnection>(display);
}

// True when the display took the request.
bool ApplyThroughDpms(long level) {
  std::unique_ptr<DpmsConnection> display = installedOpener ? installedOpener() : OpenXDisplay();
  if (!display) return false;
  if (!display->QueryExtension() || !display->Capable()) return false;
  std::uint16_t powerLevel = 0;
  bool enabled = false;
  display->Info(powerLevel, enabled);
  if (level == -1) {
    if (enabled) display->ForceLevel(DPMSModeOn);
    if (dpmsEnabledByUs) display->Disable();
    dpmsEnabledByUs = false;
  } else {
    if (!enabled) {
      display->Enable();
      dpmsEnabledByUs = true;
    }
    display->ForceLevel(level == 2 ? DPMSModeOff : DPMSModeStandby);
  }
  return display->Sync();
}

// The session's screen saver blanks the screen where DPMS cannot be reached.
// Without any display there is no screen to blank.
void ApplyThroughScreenSaver(long level) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) return;
  // Our own connection to the bus found now: with none, nothing is asked.
  // (Asked for the session bus with no address, libdbus would autolaunch one.)
  const std::string address = SessionBusAddress();
  if (address.empty()) return;
  const QString name = QStringLiteral("korvinta_screen_saver");
  if (address != busAddress) {
    QDBusConnection::disconnectFromBus(name);
    busAddress = address;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), name);
  if (!bus.isConnected()) {
    // Tried again at the next request.
    QDBusConnection::disconnectFromBus(name);
    busAddress.clear();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SetActive"));
  call << (level != -1);
  bus.send(call);  // no reply is awaited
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

void SetDpmsOpener(DpmsOpener opener) {
  std::lock_guard<std::mutex> lock(powerMutex);
  installedOpener = std::move(opener);
}
