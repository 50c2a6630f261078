#include "window/save_notice.h"

#include <atomic>

#include "config/config_module.h"
#include "window/globals.h"
#include "window/start_thread.h"
#include "window/tray.h"
#include "window/typewriter.h"

const char* const kSettingsNotSavedText = "注意：设置未能保存到 Korvinta.ini";
const char* const kSettingsSavedAgainText = "设置已重新保存到 Korvinta.ini";

namespace {

bool notSaved = false;  // a run of failures is going on (UI thread)
std::atomic<const char*> noticeToType{nullptr};

// How long a notice waits for the tip being typed to end before it types
// over it anyway; the introduction is the longest, about 10 s.
constexpr int kWaitForTipMs = 20000;

// Types the newest notice once the tip area is free: a phase tip or the
// introduction is not cut short by it.
DWORD TypeNoticeThread(void*) {
  for (int waited = 0; typewriterBusy.load() != 0 && waited < kWaitForTipMs; waited += 100) {
    if (closingFlag.load() != 0) return 0;
    WaitPumping(100);
  }
  const char* text = noticeToType.exchange(nullptr);
  if (text != nullptr) TypeTip(text);
  return 0;
}

void ShowNotice(const char* text) {
  noticeToType.store(text);
  DWORD threadId = 0;
  StartThread(TypeNoticeThread, nullptr, threadId);
  SetTrayTip(std::string("Korvinta\r\n") + text);
}

}  // namespace

void WatchSettingsSaves() { configStore->SetSaveObserver(OnSettingsSaved); }

void OnSettingsSaved(bool saved) {
  if (saved == !notSaved) return;  // the run goes on
  notSaved = !saved;
  ShowNotice(saved ? kSettingsSavedAgainText : kSettingsNotSavedText);
}

std::string TrayTipWithNotice(const std::string& tip) { return notSaved ? tip + "\r\n" + kSettingsNotSavedText : tip; }
