#include "platform/runtime/windows/held_stderr.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// One holder at a time; plain values, read by the signal handler.
int heldFd = -1;   // the memory file stderr goes to
int savedFd = -1;  // the real stderr
void (*fatalHook)() = nullptr;
QtMessageHandler previousHandler = nullptr;
struct sigaction previousActions[kSignalCount];

// Async-signal-safe: pread, write and dup2 only.
void GiveBackStderr(bool withHeld) {
  if (savedFd < 0) return;
  dup2(savedFd, 2);
  if (withHeld && heldFd >= 0) {
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(heldFd, buffer, sizeof buffer, at);
      if (got <= 0) break;
      at += got;
      for (ssize_t put = 0; put < got;) {
        const ssize_t wrote = write(2, buffer + put, static_cast<std::size_t>(got - put));
        if (wrote <= 0) break;
        put += wrote;
      }
    }
  }
  close(savedFd);
  savedFd = -1;
}

}  // namespace

HeldStderr::HeldStderr(void (*onFatal)()) {
  std::fflush(stderr);
  fatalHook = onFatal;
  heldFd = memfd_create("held-stderr", MFD_CLOEXEC);
  savedFd = heldFd >= 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
  if (savedFd >= 0) dup2(heldFd, 2);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &action, &previousActions[i]);
  previousHandler = qInstallMessageHandler(Handle);
}

HeldStderr::~HeldStderr() {
  qInstallMessageHandler(previousHandler);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kFatalSignals[i], &previousActions[i], nullptr);
  std::fflush(stderr);
  GiveBackStderr(true);
  if (heldFd >= 0) close(heldFd);
  heldFd = -1;
  fatalHook = nullptr;
}

void HeldStderr::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && fatalHook) {
    GiveBackStderr(false);
    fatalHook();
  }
  if (previousHandler) previousHandler(type, context, text);
}

// What was held is written out, the signal's own disposition is put back and
// the signal raised again, so the process ends as it would have.
void HeldStderr::OnFatalSignal(int signal) {
  GiveBackStderr(true);
  for (int i = 0; i < kSignalCount; ++i)
    if (kFatalSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
  raise(signal);
}
