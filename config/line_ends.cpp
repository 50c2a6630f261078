// Line-end searches shared by the key engine, the entry edits and the
// listings, so every one of them reads CR LF and a lone LF alike.
#include "config/line_ends.h"

namespace {

const Bytes kCr = {'\r'};

Bytes Followed(Bytes pattern, std::initializer_list<std::uint8_t> end) {
  pattern.insert(pattern.end(), end);
  return pattern;
}

}  // namespace

bool StartsLine(const RapidBinary& text, int p) { return p == 1 || (p >= 2 && text.GetBytes(p - 1, 1) == Bytes{'\n'}); }

int LineEndStart(const RapidBinary& text, int lf) { return lf >= 2 && text.GetBytes(lf - 1, 1) == kCr ? lf - 1 : lf; }

int LineLast(const RapidBinary& text, int p) {
  // The first line end that begins at p or later; a CR LF whose CR lies
  // before p began earlier, so its LF is no line end of its own.
  for (int from = p;;) {
    int lf = text.Find({'\n'}, from);
    if (lf == -1) return text.GetLength();
    int begin = LineEndStart(text, lf);
    if (begin >= p) return begin - 1;
    from = lf + 1;
  }
}

int FindBeforeLineEnd(const RapidBinary& text, const Bytes& pattern, int from) {
  int lone = text.Find(Followed(pattern, {'\n'}), from);
  int pair = text.Find(Followed(pattern, {'\r', '\n'}), from);
  if (lone == -1) return pair;
  if (pair == -1) return lone;
  return lone < pair ? lone : pair;
}

int FindLastBeforeLineEnd(const RapidBinary& text, const Bytes& pattern, int position) {
  int lone = text.FindLast(Followed(pattern, {'\n'}), position);
  int pair = text.FindLast(Followed(pattern, {'\r', '\n'}), position);
  return lone > pair ? lone : pair;
}
