#pragma once
// Registration of the EX_UI kinds, one function per file; InstallExui runs them.
void RegisterExuiButtons();
void RegisterExuiEditbox();
void RegisterExuiCombobox();
void RegisterExuiPanels();

// For tests: the characters an edit box marks on screen.
#include <QString>
#include "platform/runtime/windows/window_runtime.h"
QString EditboxExMarkedText(ControlRef edit);
