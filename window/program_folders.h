#pragma once
// Where this copy of the program keeps the files it writes. A copy run from a
// folder of the user's (the build tree, a home folder, a USB stick) keeps
// "Korvinta.ini" and the built-in ringtone files beside itself. A copy that
// runs from the folder it was installed to (by `cmake --install` or the
// Debian package) never writes there, whoever runs it, root included: it keeps
// "Korvinta.ini" in $XDG_CONFIG_HOME/korvinta and the ringtone files in
// $XDG_CACHE_HOME/korvinta. Every path the program writes is asked of
// ThisCopysFolders(); SettingsFilePath() (window/startup.h) names the file.
#include <string>
#include <vector>

struct ProgramFolders {
  bool installed = false;
  std::string settings;   // holds "Korvinta.ini"
  std::string ringtones;  // holds the built-in ringtone files
  // Where the ringtone dialog opens when no file was chosen before; empty:
  // the current directory, which is the program's folder.
  std::string ringtoneDialog;
};

// What the rule reads from the system.
struct FolderFacts {
  std::string programFolder;                // the executable's folder, links resolved
  std::vector<std::string> installFolders;  // the folders it is installed to, links resolved
  std::string configHome;                   // ConfigHomeFolder()
  std::string cacheHome;                    // CacheHomeFolder()
  std::string musicFolder;                  // UserDirFolder("MUSIC")
};

// The rule: installed exactly when the program's folder is one of the
// install folders.
ProgramFolders ProgramFoldersFor(const FolderFacts& facts);

// The facts of this process: the install folders are the bin folder of the
// install prefix the program was built for and that of the Debian package.
FolderFacts ThisCopysFacts();

// ProgramFoldersFor(ThisCopysFacts()).
ProgramFolders ThisCopysFolders();

// Creates the folder and the missing folders above it (mode 0700, private
// like the base folders they may be); true when it is a folder afterwards.
bool MakeFolderPath(const std::string& folder);
