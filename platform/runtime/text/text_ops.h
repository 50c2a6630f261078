#pragma once
// Operations on GBK texts. Lengths and positions count bytes, positions are
// 1-based and -1 means not found. A match never begins inside a double-byte
// character, nor inside a GB18030 four-byte one (paths hold them); case
// folding covers ASCII letters only.
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"

int TextByteCount(const std::string& text);

// First occurrence at or after start (1 or less: from the beginning). An empty
// sought text is found at 1 when the searched stretch is not empty.
int FindInText(const std::string& text, const std::string& sought, int start = 1, bool foldCase = false);
// Last occurrence lying wholly before position (0 or less: anywhere).
int FindInTextBackward(const std::string& text, const std::string& sought, int position = 0, bool foldCase = false);

// Replaces occurrences left to right without overlap, from start (1-based),
// at most count of them (0 or less: all).
std::string ReplaceInText(const std::string& text, const std::string& find, const std::string& replacement = "",
                          int start = 1, int count = 0, bool caseSensitive = true);

// The pieces between separators; an empty separator gives the whole text.
// An empty piece at the start or between separators stays, an empty last
// piece is dropped ("a|b|" gives "a", "b"; "|" gives one empty piece).
// maxCount > 0 keeps only that many pieces. An empty text gives no piece.
std::vector<std::string> SplitAtSeparator(const std::string& text, const std::string& separator = ",",
                                          int maxCount = 0);

// count bytes from start; empty when start lies outside or count <= 0.
std::string TextSlice(const std::string& text, int start, int count);
std::string TextHead(const std::string& text, int count);
std::string TextTail(const std::string& text, int count);
std::string TextCopies(const std::string& text, int count);

bool CompareTextBytes(const std::string& a, const std::string& b);
// ASCII letters in lower case; the bytes of a double-byte character stay as
// they are, also a second byte that reads as a letter.
std::string LowerAsciiLetters(const std::string& text);
Bytes RawBytesOf(const std::string& text);
// The text up to its first zero byte, where the program's texts end.
std::string TextUpToZero(const std::string& text);
