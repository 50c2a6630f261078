#pragma once
// The desktop session's message bus, as libdbus would find it without starting
// one. Asked for the session bus where there is none, libdbus autolaunches
// dbus-launch and a dbus-daemon that outlive the program.
#include <string>

// DBUS_SESSION_BUS_ADDRESS, else the login session's user bus socket
// ($XDG_RUNTIME_DIR/bus) as an address; empty when there is no session bus.
std::string SessionBusAddress();

// Where there is no session bus, makes every later session-bus connection of
// the process (Qt's own, for accessibility and the tray, included) fail at
// once instead of autolaunching one. The environment is left as it was, so
// programs we start decide for themselves. Call before the application object
// is made, while no other thread runs.
void KeepSessionBusFromAutolaunching();
