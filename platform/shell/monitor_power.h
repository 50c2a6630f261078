#pragma once
// Stand-in for what the system does with WM_SYSCOMMAND / SC_MONITORPOWER:
// level 2 switches the monitors off, -1 switches them on (1, low power, puts
// them in standby). Through X11 DPMS; where the display has no DPMS (Wayland,
// XWayland), through the freedesktop screen saver over the session bus; with
// no display, or no session bus, not at all. Never reports an error. Any thread.
#include <cstdint>
#include <functional>
#include <memory>

void RequestMonitorPower(long level);

// Tests put a recorder in place of the displays; an empty function restores them.
using MonitorPowerHook = std::function<void(long level)>;
void SetMonitorPowerHook(MonitorPowerHook hook);

// The X DPMS requests behind the DPMS path, one connection per request, so a
// test can play a display with or without DPMS. Levels are DPMS's own
// (DPMSModeOn 0, DPMSModeStandby 1, DPMSModeSuspend 2, DPMSModeOff 3).
class DpmsConnection {
 public:
  virtual ~DpmsConnection() = default;
  virtual bool QueryExtension() = 0;                           // DPMSQueryExtension
  virtual bool Capable() = 0;                                  // DPMSCapable
  virtual void Info(std::uint16_t& level, bool& enabled) = 0;  // DPMSInfo
  virtual void Enable() = 0;                                   // DPMSEnable
  virtual void Disable() = 0;                                  // DPMSDisable
  virtual void ForceLevel(std::uint16_t level) = 0;            // DPMSForceLevel
  // XSync: false when the server refused a request since the connection opened.
  virtual bool Sync() = 0;
};

// Opens the display of DISPLAY; null when there is none to reach.
using DpmsOpener = std::function<std::unique_ptr<DpmsConnection>()>;
// Test seam: the opener later requests use; an empty function restores Xlib's.
void SetDpmsOpener(DpmsOpener opener);
