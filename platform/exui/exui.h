#pragma once
// The skinned control kinds of EX_UI, drawn with Qt as one designed skin, and
// the commands the program calls under their own names.
//
// Kind names (the <kind> of a description line) and their property numbers
// beyond the common 0..7 (window_runtime.h). Events of the clickable kinds:
// Click 0, MouseEnter 2, MouseLeave 3, RightButtonDown 7.
//
// The kinds' numbers stand here; each command is declared in the header of
// the source that defines it, and this header includes those:
//   exui_install.cpp      InstallExui
//   exui_buttons.cpp      ButtonEx, SuperbuttonEx, ImagebuttonEx, ChoiceboxEx, LabelEx
//   exui_panels.cpp       MinutesboxEx, ProgressbarEx, WindowEx
//   exui_combobox.cpp     ComboboxEx: exui_qingkong_ComboboxEx,
//                         exui_jiaruxiangmu_ComboboxEx, ComboboxExItems
//   exui_editbox.cpp      EditboxEx: exui_charuwenben_EditboxEx,
//                         exui_zhixuanzhongxinxi_EditboxEx, EditboxExSelection
//   exui_message_box.cpp  exui_gaojixinxikuangEX_qitamingling, SetSkinnedBoxHook
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/exui/exui_combobox.h"
#include "platform/exui/exui_editbox.h"
#include "platform/exui/exui_install.h"
#include "platform/exui/exui_message_box.h"
#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/window_runtime.h"

struct ButtonEx {
  static constexpr const char* Kind = "ButtonEx";
  static constexpr std::int32_t Caption = 8;
  static constexpr std::int32_t ElementVisible = 12;
  static constexpr std::int32_t ElementDisabled = 15;  // 1: greyed, no mouse events
};
// Caption (may hold CR LF line breaks) with a picture beside it.
struct SuperbuttonEx {
  static constexpr const char* Kind = "SuperbuttonEx";
  static constexpr std::int32_t Caption = 8;
  static constexpr std::int32_t Picture = 15;  // PNG or ICO bytes; empty: none
  static constexpr std::int32_t ElementVisible = 19;
  // design attribute picturesize=W,H: the size the picture is drawn at
};
// A picture toggle: Pressed only changes the look; a click does not flip it.
struct ImagebuttonEx {
  static constexpr const char* Kind = "ImagebuttonEx";
  static constexpr std::int32_t Pressed = 8;
};
// A check box: a user click flips CheckState first, then raises Click.
struct ChoiceboxEx {
  static constexpr const char* Kind = "ChoiceboxEx";
  static constexpr std::int32_t Caption = 8;
  static constexpr std::int32_t CheckState = 10;
  static constexpr std::int32_t ElementVisible = 14;
};
// An edit box. Design attributes: multiline=1 (several lines, word wrap),
// readonly=1 (not for typing). A user change stores Text, then raises ContentChanged.
struct EditboxEx {
  static constexpr const char* Kind = "EditboxEx";
  static constexpr std::int32_t Text = 8;
  static constexpr std::int32_t TextColour = 20;     // COLORREF 0x00BBGGRR
  static constexpr std::int32_t ContentChanged = 0;  // event
};
struct LabelEx {
  static constexpr const char* Kind = "LabelEx";
  static constexpr std::int32_t Caption = 8;
};
// A group box with a caption and caption icon (design attribute icon=@...);
// hiding it hides the controls inside.
struct MinutesboxEx {
  static constexpr const char* Kind = "MinutesboxEx";
  static constexpr std::int32_t Caption = 8;
  static constexpr std::int32_t ElementVisible = 16;
};
// A drop-down list. A user pick stores CurrentItem, then raises ItemSelected.
struct ComboboxEx {
  static constexpr const char* Kind = "ComboboxEx";
  static constexpr std::int32_t CurrentItem = 8;   // 1-based; 0 = no item
  static constexpr std::int32_t ItemSelected = 1;  // event
};
// Value within Minimum..Maximum; a Maximum not above Minimum shows empty.
struct ProgressbarEx {
  static constexpr const char* Kind = "ProgressbarEx";
  static constexpr std::int32_t Value = 8;
  static constexpr std::int32_t Minimum = 9;
  static constexpr std::int32_t Maximum = 10;
};
// The window's skin: frameless frame, title (design attribute caption="..."),
// icon, background picture, minimise and close buttons (close = a close
// request). It covers the whole window whatever its own position.
struct WindowEx {
  static constexpr const char* Kind = "WindowEx";
  static constexpr std::int32_t SkinPicture = 12;  // PNG bytes, stretched over the window
  static constexpr std::int32_t WindowIcon = 32;   // ICO bytes
};

struct ExuiEvent {
  static constexpr std::int32_t Click = 0;
  static constexpr std::int32_t MouseEnter = 2;
  static constexpr std::int32_t MouseLeave = 3;
  static constexpr std::int32_t RightButtonDown = 7;
};
