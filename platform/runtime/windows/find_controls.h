#pragma once
// Finding the controls of a loaded window, by order or by name.
#include <string>
#include <vector>

#include "platform/runtime/windows/window_types.h"

struct FoundControl {
  ControlRef ref;
  std::string kind;  // "ButtonEx", "EditBox", ...
  std::string name;  // GBK, as in the description
};
// The controls of a loaded window in description order (the window itself not
// among them); empty for a window not loaded.
std::vector<FoundControl> FindControls(WindowId window);
// The control's name (GBK); empty when unknown. Control 0: the window's name.
std::string ControlNameOf(ControlRef control);
// The control's kind; empty when unknown. Control 0: "Window".
std::string ControlKindOf(ControlRef control);
// The control of that name in the window; id 0 when none.
ControlId ControlByName(WindowId window, const std::string& name);
