// The parts of a path: its file's base name and its folder. Either
// separator counts, as in a Windows path.
#include "platform/runtime/text/path_parts.h"

#include <algorithm>

#include "platform/runtime/text/text_ops.h"

namespace {

// 1-based position of the last "/" or "\", or -1. A character search: the
// second byte of a GBK character may be "\" (運 is DF 5C).
int LastSeparator(const std::string& path) {
  return std::max(FindInTextBackward(path, "/"), FindInTextBackward(path, "\\"));
}

}  // namespace

std::string FileBaseName(const std::string& path) {
  int cut = LastSeparator(path);
  std::string name = cut == -1 ? path : TextTail(path, TextByteCount(path) - cut);
  int dot = FindInTextBackward(name, ".");
  return dot == -1 ? name : TextHead(name, dot - 1);
}

std::string DirectoryOf(const std::string& path) {
  int cut = LastSeparator(path);
  return cut == -1 ? std::string() : TextHead(path, cut - 1);
}
