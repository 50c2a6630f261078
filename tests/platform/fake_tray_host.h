#pragma once
// A notification area for tests: records what the stand-in shows in it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/notify_icon.h"

struct FakeTray {
  struct Icon {
    HICON icon = nullptr;
    std::string tip;
    std::string menuItemText;  // in force when the icon was last shown
  };
  struct Balloon {
    TrayIconKey key;
    std::string title;
    std::string text;
    DWORD infoFlags = 0;
    UINT timeoutMs = 0;
  };
  bool available = true;
  std::map<TrayIconKey, Icon> shown;
  std::vector<Balloon> balloons;
  int showCalls = 0;
  std::string menuItemText;
};

class FakeTrayHost final : public TrayHost {
 public:
  explicit FakeTrayHost(std::shared_ptr<FakeTray> tray) : tray_(std::move(tray)) {}
  bool IsAvailable() override { return tray_->available; }
  void ShowIcon(TrayIconKey key, HICON icon, const std::string& tip) override {
    ++tray_->showCalls;
    tray_->shown[key] = {icon, tip, tray_->menuItemText};
  }
  void ShowBalloon(TrayIconKey key, const std::string& title, const std::string& text, DWORD infoFlags,
                   UINT timeoutMs) override {
    tray_->balloons.push_back({key, title, text, infoFlags, timeoutMs});
  }
  void RemoveIcon(TrayIconKey key) override { tray_->shown.erase(key); }
  void SetMenuItemText(const std::string& text) override { tray_->menuItemText = text; }

 private:
  std::shared_ptr<FakeTray> tray_;
};

// Puts a new fake in place of the notification area and returns it.
inline std::shared_ptr<FakeTray> InstallFakeTray() {
  auto tray = std::make_shared<FakeTray>();
  SetTrayHost(std::make_unique<FakeTrayHost>(tray));
  return tray;
}
