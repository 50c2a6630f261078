#include "platform/runtime/files/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"

namespace {

std::mutex registryMutex;
std::string overriddenLocation;

// Registry names compare without regard to ASCII case, as the system's do:
// values are found by their folded address and keep the spelling they were
// first written with.
using ValueAddress = std::tuple<int, std::string, std::string>;  // root, subkey, name
struct Value {
  ValueAddress spelled;
  std::string text;
};
using Values = std::map<ValueAddress, Value>;  // by folded address

ValueAddress Folded(const ValueAddress& address) {
  return {std::get<0>(address), LowerAsciiLetters(std::get<1>(address)), LowerAsciiLetters(std::get<2>(address))};
}

std::string Location() {
  if (!overriddenLocation.empty()) return overriddenLocation;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && *config == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  return folder + "/korvinta/registry";
}

// Fields are separated by tabs and records by LF, so control bytes and "%"
// inside them are written as %XX.
std::string Escape(const std::string& field) {
  std::string out;
  for (unsigned char c : field) {
    if (c < 0x20 || c == '%' || c == 0x7F) {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for a damaged escape.
bool Unescape(const std::string& field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const int high = HexDigit(field[i + 1]), low = HexDigit(field[i + 2]);
      if (high < 0 || low < 0) return false;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += field[i];
    }
  }
  return true;
}

Values Parse(const std::string& content) {
  Values values;
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) {
    std::string fields[4];
    std::istringstream parts(line);
    int n = 0;
    while (n < 4 && std::getline(parts, fields[n], '\t')) ++n;
    // A damaged record is skipped; the others stay readable.
    std::int32_t root = 0;
    std::string subkey, name, text;
    if (n < 3 || fields[0].find_first_not_of("0123456789") != std::string::npos ||
        !ParseIntegerList(fields[0], &root, 1) || !Unescape(fields[1], subkey) || !Unescape(fields[2], name) ||
        !Unescape(fields[3], text))
      continue;
    ValueAddress address{root, subkey, name};
    values[Folded(address)] = Value{address, text};
  }
  return values;
}

std::string ReadAll(int fd) {
  std::string content;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  return content;
}

// The values as they are now. A writer renames a whole new file into place,
// so a reader needs no lock to see either the old values or the new ones.
Values Load() {
  int fd = open(Location().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  Values values = Parse(ReadAll(fd));
  close(fd);
  return values;
}

// Creates the folders above the file, like `mkdir -p`.
void MakeParents(const std::string& file) {
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    mkdir(file.substr(0, slash).c_str(), 0700);
  }
}

// Opens the file at target and locks it exclusively, waiting for another
// writer, in this process or another, to finish. A writer that finished
// meanwhile renamed a new file over the one we waited for: lock that one.
int LockCurrentFile(const std::string& target) {
  for (;;) {
    int fd = open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    int locked;
    do locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat held {
    }, named{};
    if (locked == 0 && fstat(fd, &held) == 0 && stat(target.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return fd;
    close(fd);
    if (locked != 0) return -1;
  }
}

// Changes the values so that no writer loses another's change: the file is
// locked, read again, and the changed copy is written beside it and renamed
// into place, itself locked first, so a waiting writer reads it next.
bool Update(const std::function<void(Values&)>& change) {
  const std::string target = Location();
  MakeParents(target);
  int held = LockCurrentFile(target);
  if (held < 0) return false;
  Values values = Parse(ReadAll(held));
  change(values);
  std::string content;
  for (const auto& [folded, value] : values) {
    const ValueAddress& address = value.spelled;
    content += FormatValueAsText(std::get<0>(address)) + '\t' + Escape(std::get<1>(address)) + '\t' +
               Escape(std::get<2>(address)) + '\t' + Escape(value.text) + '\n';
  }
  const std::string scratch = target + "." + FormatValueAsText(static_cast<int>(getpid())) + ".tmp";
  unlink(scratch.c_str());  // left by a killed run
  int fd = open(scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && flock(fd, LOCK_EX) == 0;
  for (std::size_t done = 0; ok && done < content.size();) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Renaming replaces the file at once, so a reader never sees half of it.
  ok = ok && rename(scratch.c_str(), target.c_str()) == 0;
  if (!ok && fd >= 0) unlink(scratch.c_str());
  if (fd >= 0) close(fd);
  close(held);
  return ok;
}

// Split at the last "\" that is a character of its own: the second byte of a
// GBK character may be "\" too (運 is DF 5C).
ValueAddress AddressOf(int root, const std::string& path) {
  int cut = FindInTextBackward(path, "\\");
  if (cut == -1) return {root, std::string(), path};
  return {root, TextHead(path, cut - 1), TextTail(path, TextByteCount(path) - cut)};
}

}  // namespace

std::string ReadRegistryText(int root, const std::string& path, const std::string& defaultText) {
  std::lock_guard<std::mutex> lock(registryMutex);
  Values values = Load();
  auto it = values.find(Folded(AddressOf(root, path)));
  return it == values.end() ? defaultText : it->second.text;
}

bool StoreRegistryValue(int root, const std::string& path, const std::string& text) {
  if (root < RootClassesRoot || root > RootCurrentConfig) return false;
  std::lock_guard<std::mutex> lock(registryMutex);
  const ValueAddress address = AddressOf(root, path);
  return Update([&](Values& values) {
    auto [it, added] = values.try_emplace(Folded(address), Value{address, text});
    if (!added) it->second.text = text;  // the name keeps its first spelling
  });
}

void SetRegistryFileLocation(const std::string& nativePath) {
  std::lock_guard<std::mutex> lock(registryMutex);
  overriddenLocation = nativePath;
}
