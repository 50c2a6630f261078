#include "platform/runtime/files/data_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/runtime/files/whole_files.h"

namespace {

struct DataFile {
  int fd = -1;  // -1: a memory file, held in bytes
  Bytes bytes;
  std::int64_t position = 0;
  // A disk file: the path it was opened by, its lock, and what the file
  // looked like after this handle's last open or write.
  std::string nativePath;
  int lockKind = LOCK_SH;
  struct stat seen {};
  // The whole content as this handle last wrote it, when it did so in one
  // piece: a same-size edit within one timestamp tick changes neither size
  // nor time, only bytes.
  bool contentKnown = false;
  Bytes content;
  // Writes handed to the writer thread: the newest content waiting (older
  // ones it replaced are never written), the content being written, and
  // what came of the last write. While either is there, reads through the
  // number see the newest content.
  int number = 0;
  bool pendingSet = false;
  Bytes pending;
  bool writing = false;
  Bytes inFlight;
  std::uint64_t handed = 0;
  std::uint64_t settled = 0;
  bool lastWriteOk = true;
  int lastError = 0;
  bool closed = false;  // closed while a write was left: the writer closes it
};

std::mutex filesMutex;  // held for every operation, but not for a background write's I/O
std::map<int, std::shared_ptr<DataFile>> openFiles;
int lastNumber = 0;

// The one writer thread and what it is handed. Never destroyed: the thread
// may still be writing when the process ends.
struct Writer {
  std::condition_variable wake;     // a file has content waiting
  std::condition_variable settled;  // a write ended
  std::deque<std::shared_ptr<DataFile>> jobs;
  bool started = false;
  pid_t startedBy = 0;
  int filesWithWritesLeft = 0;  // closed ones too
  std::function<void(int)> observer;
};

Writer* theWriter = nullptr;

// A child made by fork has no writer thread: it starts its own, with the
// writes its parent had left, and the table's lock is free in both.
void ForkPrepare() { filesMutex.lock(); }
void ForkParent() { filesMutex.unlock(); }
void ForkChild() {
  Writer* fresh = new Writer;  // the old one's waits belong to the parent
  fresh->observer = theWriter->observer;
  for (auto& [number, f] : openFiles) {
    if (f->writing && !f->pendingSet) {
      f->pending = std::move(f->inFlight);
      f->pendingSet = true;
    }
    f->writing = false;
    if (f->pendingSet) {
      fresh->jobs.push_back(f);
      ++fresh->filesWithWritesLeft;
    }
  }
  theWriter = fresh;
  filesMutex.unlock();
}

Writer& TheWriter() {
  static const bool installed = [] {
    theWriter = new Writer;
    pthread_atfork(ForkPrepare, ForkParent, ForkChild);
    return true;
  }();
  (void)installed;
  return *theWriter;
}

// The open file of a number, or nullptr; call with filesMutex held.
DataFile* Lookup(int file) {
  auto it = openFiles.find(file);
  return it == openFiles.end() ? nullptr : it->second.get();
}

// A write is waiting or under way: the file on disk is behind the number.
bool WriteLeft(const DataFile& f) { return f.pendingSet || f.writing; }

// The content reads see while a write is left.
const Bytes& NewestContent(const DataFile& f) { return f.pendingSet ? f.pending : f.inFlight; }

void EnsureWriterRuns(Writer& writer);

// Waits, with filesMutex held in lock, until no write of f is left.
void WaitForWrites(std::unique_lock<std::mutex>& lock, const DataFile& f) {
  if (WriteLeft(f)) EnsureWriterRuns(TheWriter());
  TheWriter().settled.wait(lock, [&f] { return !WriteLeft(f); });
}

bool ReadAt(int fd, std::uint8_t* data, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    ssize_t n = pread(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool WriteAt(int fd, const std::uint8_t* data, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

std::int64_t SizeOf(const DataFile& f) {
  if (f.fd < 0) return static_cast<std::int64_t>(f.bytes.size());
  if (WriteLeft(f)) return static_cast<std::int64_t>(NewestContent(f).size());
  struct stat st {};
  return fstat(f.fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

constexpr std::size_t kChunk = 64 * 1024;

// Moves the size bytes at from to to, in chunks, in an order that never
// overwrites bytes still to be moved.
bool MoveRange(int fd, std::int64_t from, std::int64_t to, std::int64_t size) {
  std::vector<std::uint8_t> chunk(kChunk);
  if (to > from) {
    for (std::int64_t left = size; left > 0;) {
      std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
      left -= static_cast<std::int64_t>(n);
      if (!ReadAt(fd, chunk.data(), n, from + left) || !WriteAt(fd, chunk.data(), n, to + left)) return false;
    }
  } else {
    for (std::int64_t done = 0; done < size;) {
      std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - done, kChunk));
      if (!ReadAt(fd, chunk.data(), n, from + done) || !WriteAt(fd, chunk.data(), n, to + done)) return false;
      done += static_cast<std::int64_t>(n);
    }
  }
  return true;
}

// Notes the file's identity, size and modification time after our own
// open or write, so a later change by someone else shows.
void Remember(DataFile& f) {
  if (f.fd >= 0) fstat(f.fd, &f.seen);
  f.contentKnown = false;
  f.content.clear();
}

// After a whole-content write: the file and the bytes it holds.
void RememberContent(DataFile& f, const Bytes& bytes) {
  Remember(f);
  f.content = bytes;
  f.contentKnown = true;
}

// True when the file holds exactly the bytes (its size is known to match).
bool HoldsBytes(int fd, const Bytes& bytes) {
  std::vector<std::uint8_t> chunk(kChunk);
  for (std::size_t done = 0; done < bytes.size();) {
    std::size_t n = std::min(bytes.size() - done, kChunk);
    if (!ReadAt(fd, chunk.data(), n, static_cast<std::int64_t>(done)) ||
        !std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n),
                    bytes.begin() + static_cast<std::ptrdiff_t>(done)))
      return false;
    done += n;
  }
  return true;
}

bool SameFileUnchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The path made absolute against today's working directory: the file is
// checked and replaced by this path later, when the working directory may
// have moved (the open-file dialog changes it).
std::string AbsolutePath(const std::string& nativePath) {
  if (nativePath.empty() || nativePath[0] == '/') return nativePath;
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return nativePath;
  std::string absolute = std::string(cwd) + "/" + nativePath;
  std::free(cwd);
  return absolute;
}

// Where a replacement of the file is written before it is renamed into place:
// beside the file the path leads to (through a symlink), so the rename stays
// on one file system and keeps the link.
std::string ReplacementTarget(const std::string& nativePath) {
  std::string target = nativePath;
  if (char* real = realpath(nativePath.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// Where the last "/" of a native path is: the folder before it, the name after.
std::size_t NameStart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

std::string ReplacementScratch(const std::string& target) {
  std::size_t name = NameStart(target);
  return target.substr(0, name) + "." + target.substr(name) + ".new";
}

// Makes the data durable: flushed to the device before anything names it.
bool Flush(int fd) {
  while (fdatasync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Flushes the folder that holds a path, so a rename in it lasts. A folder we
// may not read cannot be flushed: the file is then old or new after a power
// cut, only which one is open.
void FlushFolderOf(const std::string& path) {
  std::size_t name = NameStart(path);
  std::string folder = name == 0 ? "." : name == 1 ? "/" : path.substr(0, name - 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Copies every extended attribute of one file to another: user attributes
// and the access ACL (system.posix_acl_access) alike. False when one cannot
// be copied.
bool CopyExtendedAttributes(int from, int to) {
  ssize_t size = flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;  // a file system without them
  std::vector<char> names(static_cast<std::size_t>(size) + 1);
  size = flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  for (ssize_t at = 0; at < size;) {
    const char* name = names.data() + at;
    at += static_cast<ssize_t>(std::strlen(name)) + 1;
    ssize_t length = fgetxattr(from, name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(length) + 1);
    length = fgetxattr(from, name, value.data(), value.size());
    if (length < 0 || fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0) != 0) return false;
  }
  return true;
}

// The new content in a new file beside target, locked, with the owner,
// group, mode and extended attributes (ACLs among them) of the file it
// replaces, flushed and renamed over target; the folder is left to flush. The new file's descriptor, or
// -1 with errno set by the step that failed; EPERM when the new file cannot
// be made to look like the old one (another user's file, a group we are not
// in, an attribute we may not set).
int WriteReplacement(const std::string& target, int lockKind, int oldFd, const struct stat& old, const Bytes& bytes) {
  const std::string scratch = ReplacementScratch(target);
  // A scratch file left by a killed run, or anything planted under its name,
  // goes first: O_EXCL then never writes through someone else's link.
  unlink(scratch.c_str());
  int fd = open(scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // The new file is locked before its name replaces the old one, so no
  // other opener ever finds the file unlocked.
  bool ok = flock(fd, lockKind | LOCK_NB) == 0;
  struct stat made {};
  if (ok && fchown(fd, old.st_uid, old.st_gid) != 0 &&
      (fstat(fd, &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
    ok = false;
    errno = EPERM;
  }
  if (ok && !CopyExtendedAttributes(oldFd, fd)) {
    ok = false;
    errno = EPERM;
  }
  // The mode after the owner (a change of owner clears the set-id bits) and
  // after the ACL (which sets the group bits to its mask, the same bits).
  ok = ok && fchmod(fd, old.st_mode & 07777) == 0 && WriteAt(fd, bytes.data(), bytes.size(), 0) && fsync(fd) == 0 &&
       rename(scratch.c_str(), target.c_str()) == 0;
  if (!ok) {
    int error = errno;
    unlink(scratch.c_str());
    close(fd);
    errno = error;
    return -1;
  }
  return fd;  // the caller flushes the folder
}

// Failures that say a new file may not be made or named there (a folder we
// may not write, a sticky folder, a planted scratch name we may not remove, a
// file mounted on its own, a file whose owner we cannot keep), as against a
// full or failing disk.
bool ReplacementForbidden(int error) {
  return error == EACCES || error == EPERM || error == EEXIST || error == EBUSY || error == EXDEV ||
         error == ENAMETOOLONG;
}

// The whole content written over the file's own bytes: where no new file
// may be made. The room for it is taken first, so a full disk fails before
// a byte changes; the data is flushed before the length is cut, so a power
// cut finds the new bytes under the old length rather than an old head cut
// short. A kill or power cut during it can still leave a mix of old and new
// bytes. A write that fails half-way puts the old bytes back where it can.
bool WriteInPlace(int fd, const Bytes& bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  const auto oldSize = static_cast<std::size_t>(st.st_size);
  // Not posix_fallocate: it would lengthen the file before its data is there.
  if (!bytes.empty() && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return false;
  Bytes old(oldSize);
  if (!ReadAt(fd, old.data(), old.size(), 0)) return false;
  bool ok = WriteAt(fd, bytes.data(), bytes.size(), 0) && Flush(fd);
  if (ok && bytes.size() < oldSize) ok = ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && Flush(fd);
  if (!ok) {
    int error = errno;
    if (WriteAt(fd, old.data(), old.size(), 0)) {
      if (ftruncate(fd, static_cast<off_t>(oldSize)) == 0) Flush(fd);
    }
    errno = error;
  }
  return ok;
}

// What a write of the whole content came to: the descriptor that holds the
// file afterwards (the new file, or the same one written in place).
struct WriteOutcome {
  bool ok = false;
  int fd = -1;
  int error = 0;
  std::string renamedIn;  // the path renamed over, whose folder wants a flush
};

// Replaces the content of the file open as fd: a new file renamed into
// place, or in place where a new file may not be made, would split hard
// links or cannot keep the owner. A file this user may not write any more
// (made read-only while open) is not written. Runs without filesMutex.
WriteOutcome WriteWholeContent(int fd, const std::string& nativePath, int lockKind, const Bytes& bytes) {
  WriteOutcome outcome;
  // Mode, owner and links as they are now: the user may have changed them
  // since the open.
  struct stat now {};
  if (fstat(fd, &now) != 0) {
    outcome.error = errno;
    return outcome;
  }
  const std::string target = ReplacementTarget(nativePath);
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    outcome.error = errno;
    return outcome;
  }
  if (now.st_nlink <= 1) {
    int replaced = WriteReplacement(target, lockKind, fd, now, bytes);
    if (replaced >= 0) return {true, replaced, 0, target};
    if (!ReplacementForbidden(errno)) {
      outcome.error = errno;
      return outcome;
    }
  }
  // The content goes into this file, but only while it is still the one at
  // the path.
  struct stat atPath {};
  if (stat(target.c_str(), &atPath) != 0 || atPath.st_dev != now.st_dev || atPath.st_ino != now.st_ino) {
    outcome.error = ENOENT;
    return outcome;
  }
  if (!WriteInPlace(fd, bytes)) {
    outcome.error = errno;
    return outcome;
  }
  return {true, fd, 0, {}};
}

// The writer thread: takes the newest content of each file handed to it and
// writes it, one file at a time, in the order they were handed.
void WriterLoop() {
  Writer& writer = TheWriter();
  std::unique_lock<std::mutex> lock(filesMutex);
  for (;;) {
    writer.wake.wait(lock, [&writer] { return !writer.jobs.empty(); });
    std::shared_ptr<DataFile> f = writer.jobs.front();
    writer.jobs.pop_front();
    if (!f->pendingSet) continue;
    f->inFlight = std::move(f->pending);
    f->pending.clear();
    f->pendingSet = false;
    f->writing = true;
    const std::uint64_t generation = f->handed;
    const int fd = f->fd;
    const std::string path = f->nativePath;
    const int lockKind = f->lockKind;
    lock.unlock();
    WriteOutcome outcome = WriteWholeContent(fd, path, lockKind, f->inFlight);
    lock.lock();
    // The rename lasts once the folder is flushed. With newer content
    // waiting, its own rename and flush come next and make this one moot:
    // a power cut before then leaves the older or this file, each whole.
    // So a burst of changes costs one flush each, and the last the folder's.
    if (outcome.ok && !outcome.renamedIn.empty() && !f->pendingSet) {
      lock.unlock();
      FlushFolderOf(outcome.renamedIn);
      lock.lock();
    }
    if (outcome.ok) {
      if (outcome.fd != fd) close(fd);
      f->fd = outcome.fd;
      RememberContent(*f, f->inFlight);
    } else {
      // The file as the failed write left it is ours: never taken later
      // for someone else's edit.
      Remember(*f);
    }
    f->settled = generation;
    f->lastWriteOk = outcome.ok;
    f->lastError = outcome.error;
    // The observer hears of it before anyone waiting does: once a wait for
    // the writes ends, nothing of this write runs any more (at exit, the
    // program goes on to take its window system down).
    std::function<void(int)> observer = writer.observer;
    const int number = f->number;
    lock.unlock();
    if (observer) observer(number);
    lock.lock();
    f->inFlight.clear();
    f->writing = false;
    if (f->pendingSet) {
      writer.jobs.push_back(f);
    } else {
      --writer.filesWithWritesLeft;
    }
    if (f->closed && !WriteLeft(*f) && f->fd >= 0) {
      close(f->fd);
      f->fd = -1;
    }
    writer.settled.notify_all();
  }
}

// Starts the writer thread once per process; call with filesMutex held.
void EnsureWriterRuns(Writer& writer) {
  if (writer.started && writer.startedBy == getpid()) return;
  writer.started = true;
  writer.startedBy = getpid();
  std::thread(WriterLoop).detach();
}

// Hands the content to the writer thread; call with filesMutex held.
void HandToWriter(const std::shared_ptr<DataFile>& f, const Bytes& bytes) {
  Writer& writer = TheWriter();
  const bool queued = WriteLeft(*f);
  if (!queued) ++writer.filesWithWritesLeft;
  f->pending = bytes;
  f->pendingSet = true;
  ++f->handed;
  if (!queued) writer.jobs.push_back(f);
  EnsureWriterRuns(writer);
  writer.wake.notify_one();
}

int Register(std::shared_ptr<DataFile> f) {
  int number = ++lastNumber;
  f->number = number;
  openFiles.emplace(number, std::move(f));
  return number;
}

std::shared_ptr<DataFile> LookupShared(int file) {
  auto it = openFiles.find(file);
  return it == openFiles.end() ? nullptr : it->second;
}

}  // namespace

int OpenDataFile(const std::string& path, int mode, int sharing) {
  if (path.empty()) return 0;
  int flags = 0;
  switch (mode) {
    case ModeRead:
      flags = O_RDONLY;
      break;
    case ModeWrite:
      flags = O_WRONLY;
      break;
    case ModeReadWrite:
      flags = O_RDWR;
      break;
    case ModeRewrite:
      flags = O_WRONLY | O_CREAT;
      break;
    case ModeWriteCreate:
      flags = O_WRONLY | O_CREAT;
      break;
    case ModeReadWriteCreate:
      flags = O_RDWR | O_CREAT;
      break;
    default:
      return 0;
  }
  const std::string native = NativeFileName(path);
  int fd = OpenRegularFile(native, flags);
  if (fd < 0) return 0;
  // The lock is taken before anything is emptied, so a refused open harms
  // nothing. flock locks belong to the open file description: two opens in
  // one process exclude each other as two processes do.
  bool exclusive = sharing == DenyRead || sharing == DenyWrite || sharing == DenyAll;
  int lockKind = exclusive ? LOCK_EX : LOCK_SH;
  if (flock(fd, lockKind | LOCK_NB) != 0 || (mode == ModeRewrite && ftruncate(fd, 0) != 0)) {
    close(fd);
    return 0;
  }
  auto f = std::make_shared<DataFile>();
  f->fd = fd;
  f->nativePath = AbsolutePath(native);
  f->lockKind = lockKind;
  Remember(*f);
  std::lock_guard<std::mutex> lock(filesMutex);
  return Register(std::move(f));
}

bool IsDataFileOpen(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  return Lookup(file) != nullptr;
}

int CreateMemoryFile() {
  std::lock_guard<std::mutex> lock(filesMutex);
  return Register(std::make_shared<DataFile>());
}

void CloseDataFile(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  auto it = openFiles.find(file);
  if (it == openFiles.end()) return;
  DataFile& f = *it->second;
  if (WriteLeft(f)) {
    f.closed = true;  // the writer finishes, then closes it
  } else if (f.fd >= 0) {
    close(f.fd);
  }
  openFiles.erase(it);
}

void RewindFile(int file) { MoveFilePosition(file, 0, FromStart); }

void MoveFilePosition(int file, std::int64_t offset, int base) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return;
  std::int64_t origin = base == FromCurrent ? f->position : base == FromEnd ? SizeOf(*f) : 0;
  f->position = std::max<std::int64_t>(0, origin + offset);
}

void MoveToFileEnd(int file) { MoveFilePosition(file, 0, FromEnd); }

std::int64_t FilePosition(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  return f ? f->position : 0;
}

std::int64_t DataFileSize(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  return f ? SizeOf(*f) : 0;
}

bool AtEndOfFile(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  return !f || f->position >= SizeOf(*f);
}

bool WriteAtFilePosition(int file, const Bytes& bytes) {
  std::unique_lock<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return false;
  WaitForWrites(lock, *f);  // an edit in place lands on the newest content
  std::int64_t at = f->position;
  if (f->fd < 0) {
    std::size_t p = static_cast<std::size_t>(at);
    if (f->bytes.size() < p + bytes.size()) f->bytes.resize(p + bytes.size());
    std::copy(bytes.begin(), bytes.end(), f->bytes.begin() + static_cast<std::ptrdiff_t>(p));
  } else if (!WriteAt(f->fd, bytes.data(), bytes.size(), at)) {
    return false;
  }
  Remember(*f);
  f->position = at + static_cast<std::int64_t>(bytes.size());
  return true;
}

bool InsertAtFilePosition(int file, const Bytes& bytes) {
  std::unique_lock<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return false;
  WaitForWrites(lock, *f);  // an edit in place lands on the newest content
  std::int64_t size = SizeOf(*f);
  std::int64_t at = std::min(f->position, size);
  auto n = static_cast<std::int64_t>(bytes.size());
  if (f->fd < 0) {
    f->bytes.insert(f->bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
  } else if (n > 0 && (!MoveRange(f->fd, at, at + n, size - at) || !WriteAt(f->fd, bytes.data(), bytes.size(), at))) {
    return false;
  }
  Remember(*f);
  f->position = at + n;
  return true;
}

bool DeleteAtFilePosition(int file, std::int64_t count) {
  std::unique_lock<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return false;
  WaitForWrites(lock, *f);  // an edit in place lands on the newest content
  std::int64_t size = SizeOf(*f);
  std::int64_t at = f->position;
  if (count <= 0 || at >= size) return true;
  count = std::min(count, size - at);
  if (f->fd < 0) {
    auto first = f->bytes.begin() + static_cast<std::ptrdiff_t>(at);
    f->bytes.erase(first, first + static_cast<std::ptrdiff_t>(count));
    return true;
  }
  bool ok = MoveRange(f->fd, at + count, at, size - at - count) && ftruncate(f->fd, size - count) == 0;
  Remember(*f);
  return ok;
}

bool DataFileIsCurrent(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f || f->fd < 0) return true;
  // Until the writer is done the file on disk is behind: nothing to compare.
  if (WriteLeft(*f)) return true;
  struct stat now {};
  if (stat(f->nativePath.c_str(), &now) != 0 || !SameFileUnchanged(now, f->seen)) return false;
  return !f->contentKnown || HoldsBytes(f->fd, f->content);
}

Bytes ReadWholeDataFile(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return {};
  if (f->fd < 0) return f->bytes;
  if (WriteLeft(*f)) return NewestContent(*f);
  Bytes content(static_cast<std::size_t>(SizeOf(*f)));
  if (!ReadAt(f->fd, content.data(), content.size(), 0)) return {};
  // What was read is what the file holds as far as this handle knows: an
  // edit of the same size and time before our first write still shows.
  RememberContent(*f, content);
  return content;
}

namespace {

// Gives a file its new content: a memory file takes it at once, a disk file
// hands it to the writer; with waitForDisk, returns whether it was written.
bool GiveContent(int file, const Bytes& bytes, bool waitForDisk) {
  std::unique_lock<std::mutex> lock(filesMutex);
  std::shared_ptr<DataFile> f = LookupShared(file);
  if (!f) return false;
  if (f->fd < 0) {
    f->bytes = bytes;
    return true;
  }
  HandToWriter(f, bytes);
  if (!waitForDisk) return true;
  WaitForWrites(lock, *f);
  return f->lastWriteOk;
}

}  // namespace

bool QueueDataFileContent(int file, const Bytes& bytes) { return GiveContent(file, bytes, false); }

bool ReplaceDataFileContent(int file, const Bytes& bytes) { return GiveContent(file, bytes, true); }

DataFileWriteState GetDataFileWriteState(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return {};
  return {WriteLeft(*f), f->settled, f->lastWriteOk, f->lastError};
}

bool FinishDataFileWrites(int file, int timeoutMs) {
  std::unique_lock<std::mutex> lock(filesMutex);
  std::shared_ptr<DataFile> f = LookupShared(file);
  if (!f) return true;
  if (WriteLeft(*f)) EnsureWriterRuns(TheWriter());
  auto done = [&f] { return !WriteLeft(*f); };
  if (timeoutMs < 0) {
    TheWriter().settled.wait(lock, done);
    return true;
  }
  return TheWriter().settled.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool FinishAllDataFileWrites(int timeoutMs) {
  std::unique_lock<std::mutex> lock(filesMutex);
  Writer& writer = TheWriter();
  if (writer.filesWithWritesLeft > 0) EnsureWriterRuns(writer);
  return writer.settled.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&writer] { return writer.filesWithWritesLeft == 0; });
}

void SetDataFileWriteObserver(std::function<void(int file)> observer) {
  std::lock_guard<std::mutex> lock(filesMutex);
  TheWriter().observer = std::move(observer);
}

Bytes ReadAtFilePosition(int file, std::int64_t count) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f || count <= 0) return {};
  std::int64_t size = SizeOf(*f);
  if (f->position >= size) return {};
  std::size_t n = static_cast<std::size_t>(std::min(count, size - f->position));
  Bytes out(n);
  if (f->fd < 0 || WriteLeft(*f)) {
    const Bytes& held = f->fd < 0 ? f->bytes : NewestContent(*f);
    std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(f->position), n, out.begin());
  } else if (!ReadAt(f->fd, out.data(), n, f->position)) {
    return {};
  }
  f->position += static_cast<std::int64_t>(n);
  return out;
}

std::string ReadTextLine(int file) {
  std::lock_guard<std::mutex> lock(filesMutex);
  DataFile* f = Lookup(file);
  if (!f) return {};
  std::int64_t size = SizeOf(*f);
  std::string line;
  std::uint8_t chunk[4096];
  while (f->position < size) {
    std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - f->position, sizeof chunk));
    const std::uint8_t* data = chunk;
    if (f->fd < 0) {
      data = f->bytes.data() + f->position;
    } else if (WriteLeft(*f)) {
      data = NewestContent(*f).data() + f->position;
    } else if (!ReadAt(f->fd, chunk, n, f->position)) {
      break;
    }
    std::size_t i = 0;
    while (i < n && data[i] != '\n' && data[i] != 0 && data[i] != 0x1A) ++i;
    line.append(reinterpret_cast<const char*>(data), i);
    f->position += static_cast<std::int64_t>(i);
    if (i < n) {
      if (data[i] == '\n') ++f->position;  // NUL and 0x1A stay unread
      break;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}
