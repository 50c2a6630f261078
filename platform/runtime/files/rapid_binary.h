#pragma once
// A growable, length-counted byte buffer. Positions are 1-based; a failed
// search gives -1.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"

class RapidBinary {
 public:
  RapidBinary() = default;

  int GetLength() const { return static_cast<int>(data_.size()); }
  const Bytes& Data() const { return data_; }

  // First occurrence beginning at or after start (0 or less counts as 1).
  int Find(const Bytes& pattern, int start = 1) const;
  // Last occurrence lying wholly at or before position (its last byte at or
  // before it). Position 0 or less finds nothing.
  int FindLast(const Bytes& pattern, int position = INT32_MAX) const;

  // count bytes from start (0 counts as 1); fewer when the content ends first.
  Bytes GetBytes(int start, int count) const;
  Bytes GetBytes() const { return data_; }

  // Inserts before the byte at position; GetLength() + 1 (or more) appends.
  void Insert(int position, const Bytes& bytes);
  // Removes count bytes at position, fewer when the content ends first.
  void Remove(int position, int count);
  void Append(const Bytes& bytes);
  void Clear() { data_.clear(); }
  RapidBinary Copy() const { return *this; }

  // The longest content: its positions, and the one just past its end, must
  // fit an int.
  static constexpr std::int64_t kMaxLength = INT32_MAX - 1;

  // Replaces the content with the whole file; false (content unchanged) when
  // the path is empty, the file cannot be read or is longer than kMaxLength.
  // path is a GBK text.
  bool LoadFile(const std::string& path);

 private:
  Bytes data_;
};
