#pragma once
// A byte set: raw bytes, never confused with a text (texts are GBK std::string).
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
