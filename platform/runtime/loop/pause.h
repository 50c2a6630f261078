#pragma once
#include <cstdint>
#include <functional>

// Sleeps on the calling thread; runs no messages.
void PauseMs(std::int32_t milliseconds);
// Tests put a stand-in in place of the sleep (it runs on the pausing thread);
// an empty function restores sleeping. Safe to call from any thread.
using PauseHook = std::function<void(std::int32_t milliseconds)>;
void SetPauseHook(PauseHook hook);
