/*
 * Implements RapidBinary's searches, slices and edits over its byte vector, turning each 1-based
 * position into a 0-based offset and clamping counts to the content, so out-of-range input gives
 * -1, empty bytes or no change instead of a fault. LoadFile fills the buffer through the checked
 * whole-file reader.
 */
#include "platform/runtime/files/rapid_binary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/runtime/files/whole_files.h"

int RapidBinary::Find(const Bytes& pattern, int start) const {
  if (pattern.empty()) return -1;
  // Start 5 becomes offset 4; start 0 and 1 both become offset 0.
  std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  // Also rules out a pattern longer than what is left, before memmem runs.
  if (from >= data_.size() || data_.size() - from < pattern.size()) return -1;
  const void* hit = memmem(data_.data() + from, data_.size() - from, pattern.data(), pattern.size());
  if (!hit) return -1;
  return static_cast<int>(static_cast<const std::uint8_t*>(hit) - data_.data()) + 1;
}

int RapidBinary::FindLast(const Bytes& pattern, int position) const {
  if (pattern.empty() || position <= 0) return -1;
  // Searching only the first position bytes keeps a match wholly at or before it: in abcab with
  // pattern ab, position 4 gives 1 and position 5 gives 4.
  std::size_t end = std::min(static_cast<std::size_t>(position), data_.size());
  if (end < pattern.size()) return -1;
  auto first = data_.begin();
  auto hit = std::find_end(first, first + static_cast<std::ptrdiff_t>(end), pattern.begin(), pattern.end());
  if (hit == first + static_cast<std::ptrdiff_t>(end)) return -1;
  return static_cast<int>(hit - first) + 1;
}

Bytes RapidBinary::GetBytes(int start, int count) const {
  std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (count <= 0 || from >= data_.size()) return {};
  std::size_t n = std::min(static_cast<std::size_t>(count), data_.size() - from);
  return Bytes(data_.begin() + static_cast<std::ptrdiff_t>(from),
               data_.begin() + static_cast<std::ptrdiff_t>(from + n));
}

void RapidBinary::Insert(int position, const Bytes& bytes) {
  // A position past the end clamps to the length, so the bytes are appended.
  std::size_t at = position <= 1 ? 0 : std::min(static_cast<std::size_t>(position - 1), data_.size());
  data_.insert(data_.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
}

void RapidBinary::Remove(int position, int count) {
  if (position < 1 || count <= 0) return;
  std::size_t from = static_cast<std::size_t>(position - 1);
  if (from >= data_.size()) return;
  std::size_t n = std::min(static_cast<std::size_t>(count), data_.size() - from);
  data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(from), data_.begin() + static_cast<std::ptrdiff_t>(from + n));
}

void RapidBinary::Append(const Bytes& bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }

bool RapidBinary::LoadFile(const std::string& path) {
  // Too long a file is not even read: it could not be searched anyway.
  struct stat st {};
  if (!path.empty() && stat(NativeFileName(path).c_str(), &st) == 0 && st.st_size > kMaxLength) return false;
  Bytes content;
  // The size is tested again after reading, since the file may have grown after the stat.
  if (!ReadWholeFileChecked(path, content) || static_cast<std::int64_t>(content.size()) > kMaxLength) return false;
  data_ = std::move(content);
  return true;
}
