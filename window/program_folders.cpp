/*
 * Decides where this copy of the program keeps the files it writes. ThisCopysFacts gathers the
 * executable's folder, the two configured install bin folders, the XDG config and cache homes and
 * a music folder, all converted to program paths. ProgramFoldersFor turns those facts into folders
 * without touching the system. MakeFolderPath then creates a chosen folder together with the
 * folders above it.
 */
#include "window/program_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/runtime/program/program.h"
#include "platform/runtime/text/text_codes.h"
#include "platform/shell/user_folders.h"

#ifndef KORVINTA_INSTALL_BINDIR
#error "KORVINTA_INSTALL_BINDIR: the bin folder of the install prefix (window/CMakeLists.txt)"
#endif
#ifndef KORVINTA_PACKAGE_BINDIR
#error "KORVINTA_PACKAGE_BINDIR: the bin folder of the Debian package (window/CMakeLists.txt)"
#endif

namespace {

// The folder with its links resolved, so /bin and /usr/bin (one folder on a
// merged /usr) compare equal; as given when it does not exist.
std::string Resolved(const std::string& folder) {
  // realpath fills at most PATH_MAX bytes here; when it fails, for example because the folder does
  // not exist, the folder comes back unchanged rather than empty.
  char buffer[PATH_MAX];
  return realpath(folder.c_str(), buffer) ? std::string(buffer) : folder;
}

// Native file names from the system become program paths (GB18030).
std::string ProgramPath(const std::string& native) { return TextFromNativeFileName(native); }

bool IsFolder(const std::string& nativePath) {
  struct stat info {};
  return stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ProgramFolders ProgramFoldersFor(const FolderFacts& facts) {
  ProgramFolders folders;
  const auto& installs = facts.installFolders;
  // This is an exact string comparison, so both sides must be resolved and converted alike:
  // "/usr/bin/" or an unresolved link would count as not installed.
  folders.installed = std::find(installs.begin(), installs.end(), facts.programFolder) != installs.end();
  // A copy run from elsewhere keeps both kinds of file beside itself and leaves ringtoneDialog
  // empty.
  if (!folders.installed) {
    folders.settings = facts.programFolder;
    folders.ringtones = facts.programFolder;
    return folders;
  }
  // For example, a configHome of "/home/u/.config" gives "/home/u/.config/korvinta".
  folders.settings = facts.configHome + "/korvinta";
  folders.ringtones = facts.cacheHome + "/korvinta";
  folders.ringtoneDialog = facts.musicFolder;
  return folders;
}

FolderFacts ThisCopysFacts() {
  FolderFacts facts;
  facts.programFolder = ExecutableDirectory();
  for (const char* folder : {KORVINTA_INSTALL_BINDIR, KORVINTA_PACKAGE_BINDIR})
    facts.installFolders.push_back(ProgramPath(Resolved(folder)));
  facts.configHome = ProgramPath(ConfigHomeFolder());
  facts.cacheHome = ProgramPath(CacheHomeFolder());
  const std::string music = UserDirFolder("MUSIC");
  // xdg-user-dir names the folder whether it exists or not.
  facts.musicFolder = ProgramPath(IsFolder(music) ? music : HomeFolder());
  return facts;
}

ProgramFolders ThisCopysFolders() { return ProgramFoldersFor(ThisCopysFacts()); }

bool MakeFolderPath(const std::string& folder) {
  const std::string native = NativeFileName(folder);
  // The search starts at index 1 so that the leading slash of an absolute path makes no empty
  // prefix: "/a/b/c" creates "/a", then "/a/b" here, and "/a/b/c" below. Failures here are
  // ignored, because the final check decides.
  for (std::size_t slash = native.find('/', 1); slash != std::string::npos; slash = native.find('/', slash + 1))
    mkdir(native.substr(0, slash).c_str(), 0700);
  // An existing path is accepted here, but it may be a file, so the result rests on IsFolder.
  if (mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsFolder(native);
}
