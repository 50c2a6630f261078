#pragma once
// Runs a piece of a test as another user, for what only permissions decide
// (a folder the user may not write, a group-shared file). The piece runs in
// a child process with that user, group and supplementary groups; its result
// comes back as the child's exit status. Only root may switch users.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

inline bool CanActAsOtherUsers() { return geteuid() == 0; }

// True when piece returned true as uid:gid with the groups given.
inline bool RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<bool()>& piece) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (setgroups(groups.size(), groups.data()) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
      _exit(2);
    _exit(piece() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
