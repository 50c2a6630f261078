#pragma once
// The skinned message box.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"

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
