#pragma once
// File numbers: disk files and memory files in one number space. 0 stands for
// no file; every operation given 0 or a number that is not open does nothing
// (readers answer empty, sizes 0, the end test true). Numbers are never used
// twice, so a stale number can never reach another file.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/files/rapid_binary.h"

// Open modes.
enum DataFileMode : int {
  ModeRead = 1,            // read; the file must exist
  ModeWrite = 2,           // write; the file must exist
  ModeReadWrite = 3,       // read and write; the file must exist
  ModeRewrite = 4,         // write; created when missing, emptied
  ModeWriteCreate = 5,     // write; created when missing, content kept
  ModeReadWriteCreate = 6  // read and write; created when missing, content kept
};

// What other openers may do while this handle holds the file.
enum DataFileSharing : int {
  ShareAll = 1,
  DenyRead = 2,
  DenyWrite = 3,  // others may read but not open for writing
  DenyAll = 4
};

// Where MoveFilePosition counts from.
enum FilePositionBase : int { FromStart = 1, FromCurrent = 2, FromEnd = 3 };

// Returns the new file number, 0 on failure (also for an empty path, and for
// anything at the path that is not a regular file). A file
// opened with DenyRead, DenyWrite or DenyAll holds an exclusive lock, so no
// other handle, in this process or another, can open it for writing, nor
// write it whole; every other handle holds a shared one.
int OpenDataFile(const std::string& path, int mode, int sharing = ShareAll);
// True while the number names an open disk or memory file.
bool IsDataFileOpen(int file);
// A new, empty file in memory.
int CreateMemoryFile();
// Closing a number whose writes are left does not wait: the writer thread
// finishes them and then closes the file (see QueueDataFileContent).
void CloseDataFile(int file);

void RewindFile(int file);
void MoveFilePosition(int file, std::int64_t offset, int base = FromStart);
void MoveToFileEnd(int file);
std::int64_t FilePosition(int file);
std::int64_t DataFileSize(int file);
bool AtEndOfFile(int file);

// Overwrites (or extends) at the position, which moves past the bytes.
bool WriteAtFilePosition(int file, const Bytes& bytes);
// Inserts at the position, moving the tail up in place; the position moves
// past the inserted bytes. Only the inserted bytes and the tail are written.
bool InsertAtFilePosition(int file, const Bytes& bytes);
// Removes count bytes at the position, moving the tail down in place; the
// position stays.
bool DeleteAtFilePosition(int file, std::int64_t count);
// False when something other than this handle has changed the file since the
// handle opened or last wrote it, or the path now names another file (an
// editor saved by renaming a new file over it) or none. After a replacement
// the bytes are compared too, so an edit that keeps size and time (within
// one timestamp tick) shows. Memory files and unknown numbers are always
// current.
bool DataFileIsCurrent(int file);
// Replaces the whole content so that a kill or a power cut at any moment
// leaves either the old or the new content at the path: the new content is
// written beside the file, locked like the handle's, with the file's owner,
// group, mode and extended attributes (its ACL among them) as they are now,
// flushed to disk, and renamed over it; the folder is flushed after. The
// handle then holds the new file. Where no new file may be made or renamed
// there (a folder we may not write, a scratch name we may not take), where
// it would split hard links, or where the new file could not keep the
// owner, group or an attribute, the content is written over the file in
// place: room for it is reserved first, so a full disk leaves the old
// content whole, and the data is flushed before the length is cut. A kill or
// power cut during that write can leave a mix of both. A file this user may
// no longer write (made read-only while open) is not written. The position
// stays. False when the content did not reach the file.
// ReplaceDataFileContent waits for the write; QueueDataFileContent hands it
// to the one writer thread and returns at once: reads through the number
// see the new content from then on, the writer writes only the newest
// content of a file when several wait, one file at a time, in order, and
// GetDataFileWriteState tells what came of it. Memory files take the bytes
// at once either way.
bool ReplaceDataFileContent(int file, const Bytes& bytes);
bool QueueDataFileContent(int file, const Bytes& bytes);

struct DataFileWriteState {
  bool writeLeft = false;           // a write waits or is under way
  std::uint64_t settledWrites = 0;  // counts the contents handed so far that are settled
  bool lastWriteOk = true;          // the last settled write reached the file
  int lastError = 0;                // its errno when it did not
};
DataFileWriteState GetDataFileWriteState(int file);
// Waits until no write of the file is left: true, or false after timeoutMs
// (no bound when negative).
bool FinishDataFileWrites(int file, int timeoutMs);
// The same for every file, closed ones included.
bool FinishAllDataFileWrites(int timeoutMs);
// Called on the writer thread after each write settles, with the number.
void SetDataFileWriteObserver(std::function<void(int file)> observer);
// The whole content read through the number, which from then on counts as
// what the file holds: a later edit of the same size and time shows.
Bytes ReadWholeDataFile(int file);
// Up to count bytes from the position, which moves past them.
Bytes ReadAtFilePosition(int file, std::int64_t count);
// The next line: the bytes up to the next LF, which is consumed, with a CR
// right before the line end dropped. A NUL or 0x1A byte ends the line too
// but stays unread. Empty at the end of the file.
std::string ReadTextLine(int file);
