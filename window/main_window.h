#pragma once
// The main window: preparing it while it loads, the settings switch and its
// layout, the action button and the two colour schemes.
#include <cstdint>
#include <string>

#include "platform/runtime/text/bytes.h"

// The 1-based item of the colour list 组合框EX色系, stored as "界面色系".
enum class ColourScheme : std::int32_t {
  LightBlue = 1,
  BrightPurple = 2,
};

// What each scheme shows.
struct ColourSchemeLook {
  const char* listText;     // the item's text in the list
  const char* skinName;     // built-in background picture of 窗口EX1
  std::uint32_t tipColour;  // COLORREF of the tip area's text
  const char* swatchName;   // built-in 1x1 swatch of the confirmation box
};
// The look of a scheme; null for a number that names none.
const ColourSchemeLook* LookOfColourScheme(std::int32_t item);
// The swatch of the confirmation boxes that follow the colour list; an index
// that names no scheme shows the first one's.
const Bytes& ConfirmBoxSwatch();

void LayoutForSettingsPanel();
void UpdateActionButton();
void ApplyColourScheme();
