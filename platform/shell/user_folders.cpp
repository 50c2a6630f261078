#include "platform/shell/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

// Drops trailing slashes, keeping a lone "/".
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? Trimmed(value) : std::string();
}

// The value of a user-dirs.dirs line: the shell text between the quotes, of
// which only "$HOME" and the escapes \" \\ \$ \` carry meaning.
std::string UserDirValue(const std::string& quoted, const std::string& home) {
  std::string value;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) {
      value += quoted[++i];
    } else {
      value += quoted[i];
    }
  }
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) return Trimmed(home + value.substr(5));
  if (!value.empty() && value[0] == '/') return Trimmed(value);
  return std::string();
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return Trimmed(entry->pw_dir);
  return "/";
}

std::string ConfigHomeFolder() {
  std::string folder = AbsoluteEnv("XDG_CONFIG_HOME");
  return folder.empty() ? Trimmed(HomeFolder() + "/.config") : folder;
}

std::string CacheHomeFolder() {
  std::string folder = AbsoluteEnv("XDG_CACHE_HOME");
  return folder.empty() ? Trimmed(HomeFolder() + "/.cache") : folder;
}

std::string UserDirFolder(const std::string& name) {
  const std::string home = HomeFolder();
  std::ifstream file(ConfigHomeFolder() + "/user-dirs.dirs");
  const std::string prefix = "XDG_" + name + "_DIR=\"";
  std::string found;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    const std::size_t end = line.rfind('"');
    if (end < prefix.size()) continue;
    // A later line wins, as it does when the shell reads the file.
    found = UserDirValue(line.substr(prefix.size(), end - prefix.size()), home);
  }
  return found.empty() ? home : found;
}
