#pragma once
// One running instance per settings file. The first start holds a lock on a
// file in a folder of the user's own, named by a hash of the settings file's
// canonical path, and listens on a local socket beside it; a later start
// with the same settings file finds the lock held, tells the first instance
// to come to the front through that socket, and learns that it should end.
// Works without a session bus. Runs on the UI thread, after the application
// object exists.
#include <string>

enum class InstanceClaim {
  First,        // this process holds the settings file's lock
  AnotherRuns,  // another process holds it and has been told to come forward
  Unchecked,    // no private folder or lock file could be had: runs as before
};

// The private folder: "<XDG_RUNTIME_DIR>/<appName>" when that folder is an
// absolute path owned by the user and closed to others, else
// "/tmp/<appName>-<uid>"; made with mode 0700, and refused when it is not a
// folder of the user's own, closed to others.
std::string InstanceFolder(const std::string& appName);

// The key of a settings file: a hash of its canonical path (of its folder's
// canonical path and its name, while the file does not exist yet), as 16 hex
// digits.
std::string InstanceKey(const std::string& settingsPath);

// Claims the instance for settingsPath. As the first, the lock is held until
// the process ends, and each later start of the same user makes
// onAnotherStart run on the UI thread, from the event loop.
InstanceClaim ClaimSingleInstance(const std::string& appName, const std::string& settingsPath,
                                  void (*onAnotherStart)());

// Lets go of every claim of this process (tests only: a program keeps its
// claim to the end).
void ReleaseInstanceClaims();
