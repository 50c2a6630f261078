// Listing sections and keys. ListSections and ListKeys read the open file
// line by line; ListSectionsWithKey and ListKeysWithValue search the content
// and walk up from each find to the header above it.
#include "config/config_module.h"
#include "config/line_ends.h"
#include "platform/runtime/files/data_files.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"

namespace {

// Calls onLine for every line of the open file until it returns false. The
// listing keeps a read position of its own, so a handler that runs in between
// and moves the file's shared position cannot make it skip or repeat lines.
// A NUL or 0x1A byte, which ends a line without being read, is stepped over.
template <typename OnLine>
void ForEachFileLine(int file, OnLine onLine) {
  RewindFile(file);
  std::int64_t position = 0;
  for (;;) {
    DispatchWaitingMessages();
    MoveFilePosition(file, position);
    if (AtEndOfFile(file)) return;
    std::string line = ReadTextLine(file);
    std::int64_t next = FilePosition(file);
    if (next == position) {
      position += 1;
      continue;
    }
    position = next;
    if (!onLine(line)) return;
  }
}

bool IsHeaderLine(const std::string& line) { return TextHead(line, 1) == "[" && TextTail(line, 1) == "]"; }

bool Contains(const std::string& text, const std::string& part) { return FindInText(text, part) != -1; }

// The filter pair: a must-contain text and a must-not-contain text, each
// ignored when empty.
bool PassesFilters(const std::string& text, const std::string& mustContain, const std::string& mustNotContain) {
  if (!mustContain.empty() && !Contains(text, mustContain)) return false;
  if (!mustNotContain.empty() && Contains(text, mustNotContain)) return false;
  return true;
}

}  // namespace

int ConfigModule::ListSections(std::vector<std::string>& names, const std::string& mustContain,
                               const std::string& mustNotContain) {
  names.clear();
  ForEachFileLine(fileHandle, [&](const std::string& line) {
    if (IsHeaderLine(line) && PassesFilters(line, mustContain, mustNotContain)) {
      int position = 0;
      names.push_back(TextBetween(line, "[", "]", position));
    }
    return true;
  });
  return static_cast<int>(names.size());
}

int ConfigModule::ListKeys(std::vector<std::string>& keys, const std::string& keyMustContain,
                           const std::string& keyMustNotContain, const std::string& sectionFilter,
                           const std::string& sectionMustContain, const std::string& sectionMustNotContain) {
  keys.clear();
  const bool filtering = !sectionFilter.empty();
  bool open = false;
  ForEachFileLine(fileHandle, [&](const std::string& line) {
    if (IsHeaderLine(line)) {
      if (!filtering) return true;
      if (open) return false;  // only the first section that passes
      open = PassesFilters(line, sectionMustContain, sectionMustNotContain);
      return true;
    }
    if (filtering && !open) return true;
    int position = 0;
    std::string key = TextBetween(line, "", "=", position);
    if (!key.empty() && PassesFilters(key, keyMustContain, keyMustNotContain)) keys.push_back(key);
    return true;
  });
  return static_cast<int>(keys.size());
}

int ConfigModule::ListSectionsWithKey(const std::string& key, std::vector<std::string>& names) {
  names.clear();
  const Bytes pattern = RawBytesOf("\n" + key + "=");
  int searchFrom = 1;
  int previous = -1;  // the occurrence handled before
  for (;;) {
    DispatchWaitingMessages();
    int m = buffer.Find(pattern, searchFrom);
    if (m == -1) break;
    // Walk up to the header line above the occurrence.
    for (int walk = m + 1;;) {
      int c = FindLastBeforeLineEnd(buffer, {']'}, walk);
      if (c == -1) break;
      if (previous != -1 && c < previous) break;  // same section as the one before
      int b = buffer.FindLast({'['}, c - 1);
      int lineBreak = b == -1 ? -1 : buffer.FindLast({'\n'}, c - 1);
      if (b == -1 || lineBreak > b) {
        walk = c - 1;  // this "]" closes no header
        continue;
      }
      if (StartsLine(buffer, b)) names.push_back(FormatValueAsText(buffer.GetBytes(b + 1, c - b - 1)));
      break;
    }
    previous = m;
    searchFrom = m + 1;
  }
  return static_cast<int>(names.size());
}

int ConfigModule::ListKeysWithValue(const std::string& value, std::vector<std::string>& keys,
                                    const std::string& sectionOrAny) {
  keys.clear();
  // An empty value is an "=" that a line end follows.
  const Bytes pattern = RawBytesOf("=" + value);
  const Bytes wanted = RawBytesOf(sectionOrAny);
  int searchFrom = 1;
  for (;;) {
    DispatchWaitingMessages();
    int m = value.empty() ? FindBeforeLineEnd(buffer, pattern, searchFrom) : buffer.Find(pattern, searchFrom);
    if (m == -1) break;
    searchFrom = m + 1;
    int lineBreak = buffer.FindLast({'\n'}, m - 1);
    int lineStart = lineBreak == -1 ? 1 : lineBreak + 1;
    if (!sectionOrAny.empty()) {
      // The nearest "[" ... "]" and a line end above on one line names the
      // section; no line-start test is made here.
      bool inSection = false;
      for (int walk = lineStart;;) {
        DispatchWaitingMessages();
        int c = FindLastBeforeLineEnd(buffer, {']'}, walk);
        if (c == -1) break;
        int b = buffer.FindLast({'['}, c - 1);
        if (b == -1) {
          walk = c - 1;
          continue;
        }
        Bytes name = buffer.GetBytes(b + 1, c - b - 1);
        if (name == wanted) {
          inSection = true;
          break;
        }
        RapidBinary candidate;
        candidate.Append(name);
        if (candidate.Find({'\n'}) == -1) break;
        walk = c - 1;
      }
      if (!inSection) continue;
    }
    keys.push_back(FormatValueAsText(buffer.GetBytes(lineStart, m - lineStart)));
  }
  return static_cast<int>(keys.size());
}
