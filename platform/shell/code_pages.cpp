#include "platform/shell/code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// How many bytes a rejected GBK character takes: a lead byte with a byte after
// it that can be a second byte is one character, unassigned as it may be, so
// that second byte (an ASCII letter, say) is not read on its own.
size_t GbkUnitLength(const char* at, size_t left) {
  const auto lead = static_cast<unsigned char>(at[0]);
  if (left < 2 || lead < 0x81 || lead > 0xFE) return 1;
  const auto trail = static_cast<unsigned char>(at[1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// Converts all of input with iconv, replacing each byte sequence iconv rejects
// (skipping `step` input bytes, or one GBK character when step is 0) by
// `replacement`. Returns false when iconv cannot open the pair.
bool ConvertAll(const char* to, const char* from, const char* input, size_t inputSize, size_t step,
                const std::string& replacement, std::string& output) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  output.clear();
  char* in = const_cast<char*>(input);
  size_t inLeft = inputSize;
  char chunk[1024];
  while (inLeft > 0) {
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    output.append(chunk, out - chunk);
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL (cut short at the end): replace and move on.
    output += replacement;
    const size_t unit = step == 0 ? GbkUnitLength(in, inLeft) : step;
    const size_t skip = inLeft < unit ? inLeft : unit;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return true;
}

// Copies the converted units or bytes out the Win32 way.
template <typename Unit>
int Deliver(const std::string& converted, Unit* buffer, int size) {
  const int needed = static_cast<int>(converted.size() / sizeof(Unit));
  if (size == 0) return needed;
  if (buffer == nullptr || size < needed) return 0;
  std::memcpy(buffer, converted.data(), needed * sizeof(Unit));
  return needed;
}

}  // namespace

int MultiByteToWideChar(unsigned int codePage, unsigned int /*flags*/, const char* text, int length,
                        char16_t* buffer, int size) {
  if (codePage != CP_GBK || text == nullptr || length == 0 || length < -1 || size < 0) return 0;
  const size_t byteCount = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
  std::string converted;
  const std::string question("?\0", 2);  // "?" as one UTF-16LE unit
  if (!ConvertAll("UTF-16LE", "CP936", text, byteCount, 0, question, converted)) return 0;
  return Deliver(converted, buffer, size);
}

int WideCharToMultiByte(unsigned int codePage, unsigned int /*flags*/, const char16_t* units, int count,
                        char* buffer, int size, const char* /*defaultChar*/, int* usedDefaultChar) {
  if (usedDefaultChar != nullptr) *usedDefaultChar = 0;
  if (codePage != CP_UTF8 || units == nullptr || count == 0 || count < -1 || size < 0) return 0;
  size_t unitCount = static_cast<size_t>(count);
  if (count == -1) {
    unitCount = 0;
    while (units[unitCount] != 0) ++unitCount;
    ++unitCount;
  }
  // The units as little-endian bytes, whatever the host order.
  std::string bytes(unitCount * 2, '\0');
  for (size_t i = 0; i < unitCount; ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  std::string converted;
  if (!ConvertAll("UTF-8", "UTF-16LE", bytes.data(), bytes.size(), 2, "\xEF\xBF\xBD", converted))
    return 0;
  return Deliver(converted, buffer, size);
}
