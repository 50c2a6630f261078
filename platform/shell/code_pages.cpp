/*
 * Converts GBK bytes to UTF-16 units and UTF-16 units to UTF-8 bytes through ConvertTextReplacing,
 * then returns the result under Win32 buffer rules. Each entry checks its code page and arguments,
 * measures a -1 length including the terminator, converts, and passes the result to Deliver.
 */
#include "platform/shell/code_pages.h"

#include <cstring>
#include <string>

#include "platform/runtime/text/text_codes.h"

namespace {

// Copies the converted units or bytes out the Win32 way.
template <typename Unit>
int Deliver(const std::string& converted, Unit* buffer, int size) {
  // Counts units, not bytes: 6 bytes of UTF-16LE are 3 char16_t units.
  const int needed = static_cast<int>(converted.size() / sizeof(Unit));
  if (size == 0) return needed;
  // A buffer that is too small gets nothing written, not a partial copy.
  if (buffer == nullptr || size < needed) return 0;
  std::memcpy(buffer, converted.data(), needed * sizeof(Unit));
  return needed;
}

}  // namespace

int MultiByteToWideChar(unsigned int codePage, unsigned int /*flags*/, const char* text, int length, char16_t* buffer,
                        int size) {
  if (codePage != CP_GBK || text == nullptr || length == 0 || length < -1 || size < 0) return 0;
  // For example, "ab" with length -1 gives 3 bytes, so the zero is converted and counted too.
  const size_t byteCount = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  std::string converted;
  const std::string question("?\0", 2);  // "?" as one UTF-16LE unit
  if (!ConvertTextReplacing("UTF-16LE", "CP936", {text, byteCount}, question, 0, converted)) return 0;
  return Deliver(converted, buffer, size);
}

int WideCharToMultiByte(unsigned int codePage, unsigned int /*flags*/, const char16_t* units, int count, char* buffer,
                        int size, const char* /*defaultChar*/, int* usedDefaultChar) {
  // Cleared first, so it reads 0 even on an early return.
  if (usedDefaultChar != nullptr) *usedDefaultChar = 0;
  if (codePage != CP_UTF8 || units == nullptr || count == 0 || count < -1 || size < 0) return 0;
  size_t unitCount = static_cast<size_t>(count);
  if (count == -1) {
    unitCount = 0;
    while (units[unitCount] != 0) ++unitCount;
    // Counts the terminating zero unit.
    ++unitCount;
  }
  // The units as little-endian bytes, whatever the host order.
  std::string bytes(unitCount * 2, '\0');
  for (size_t i = 0; i < unitCount; ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  std::string converted;
  if (!ConvertTextReplacing("UTF-8", "UTF-16LE", bytes, "\xEF\xBF\xBD", 2, converted)) return 0;
  return Deliver(converted, buffer, size);
}
