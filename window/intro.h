#pragma once
// The introduction typed into the tip area at start, the offer to enter (a
// "不再提示" check box and the "进入使用！" button) and the window's grow from
// its design height to full height, after which the cycle stands ready.
#include <cstdint>
#include <string>

#include "platform/runtime/windows/window_proc.h"
#include "platform/runtime/windows/window_runtime.h"

// The introduction (GBK, 156 bytes, 91 characters as the typewriter counts).
extern const std::string kIntroductionText;

// Types the introduction, then after half a second shows the offer; stops
// without showing it when the typing was cut short or the window is closing.
// Runs on a worker thread.
void ShowIntro();
DWORD ShowIntroThread(void* parameter);

// Starts the grow timer "pkjm" (10 ms, GrowTimerProc) and DismissIntroThread:
// what the enter button does, and a start that skips the introduction. UI thread.
void StartWindowGrow();

// One tick of the grow timer "pkjm": 10 px taller and 5 px higher while the
// window is below 500 px, kept inside the free area of its screen (see
// GrowStepTop); then the timer stops and the cycle enters ready for work
// without ringtone. UI thread.
void GrowWindowStep();
// Where a step puts the window's top: the asked top (5 px higher, so the
// centre stays put) unless the bottom would then leave the area, which moves
// the window up; the top never goes above the area (its title bar and buttons
// stay reachable), which wins on a screen lower than the window. An empty
// area changes nothing.
std::int32_t GrowStepTop(std::int32_t top, std::int32_t height, const ScreenRect& area);
void GrowTimerProc(HWND window, UINT message, UINT_PTR id, DWORD tick);

// Hides the offer and plays the entry sound. Runs on a worker thread.
void DismissIntro();
DWORD DismissIntroThread(void* parameter);
