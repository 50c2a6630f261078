#pragma once
// The tip area's typewriter: a text typed one GBK character every 100 ms, the
// character just typed marked as the edit box's selection. Also the character
// helpers it counts and cuts with, and the program's pumping wait.
#include <atomic>
#include <cstdint>
#include <string>

// Number of characters of a GBK text. lineBreakMode 1 (and any value other
// than 0 and 2) counts CR LF as one character; 0 skips CR and LF bytes; 2
// counts every CR and every LF byte as one character.
int CountChars(const std::string& text, int lineBreakMode = 1);

// The count characters of text that begin at 1-based character start. A
// count below 1 or a start past the end gives "", a start below 1 counts as 1.
std::string MidChars(const std::string& text, int start, int count);

// Waits about durationMs in 10 ms steps, running the thread's waiting messages
// after each; ends early when watchedFlag is non-zero before a step.
void WaitPumping(int durationMs, const std::atomic<std::int32_t>* watchedFlag = nullptr);

// Types text into the tip area; any thread. A later call cancels this one,
// and of calls made at the same moment only the last one types. True when
// the whole text was typed.
bool TypeTip(const std::string& text);
