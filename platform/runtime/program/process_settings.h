#pragma once
// Settings that hold for the whole process, made in one place: first thing
// in main, before the application object or any thread exists, since
// changing the environment or the allocator while other threads run is not
// safe.
#include <vector>

void ApplyProcessSettings();

// The environment for programs the process starts (a NULL-terminated
// array over environ): the variables set above for this process alone are
// left out, so those programs keep their own defaults.
std::vector<char*> ChildEnvironment();
