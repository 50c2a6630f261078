#pragma once
// The drop-down list kind ComboboxEx and its commands (any thread; no command
// raises an event).
#include <string>
#include <vector>

#include "platform/runtime/windows/window_types.h"

// Removes every item; no item is chosen afterwards (CurrentItem 0).
void exui_qingkong_ComboboxEx(ControlRef combo);
// Appends one item; the chosen item stays as it is.
void exui_jiaruxiangmu_ComboboxEx(ControlRef combo, const std::string& text);
// The items of a combo box.
std::vector<std::string> ComboboxExItems(ControlRef combo);

// Registers the kind (InstallExui does it).
void RegisterExuiCombobox();
