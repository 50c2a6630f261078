#pragma once
// Every conversion between character codes goes through here, over glibc
// iconv: the program's GBK and GB18030 texts, Qt's Unicode and the system's
// UTF-8 file names.
#include <cstddef>
#include <string>
#include <string_view>

// Each thread keeps the converters it opened, reset before every call; name
// codes with their byte order (UTF-16LE, not UTF-16), as a kept converter
// would write a byte-order mark on its first call only.
//
// All of `input` from code `from` into code `to` (iconv names). False, with
// `out` untouched, when any of it has no form in `to` or the pair is unknown.
bool ConvertText(const char* to, const char* from, std::string_view input, std::string& out);

// As ConvertText, but each unit the conversion rejects becomes `replacement`
// (already in the target code) and is stepped over: `unit` input bytes, or one
// GBK character when `unit` is 0, so the second byte of an unassigned code (an
// ASCII letter, say) is not read on its own. False only for an unknown pair.
bool ConvertTextReplacing(const char* to, const char* from, std::string_view input, const std::string& replacement,
                          std::size_t unit, std::string& out);

// The one conversion of file names between the program and the system: every
// path that crosses goes through these two. The system's (UTF-8) form of a
// program path; a path that is not valid GB18030 is passed on as its raw bytes.
std::string NativeFileName(const std::string& path);
// The program's (GB18030) form of a system path; raw bytes when it is not
// valid UTF-8. Any UTF-8 name has a form, so no folder is unreachable.
std::string TextFromNativeFileName(const std::string& nativePath);
