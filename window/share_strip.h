#pragma once
// The share strip: five buttons along the window's bottom edge that open the
// information page and four share pages. Away from the pointer the strip
// collapses to the home button's picture; entering the home button grows it
// back, button by button. The animations run on worker threads.
#include "platform/runtime/windows/window_proc.h"

// The strip's handlers (UI thread) are declared in window/handlers.h.

// Waits a second (ending early when the pointer is on the strip); then, unless
// the pointer is on it or it is already collapsed, shrinks the buttons from
// the right, the home button to 32 px without its caption, and clears
// shareBarExpanded. Stops before its next width write once closingFlag is set.
void CollapseShareBar();
// Grows the home button from 33 px and gives back its caption, then the other
// buttons from 1 px, each to its full width. Stops like CollapseShareBar.
void ExpandShareBar();

// Thread routines for StartThread; the parameter is ignored.
DWORD CollapseShareBarThread(void* parameter);
DWORD ExpandShareBarThread(void* parameter);
