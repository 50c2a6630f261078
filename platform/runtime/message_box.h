#pragma once
// Message boxes. Until a window system is up this is a non-blocking fallback
// that writes the box to stderr and answers 1 (OK).
#include <functional>
#include <string>

// text and caption are GBK. Returns the number of the button pressed.
int ShowMessageBox(const std::string& text, int style = 0, const std::string& caption = "信息：");

// Tests put a recorder in place of the box; an empty function restores it.
using MessageBoxHook = std::function<int(const std::string& text, int style, const std::string& caption)>;
void SetMessageBoxHook(MessageBoxHook hook);
