#pragma once
// The start state that an X window manager reads when a window is mapped.
class QWidget;

// Qt's X platform writes "start minimised" into a window's WM_HINTS when the
// program minimises the window, and leaves it there after the window manager
// restores the window: hidden and shown again, the window would come back
// minimised. Called before a hidden window is shown other than minimised, it
// makes the hint say "start normal" again. Does nothing off X or before the
// window has a native window (UI thread).
void ClearIconicStartHint(QWidget* window);
