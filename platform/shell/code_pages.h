#pragma once
// Stand-ins for the two Win32 code-page conversions, over the runtime's code conversion. Only the
// pairs in use exist: code page 936 (GBK) to UTF-16, and UTF-16 to UTF-8.
// UTF-16 units are little-endian 16-bit values (char16_t on this platform).

inline constexpr unsigned int CP_GBK = 936;
inline constexpr unsigned int CP_UTF8 = 65001;

// Like MultiByteToWideChar(codePage, flags, text, length, buffer, size):
// length -1 converts up to and including the terminating zero. size 0 returns
// the units needed; otherwise writes at most size units and returns how many
// were written, or 0 when they do not fit. A null or zero-length text, or a
// code page other than 936, gives 0. Bytes that are not valid GBK become "?",
// one for each byte, or for each lead byte with a possible second byte after
// it (a two-byte code GBK leaves unassigned).
int MultiByteToWideChar(unsigned int codePage, unsigned int flags, const char* text, int length, char16_t* buffer,
                        int size);

// Like WideCharToMultiByte(CP_UTF8, flags, units, count, buffer, size, 0, 0):
// count -1 converts up to and including the terminating zero unit. size 0
// returns the bytes needed; otherwise writes at most size bytes and returns
// how many, or 0 when they do not fit. A lone surrogate becomes U+FFFD.
int WideCharToMultiByte(unsigned int codePage, unsigned int flags, const char16_t* units, int count, char* buffer,
                        int size, const char* defaultChar, int* usedDefaultChar);
