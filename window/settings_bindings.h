#pragma once
// The settings panel bound to the settings store: every control writes its key
// the moment the user changes it. The handlers themselves are declared in
// window/handlers.h; here is the open-file helper the ringtone buttons use.
#include <optional>
#include <string>

#include "platform/runtime/windows/window_proc.h"

// Shows the open-file dialog modal to owner and returns the chosen path (GBK),
// or "" when it was cancelled or failed. initialDirectory left out opens the
// current directory, an empty one lets the dialog choose; filter is "|"-
// separated, a description and a pattern in turn. Unless keepCurrentDirectory,
// the current directory is put back to what it was before the dialog.
std::string ChooseOpenFile(HWND owner, const std::optional<std::string>& initialDirectory = std::nullopt,
                           const std::string& title = "打开文件", const std::string& filter = "所有文件(*.*)|*.*",
                           bool keepCurrentDirectory = false);
