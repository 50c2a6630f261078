#include "platform/runtime/gbk_qt.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// How many bytes a GBK character that iconv rejects takes: a lead byte with a
// byte after it that can be a second byte is one (unassigned) character, so
// that second byte, an ASCII letter say, is not read on its own.
std::size_t GbkUnitLength(const char* at, std::size_t left) {
    const auto lead = static_cast<unsigned char>(at[0]);
    if (left < 2 || lead < 0x81 || lead > 0xFE) return 1;
    const auto trail = static_cast<unsigned char>(at[1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// One conversion through iconv; a byte or character it cannot take is
// replaced by `replacement` (already in the target code) and skipped:
// skipUnit bytes, or one GBK character when skipUnit is 0.
std::string Convert(const char* to, const char* from, const std::string& input,
                    const std::string& replacement, std::size_t skipUnit) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buffer(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), outPtr);
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut short): replace one unit and go on.
            out += replacement;
            std::size_t unit = skipUnit == 0 ? GbkUnitLength(in, inLeft) : skipUnit;
            std::size_t skip = std::min(unit, inLeft);
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

QString GbkToQString(const std::string& gbk) {
    if (gbk.empty()) return {};
    std::string utf8 = Convert("UTF-8", "CP936", gbk, "\xEF\xBF\xBD", 0);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToGbk(const QString& text) {
    if (text.isEmpty()) return {};
    // UTF-32 input lets a character GBK lacks be skipped as one unit.
    QList<uint> ucs4 = text.toUcs4();
    std::string input(reinterpret_cast<const char*>(ucs4.data()), ucs4.size() * sizeof(uint));
    return Convert("CP936", "UTF-32LE", input, "?", 4);
}
