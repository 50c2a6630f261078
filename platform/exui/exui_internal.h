#pragma once
// Registration of the EX_UI kinds, one function per file; InstallExui runs them.
#include "platform/exui/exui_buttons.h"
#include "platform/exui/exui_combobox.h"
#include "platform/exui/exui_editbox.h"
#include "platform/exui/exui_panels.h"
