#pragma once
// Line ends of the INI text. A line ends with CR LF, or with a lone LF as a
// Linux editor saves it; a lone CR is an ordinary byte. Lines the store adds
// are written with CR LF. Every line end finishes with its LF, so the next
// line starts right after that LF whichever ending it is.
#include "platform/runtime/files/rapid_binary.h"

// True when position p starts a line: it is the first byte, or an LF is
// right before it.
bool StartsLine(const RapidBinary& text, int p);

// Where the line end finishing with the LF at lf begins: the CR right before
// it, or lf itself.
int LineEndStart(const RapidBinary& text, int lf);

// The last byte before the first line end that begins at p or later (the
// end of a line's text from p on); the content's length when no line end
// follows.
int LineLast(const RapidBinary& text, int p);

// The first occurrence of pattern at or after from that a line end follows
// directly, or -1.
int FindBeforeLineEnd(const RapidBinary& text, const Bytes& pattern, int from);

// The last occurrence of pattern that a line end follows directly, the line
// end lying at or before position too; -1 when there is none.
int FindLastBeforeLineEnd(const RapidBinary& text, const Bytes& pattern, int position);
