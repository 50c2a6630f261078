#pragma once
// The skinned control kinds of EX_UI, drawn with Qt as one designed skin, and
// the commands the program calls under their own names.
//
// Kind names (the <kind> of a description line) and their property numbers
// beyond the common 0..7 (window_runtime.h). Events of the clickable kinds:
// Click 0, MouseEnter 2, MouseLeave 3, RightButtonDown 7.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/window_runtime.h"

// Registers the kinds below with the runtime; call once before InitialiseRuntime
// (or before LoadWindowDescriptions in tests).
void InstallExui();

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

// ---- Commands (any thread; no command raises an event) ----

// Removes every item; no item is chosen afterwards (CurrentItem 0).
void exui_qingkong_ComboboxEx(ControlRef combo);
// Appends one item; the chosen item stays as it is.
void exui_jiaruxiangmu_ComboboxEx(ControlRef combo, const std::string& text);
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
// The items of a combo box.
std::vector<std::string> ComboboxExItems(ControlRef combo);

// ---- The skinned message box ----

// Modal (UI thread): text beside picture, the window icon and title in its
// title bar, the swatch's colour as background, one button per non-empty
// caption. Runs its own loop meanwhile, so timers and handlers keep running.
// Returns the 1-based button pressed, 0 when the box was closed without one.
std::int32_t exui_gaojixinxikuangEX_qitamingling(const std::string& text, const Bytes& picture, const Bytes& icon,
                                                 const std::string& title, const Bytes& swatch,
                                                 const std::string& button1, const std::string& button2);

// Test seam: while set, the hook answers in place of the box (it may dispatch
// messages itself to act like the box's loop). An empty function restores the box.
struct SkinnedBoxRequest {
  std::string text;
  Bytes picture;
  Bytes icon;
  std::string title;
  Bytes swatch;
  std::vector<std::string> buttons;  // the two captions as given
};
using SkinnedBoxHook = std::function<std::int32_t(const SkinnedBoxRequest&)>;
void SetSkinnedBoxHook(SkinnedBoxHook hook);
