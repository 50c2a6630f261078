#pragma once
// The system tick count: milliseconds in 32 bits, wrapping after 2^32 like the
// Windows tick count it stands for. Time spent suspended counts.
#include <cstdint>
#include <functional>

std::uint32_t GetTickCountMs();

// Tests install a fake clock; an empty function restores the system clock.
// Safe to call from any thread.
using TickClock = std::function<std::uint32_t()>;
void SetTickClock(TickClock clock);
