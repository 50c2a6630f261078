/*
 * Checks SessionBusAddress. It returns DBUS_SESSION_BUS_ADDRESS when that variable is set and not
 * empty. Otherwise it returns a unix:path address for a socket at $XDG_RUNTIME_DIR/bus, and
 * otherwise an empty string. Each case sets both variables through ScopedEnv. Its bus entry is a
 * bound socket, a plain file or nothing, inside a temp folder whose name holds a space and a
 * semicolon.
 */
#include "platform/runtime/system/session_bus.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scoped_env.h"

namespace fs = std::filesystem;

namespace {

struct BusCase {
  const char* name;
  const char* address;   // DBUS_SESSION_BUS_ADDRESS; null: unset
  const char* runtime;   // what $XDG_RUNTIME_DIR/bus is: "socket", "file", "none"
  // The placeholder is replaced with the escaped folder before comparison.
  std::string expected;  // "{dir}" stands for the runtime folder
};

const std::vector<BusCase> busCases = {
    {"AddressInTheEnvironment", "unix:path=/run/x/bus", "socket", "unix:path=/run/x/bus"},
    {"UserBusSocket", nullptr, "socket", "unix:path={dir}/bus"},
    {"EmptyAddressIsNone", "", "socket", "unix:path={dir}/bus"},
    {"NoSocket", nullptr, "none", ""},
    {"AFileIsNoSocket", nullptr, "file", ""},
};

class SessionBus : public ::testing::TestWithParam<BusCase> {
 protected:
  void SetUp() override {
    // Characters that an address must escape, in the folder's name.
    dir_ = fs::temp_directory_path() / ("korvinta bus;" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (listener_ >= 0) close(listener_);
    fs::remove_all(dir_);
  }
  // Binding alone creates the socket file, so no listen is needed; zero-initialising the address
  // and copying at most one byte less than sun_path keeps the path ended by a zero.
  void MakeSocket() {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir_ / "bus").string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ScopedEnv address_{"DBUS_SESSION_BUS_ADDRESS"};
  ScopedEnv runtime_{"XDG_RUNTIME_DIR"};
  fs::path dir_;
  int listener_ = -1;
};

// The bus that libdbus would find without starting one, or none.
TEST_P(SessionBus, AddressWhereLibdbusWouldFindOne) {
  const BusCase& c = GetParam();
  if (std::string(c.runtime) == "socket") MakeSocket();
  if (std::string(c.runtime) == "file") std::ofstream(dir_ / "bus") << "not a socket";
  address_.Set(c.address);
  runtime_.Set(dir_.c_str());
  std::string expected = c.expected;
  // The space is expected as %20 and the semicolon as lowercase %3b, and the pid matches the
  // folder made in SetUp.
  const std::string escapedDir = fs::temp_directory_path().string() + "/korvinta%20bus%3b" + std::to_string(getpid());
  // 5 is the length of "{dir}".
  if (const auto at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, escapedDir);
  EXPECT_EQ(SessionBusAddress(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionBus, ::testing::ValuesIn(busCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
