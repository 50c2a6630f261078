#pragma once
// The runtime's own control kinds (not the skinned EX_UI ones) and their list
// functions. Kinds and property numbers beyond the common 0..7:
//
//   Button       Caption 8;                              event 0 Click
//   EditBox      Content 8 (text);                       event 0 ContentChanged
//   CheckBox     Caption 8, Checked 18;                  event 0 Click (Checked already flipped)
//   RadioBox     Caption 8, Checked 18;                  event 0 Click (checked, its siblings cleared)
//   ComboBox     Content 9 (its text), SelectedIndex 19 (0-based, -1 none), Items 20;
//                event 0 ItemSelected, 1 ContentChanged
//   ListBox      Items 17; design attribute multiselect=1; event 0 SelectionChanged
//   ChkListBox   SelectedIndex 14, Items 15;             event 0 SelectionChanged, 1 CheckChanged
//   ColorPicker  Colour 8 (COLORREF);                    event 0 ColourChosen
//   MenuItem     Caption 0, Checked 1 (a menu item has no position); parent=<menu item>
//                puts it into that item's menu; event 0 Click (Checked already flipped
//                when the item is checkable: design attribute checkable=1)
//
// Items is a byte set in the list form: the item count as unsigned 16-bit
// little-endian (65535 or more: 65535, then the count as unsigned 32-bit),
// then per item its byte length as 32-bit little-endian and its GBK bytes.
// Writing Items replaces the list (empty bytes empty it). Writing a
// SelectedIndex past the end takes the last item, below -1 none; a list
// replaced later keeps the position, cut back to its new last item.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/runtime_kinds.h"
#include "platform/runtime/windows/window_runtime.h"

// The numbers above by name: properties, then events.
struct ButtonControl {
  static constexpr std::int32_t Caption = 8;
  static constexpr std::int32_t Click = 0;
};
struct EditBoxControl {
  static constexpr std::int32_t Content = 8;
  static constexpr std::int32_t ContentChanged = 0;
};
// CheckBox and RadioBox.
struct CheckBoxControl {
  static constexpr std::int32_t Caption = 8;
  static constexpr std::int32_t Checked = 18;
  static constexpr std::int32_t Click = 0;
};
struct ComboBoxControl {
  static constexpr std::int32_t Content = 9;
  static constexpr std::int32_t SelectedIndex = 19;
  static constexpr std::int32_t Items = 20;
  static constexpr std::int32_t ItemSelected = 0;
  static constexpr std::int32_t ContentChanged = 1;
};
struct ListBoxControl {
  static constexpr std::int32_t Items = 17;
  static constexpr std::int32_t SelectionChanged = 0;
};
struct ChkListBoxControl {
  static constexpr std::int32_t SelectedIndex = 14;
  static constexpr std::int32_t Items = 15;
  static constexpr std::int32_t SelectionChanged = 0;
  static constexpr std::int32_t CheckChanged = 1;
};
struct ColorPickerControl {
  static constexpr std::int32_t Colour = 8;
  static constexpr std::int32_t ColourChosen = 0;
};
struct MenuItemControl {
  static constexpr std::int32_t Caption = 0;
  static constexpr std::int32_t Checked = 1;
  static constexpr std::int32_t Click = 0;
};

// The list form of item texts, and back (malformed bytes give what they hold
// up to the fault).
Bytes EncodeListItems(const std::vector<std::string>& items);
std::vector<std::string> DecodeListItems(const Bytes& bytes);

// List functions for ComboBox, ListBox and ChkListBox (any thread; other
// controls: 0, empty, ignored, false). Positions are 0-based.
std::int32_t GetListItemCount(ControlRef list);
// Ascending: every selected item of a multiple-selection list, else the
// current item when there is one.
std::vector<std::int32_t> GetSelectedListItems(ControlRef list);
// Selects a position (a single-selection list makes it the current item);
// a position outside the list is ignored.
void SetListSelection(ControlRef list, std::int32_t position);
// A position outside the list reads unchecked and is ignored.
bool GetListItemCheck(ControlRef list, std::int32_t position);
void SetListItemCheck(ControlRef list, std::int32_t position, bool checked);

// Moves and sizes a window (control 0) or control; a width or height of -1
// keeps the current one.
void MoveControl(ControlRef control, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
