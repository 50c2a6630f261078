/*
 * Lets one process per settings file act as the first instance, and lets later starts reach it.
 * ClaimSingleInstance picks a private folder, names a lock file and a socket in it after a hash of
 * the settings file's canonical path, and tries a non-blocking flock on the lock. The process that
 * gets the lock listens on the socket and keeps both descriptors in a process-wide list until
 * ReleaseInstanceClaims. A process that finds the lock held connects to the socket and leaves.
 * Each connection to the first instance is turned into one call of the callback, made from the Qt
 * event loop.
 */
#include "platform/shell/single_instance.h"

#include <QSocketNotifier>
#include <QTimer>

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// How long a later start keeps trying to reach the first instance, which may
// hold the lock but not listen yet.
constexpr int kConnectTries = 40;
// With 40 tries and a 50 ms pause after each failed connect, a later start waits about two seconds
// at most.
constexpr long kConnectPauseNs = 50'000'000;  // 50 ms

// The claim of a first instance: lockFd stays open so the flock stays held, and listenFd is -1
// when Listen failed; the process then still counts as First but has no notifier and answers no
// one.
struct Claim {
  int lockFd = -1;
  int listenFd = -1;
  std::string socketPath;
  std::unique_ptr<QSocketNotifier> notifier;
};
// Process-wide and only emptied by ReleaseInstanceClaims; until then every lock and socket held
// here stays open.
std::vector<std::unique_ptr<Claim>> claims;

// A folder of this user's, closed to group and others, and not a link.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  // lstat does not follow a link, so a symbolic link to a folder reports as a link and fails
  // S_ISDIR.
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
  // EEXIST is accepted because an existing folder is then judged by IsPrivateFolder like a new
  // one: owner, no group or other bits, not a link.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path);
}

// The 64-bit FNV-1a hash over the path's bytes; each byte is taken unsigned, so GBK or UTF-8 bytes
// above 0x7F are mixed in as 128 to 255.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// realpath resolves links, "." and "..", so two spellings of one settings file give one key.
std::string CanonicalPath(const std::string& path) {
  if (char* real = realpath(path.c_str(), nullptr)) {
    std::string result(real);
    free(real);
    return result;
  }
  // Not there yet: its folder's canonical path and its name.
  const std::size_t slash = path.rfind('/');
  // With no slash the folder is "." (for "a.ini" the result is "<cwd>/a.ini"); with the slash
  // first it is "/", so "/x.ini" gives "/x.ini" and not "//x.ini".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (char* real = realpath(folder.c_str(), nullptr)) {
    std::string result(real);
    free(real);
    return (result == "/" ? result : result + "/") + name;
  }
  // The folder is missing too: the path is hashed exactly as given.
  return path;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The memset leaves the zero terminator, so the path must be at least one byte shorter than
  // sun_path.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  // SO_PEERCRED gives the credentials the peer had when it connected; a failed query counts as
  // another user.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid();
}

// Accepts every waiting connection; one from this user asks to come forward.
void TakeCalls(int listenFd, void (*onAnotherStart)()) {
  bool asked = false;
  for (;;) {
    // The socket is non-blocking, so accept4 fails once no connection is waiting; several starts
    // in one wake-up give one callback.
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    if (PeerIsThisUser(fd)) asked = true;
    // The connection carries no data: connecting is the whole message.
    close(fd);
  }
  // From the loop, not from inside the notifier: bringing the window forward
  // may run nested loops.
  if (asked && onAnotherStart != nullptr) QTimer::singleShot(0, onAnotherStart);
}

int Listen(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // bind fails on an existing path, and only the lock holder gets here, so the leftover file is no
  // live instance's.
  unlink(path.c_str());  // left by an instance that ended; we hold the lock now
  // The socket file is created with no group or other bits; the old mask is put back at once
  // because umask is process-wide.
  const mode_t before = umask(077);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(before);
  if (!bound || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Tells the instance listening at path to come forward; false when none
// answered in time.
bool CallFirst(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  for (int i = 0; i < kConnectTries; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Refusal or a missing path means the first instance holds the lock but has not bound yet, so
    // the loop pauses and tries again.
    const bool reached = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const bool ours = reached && PeerIsThisUser(fd);
    close(fd);
    if (ours) return true;
    if (reached) return false;  // someone else listens there: tell nobody
    const timespec pause{0, kConnectPauseNs};
    nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

std::string InstanceFolder(const std::string& appName) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The runtime folder itself must be private before anything is made in it.
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
    const std::string folder = std::string(runtime) + "/" + appName;
    if (MakePrivateFolder(folder)) return folder;
  }
  // The uid in the name keeps users apart in the shared /tmp; an empty result means neither folder
  // could be had.
  const std::string folder = "/tmp/" + appName + "-" + std::to_string(getuid());
  return MakePrivateFolder(folder) ? folder : std::string();
}

std::string InstanceKey(const std::string& settingsPath) {
  // 16 hex digits and the terminating zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(CanonicalPath(settingsPath))));
  return hex;
}

InstanceClaim ClaimSingleInstance(const std::string& appName, const std::string& settingsPath,
                                  void (*onAnotherStart)()) {
  const std::string folder = InstanceFolder(appName);
  if (folder.empty()) return InstanceClaim::Unchecked;
  const std::string base = folder + "/" + InstanceKey(settingsPath);
  // O_NOFOLLOW refuses a lock file that is a symbolic link.
  const int lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) return InstanceClaim::Unchecked;
  // The lock comes before the socket, so only the lock holder ever unlinks and binds the socket
  // path.
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK alone means another process holds the lock; any other flock error leaves the
    // instance unchecked.
    const bool held = errno == EWOULDBLOCK;
    close(lockFd);
    if (!held) return InstanceClaim::Unchecked;
    // AnotherRuns is returned whether or not the first instance answered.
    CallFirst(base + ".socket");
    return InstanceClaim::AnotherRuns;
  }
  auto claim = std::make_unique<Claim>();
  claim->lockFd = lockFd;
  claim->socketPath = base + ".socket";
  claim->listenFd = Listen(claim->socketPath);
  if (claim->listenFd >= 0) {
    // The notifier fires when a connection waits on the listening socket; the lambda keeps the
    // descriptor by value.
    claim->notifier = std::make_unique<QSocketNotifier>(claim->listenFd, QSocketNotifier::Read);
    const int listenFd = claim->listenFd;
    QObject::connect(claim->notifier.get(), &QSocketNotifier::activated,
                     [listenFd, onAnotherStart] { TakeCalls(listenFd, onAnotherStart); });
  }
  claims.push_back(std::move(claim));
  return InstanceClaim::First;
}

void ReleaseInstanceClaims() {
  for (auto& claim : claims) {
    // The notifier goes first so it stops watching the descriptor before it is closed; closing
    // lockFd drops the flock.
    claim->notifier.reset();
    if (claim->listenFd >= 0) {
      unlink(claim->socketPath.c_str());
      close(claim->listenFd);
    }
    close(claim->lockFd);
  }
  claims.clear();
}
