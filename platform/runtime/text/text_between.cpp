// Cutting the text between two markers out of a line, as the listings and
// the key searches do.
#include "platform/runtime/text/text_between.h"

#include "platform/runtime/text/text_ops.h"

std::string UnescapeQuotes(const std::string& text) { return ReplaceInText(text, "''", "\""); }

std::string TextBetween(const std::string& text, const std::string& left, const std::string& right, int& position,
                        bool reverse, int skipAfterLeft, int skipBeforeRight, bool keepQuotes) {
  std::string work = text;
  std::string l = keepQuotes ? left : UnescapeQuotes(left);
  std::string r = keepQuotes ? right : UnescapeQuotes(right);
  // An empty marker stands for the start or the end of the text: a marker string is added there
  // and searched for like any other, and positions then count with that string in front.
  if (l.empty()) {
    l = "#Brivane头#";
    work = l + work;
  }
  if (r.empty()) {
    r = "#Brivane尾#";
    work += r;
  }
  const int entry = position;
  // If the first attempt finds no pair, a second attempt from the same start position drops every
  // double quote from both markers.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) {
      position = entry;
      l = ReplaceInText(l, "\"", "");
      r = ReplaceInText(r, "\"", "");
    }
    int leftAt, rightAt;
    if (!reverse) {
      leftAt = FindInText(work, l, position, true);
      if (leftAt == -1) continue;
      rightAt = FindInText(work, r, leftAt + TextByteCount(l), true);
      if (rightAt == -1) continue;
      // A forward search continues past the right marker and a backward one at the left marker, so
      // repeated calls walk through successive pairs.
      position = rightAt + TextByteCount(r);
    } else {
      rightAt = FindInTextBackward(work, r, position, true);
      if (rightAt == -1) continue;
      leftAt = FindInTextBackward(work, l, rightAt, true);
      if (leftAt == -1) continue;
      position = leftAt;
    }
    int from = leftAt + TextByteCount(l) + skipAfterLeft;
    return TextSlice(work, from, rightAt - (from + skipBeforeRight));
  }
  // With no pair found on either attempt, position is restored and the result is empty.
  position = entry;
  return {};
}
