#pragma once
// Starts a helper program (xdg-open, dbus-send) without a shell and without
// waiting for it; a detached thread reaps it so no zombie is left behind.
#include <string>
#include <vector>

// arguments[0] is the program, looked up on PATH. Returns false when it could
// not be started (callers of these stand-ins ignore the result).
bool SpawnDetached(const std::vector<std::string>& arguments);
