#pragma once
// Tells the user when a settings change could not be saved: one line typed
// into the tip area and a second line in the tray tip, once per run of
// failures, and one line again once a save succeeds. Nothing modal.
#include <string>

// The failure notice and the line after a save succeeds again.
extern const char* const kSettingsNotSavedText;
extern const char* const kSettingsSavedAgainText;

// Has configStore report each save to OnSettingsSaved. UI thread, once the
// store is made.
void WatchSettingsSaves();
// The store's report: saved or not. UI thread.
void OnSettingsSaved(bool saved);
// The tray tip to show for tip: with the failure notice under it while
// changes are not being saved.
std::string TrayTipWithNotice(const std::string& tip);
