#include "platform/runtime/system/session_bus.h"

#include <QDBusConnection>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A value in a D-Bus address: bytes outside the optionally-escaped set as %XX.
std::string EscapeAddressValue(const std::string& value) {
  std::string escaped;
  for (const unsigned char c : value) {
    if (std::isalnum(c) || std::strchr("-_/.\\*", c) != nullptr) {
      escaped += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02x", c);
      escaped += hex;
    }
  }
  return escaped;
}

}  // namespace

std::string SessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const std::string socket = std::string(runtime) + "/bus";
  struct stat status;
  if (stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != getuid()) return {};
  return "unix:path=" + EscapeAddressValue(socket);
}

void KeepSessionBusFromAutolaunching() {
  if (!SessionBusAddress().empty()) return;
  // libdbus takes the session address once per process and Qt keeps its
  // first session connection: both now hold one that cannot be reached.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  QDBusConnection::sessionBus();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}
