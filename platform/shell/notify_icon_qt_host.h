#pragma once
// The production notification area: one QSystemTrayIcon per icon.
#include <memory>

#include "platform/shell/notify_icon.h"

std::unique_ptr<TrayHost> MakeQtTrayHost();
