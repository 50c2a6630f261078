#pragma once
// Whole-file operations, directories and the current directory. Every path is
// a program text in GB18030 (GBK's superset: the same bytes wherever GBK has
// the character, and a form for every other one); it becomes UTF-8 only when it
// reaches the system.
#include <string>

#include "platform/runtime/files/rapid_binary.h"
#include "platform/runtime/text/text_codes.h"  // NativeFileName, the path conversion

// Opens an existing or new regular file (open(2) flags and mode; O_CLOEXEC is
// added). Anything else at the path, a FIFO or a device behind a symlink, is
// refused (-1) without waiting on it or reading from it.
int OpenRegularFile(const std::string& nativePath, int flags, unsigned mode = 0666);

// The whole file, empty when it is missing or cannot be read. Reading never
// waits for or is refused by a handle that holds the file for writing.
Bytes ReadWholeFile(const std::string& path);
// The same, telling a missing or unreadable file (false) from an empty one.
// Only a regular file is read.
bool ReadWholeFileChecked(const std::string& path, Bytes& content);

// Creates or truncates the file and writes the bytes. The file is taken
// exclusively: false while any data-file handle holds it, for an empty path,
// or when it cannot be created or written.
bool WriteWholeFile(const std::string& path, const Bytes& bytes);

// Creates one directory level; false when it exists or its parent is missing.
bool MakeDirectory(const std::string& path);

std::string GetWorkingDirectory();
bool SetWorkingDirectory(const std::string& path);
