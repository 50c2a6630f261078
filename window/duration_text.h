#pragma once
// The elapsed-time text of a running phase, e.g. "1 小时 2 分钟 5 秒".
#include <cstdint>
#include <string>

// fullForm true: every non-zero unit from years down to seconds, milliseconds
// cut off (empty below one second). fullForm false: one unit, up to two
// decimals ("1.5 分"). Months have 30 days, years 12 months. GBK text.
std::string FormatDuration(std::int64_t milliseconds, bool fullForm);
