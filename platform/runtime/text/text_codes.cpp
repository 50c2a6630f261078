#include "platform/runtime/text/text_codes.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace {

// iconv_open loads glibc's conversion modules and iconv_close lets it unload
// them again, so opening a pair for every call mapped and unmapped libraries
// each time the run button's caption changed. Each thread keeps what it
// opened until it ends.
class OpenConverters {
 public:
  OpenConverters() = default;
  OpenConverters(const OpenConverters&) = delete;
  OpenConverters& operator=(const OpenConverters&) = delete;
  ~OpenConverters() {
    for (const Converter& c : open_) iconv_close(c.cd);
  }

  // The converter from `from` to `to` in its initial state; (iconv_t)-1 for
  // an unknown pair.
  iconv_t Get(const char* to, const char* from) {
    for (const Converter& c : open_) {
      if (c.to == to && c.from == from) {
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        return c.cd;
      }
    }
    iconv_t cd = iconv_open(to, from);
    if (cd != kNone) open_.push_back({to, from, cd});
    return cd;
  }

  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

 private:
  struct Converter {
    std::string to, from;
    iconv_t cd;
  };
  std::vector<Converter> open_;
};

thread_local OpenConverters converters;

// A lead byte with a byte after it that can be a second byte is one GBK
// character, assigned or not.
std::size_t GbkUnitLength(const char* at, std::size_t left) {
  const auto lead = static_cast<unsigned char>(at[0]);
  if (left < 2 || lead < 0x81 || lead > 0xFE) return 1;
  const auto trail = static_cast<unsigned char>(at[1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// Runs the whole input through iconv; at each rejected unit, gives up when
// `replacement` is null, else appends it and steps over the unit.
bool Run(const char* to, const char* from, std::string_view input, const std::string* replacement, std::size_t unit,
         std::string& out) {
  iconv_t cd = converters.Get(to, from);
  if (cd == OpenConverters::kNone) return false;
  std::string converted;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char chunk[1024];
  bool ok = true;
  while (inLeft > 0) {
    char* chunkEnd = chunk;
    std::size_t chunkLeft = sizeof chunk;
    const std::size_t result = iconv(cd, &in, &inLeft, &chunkEnd, &chunkLeft);
    converted.append(chunk, chunkEnd);
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a sequence cut short at the end.
    if (replacement == nullptr) {
      ok = false;
      break;
    }
    converted += *replacement;
    const std::size_t step = std::min(unit == 0 ? GbkUnitLength(in, inLeft) : unit, inLeft);
    in += step;
    inLeft -= step;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (ok) out = std::move(converted);
  return ok;
}

}  // namespace

bool ConvertText(const char* to, const char* from, std::string_view input, std::string& out) {
  return Run(to, from, input, nullptr, 0, out);
}

bool ConvertTextReplacing(const char* to, const char* from, std::string_view input, const std::string& replacement,
                          std::size_t unit, std::string& out) {
  return Run(to, from, input, &replacement, unit, out);
}

std::string NativeFileName(const std::string& path) {
  std::string out;
  return ConvertText("UTF-8", "GB18030", path, out) ? out : path;
}

std::string TextFromNativeFileName(const std::string& nativePath) {
  std::string out;
  return ConvertText("GB18030", "UTF-8", nativePath, out) ? out : nativePath;
}
