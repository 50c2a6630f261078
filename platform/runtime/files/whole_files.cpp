/*
 * Builds the whole-file read and write, directory and working-directory calls, converting each
 * program path with NativeFileName before it reaches the system. Reads and writes go through
 * OpenRegularFile, which opens without blocking, checks that the opened descriptor is a regular
 * file, then clears O_NONBLOCK so later reads and writes block as usual.
 */
#include "platform/runtime/files/whole_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A zero or failed write ends the loop with false, so it cannot spin.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int OpenRegularFile(const std::string& nativePath, int flags, unsigned mode) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it does
  // nothing to a regular file.
  int fd = open(nativePath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, static_cast<mode_t>(mode));
  if (fd < 0) return -1;
  struct stat st {};
  // fstat tests the file actually opened, not whatever the path names later.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadWholeFileChecked(const std::string& path, Bytes& content) {
  if (path.empty()) return false;
  int fd = OpenRegularFile(NativeFileName(path), O_RDONLY);
  if (fd < 0) return false;
  Bytes result;
  std::uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A read error after partial data still fails, and content stays as it was.
    if (n < 0) ok = false;
    if (n <= 0) break;
    result.insert(result.end(), chunk, chunk + n);
  }
  close(fd);
  if (ok) content = std::move(result);
  return ok;
}

Bytes ReadWholeFile(const std::string& path) {
  Bytes content;
  ReadWholeFileChecked(path, content);
  return content;
}

bool WriteWholeFile(const std::string& path, const Bytes& bytes) {
  if (path.empty()) return false;
  // Not O_TRUNC: the content may only go once the exclusive lock is ours.
  int fd = OpenRegularFile(NativeFileName(path), O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  // LOCK_NB makes a held lock fail at once; the old content is cut only after the lock is taken.
  bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && ftruncate(fd, 0) == 0 && WriteAll(fd, bytes.data(), bytes.size());
  close(fd);
  return ok;
}

bool MakeDirectory(const std::string& path) {
  if (path.empty()) return false;
  return mkdir(NativeFileName(path).c_str(), 0777) == 0;
}

std::string GetWorkingDirectory() {
  std::vector<char> buffer(PATH_MAX);
  // A directory whose path exceeds PATH_MAX makes getcwd fail, giving the empty text.
  if (!getcwd(buffer.data(), buffer.size())) return {};
  return TextFromNativeFileName(buffer.data());
}

bool SetWorkingDirectory(const std::string& path) { return !path.empty() && chdir(NativeFileName(path).c_str()) == 0; }
