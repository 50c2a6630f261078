#pragma once
// The edit box kind EditboxEx and its commands (any thread; no command raises
// an event).
#include <cstdint>
#include <string>

#include "platform/runtime/windows/window_types.h"

class QString;

// Inserts text at a 0-based byte position of the box's text; -1 appends,
// -2 inserts at the caret (the selection's start).
void exui_charuwenben_EditboxEx(ControlRef edit, std::int32_t position, const std::string& text);
// Selects from the character beginning at 0-based byte offset start through
// the character holding byte start + length - 1 (whole GBK characters).
void exui_zhixuanzhongxinxi_EditboxEx(ControlRef edit, std::int32_t start, std::int32_t length);

// The selection (byte offset and length, 0-based) an edit box holds now.
struct EditSelection {
  std::int32_t start = 0;
  std::int32_t length = 0;
};
EditSelection EditboxExSelection(ControlRef edit);

// For tests: the characters an edit box marks on screen.
QString EditboxExMarkedText(ControlRef edit);

// Registers the kind (InstallExui does it).
void RegisterExuiEditbox();
