/*
 * Starts a program through posix_spawnp with every signal reset to default and none blocked, and
 * the environment from ChildEnvironment. Once it has started, a detached thread waits for it, so
 * the caller returns at once.
 */
#include "platform/shell/spawn_detached.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/runtime/program/process_settings.h"

bool SpawnDetached(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::vector<char*> argv;
  // posix_spawnp takes non-const char pointers; the strings in arguments outlive the call.
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child starts with default signal dispositions and mask, whatever the
  // calling thread had.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> environment = ChildEnvironment();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return false;

  std::thread([pid] {
    // waitpid is retried only when a signal interrupts it; the thread ends when the child ends.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
