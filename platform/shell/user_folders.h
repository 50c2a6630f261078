#pragma once
// The user's own folders as the freedesktop conventions name them: the home
// folder, the base folders for configuration and cache, and the user folders
// of xdg-user-dirs (music, documents, ...). Paths are native file names; each
// result is absolute and has no trailing "/" (the root excepted).
#include <string>

// $HOME when it is an absolute path, else the home of the password entry,
// else "/".
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else HomeFolder() + "/.config".
// A relative value is ignored, as the base-directory rules ask.
std::string ConfigHomeFolder();

// $XDG_CACHE_HOME when it is an absolute path, else HomeFolder() + "/.cache".
std::string CacheHomeFolder();

// What `xdg-user-dir <name>` prints, for a name such as "MUSIC": the
// XDG_<name>_DIR line of ConfigHomeFolder()/user-dirs.dirs, "$HOME/..." or an
// absolute path in double quotes; HomeFolder() when the file or the line is
// missing or the value is neither form.
std::string UserDirFolder(const std::string& name);
