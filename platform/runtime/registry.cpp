/*
 * Keeps string values addressed by a root number, a subkey path and a value name in one text file,
 * with one tab-separated record per line. Each public call takes registryMutex and loads the whole
 * file into an ordered map. It then either looks up one address, or sets one and writes the whole
 * map back through a temporary file that is renamed over the old one. Nothing is cached, so each
 * read sees whatever the last save left in the file.
 */
#include "platform/runtime/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace {

std::mutex registryMutex;
// When not empty, this replaces the location derived from the environment; it is written only
// under registryMutex.
std::string overriddenLocation;

using ValueAddress = std::tuple<int, std::string, std::string>;  // root, subkey, name
using Values = std::map<ValueAddress, std::string>;

// XDG_CONFIG_HOME counts only when it starts with '/'; a relative or empty value falls back to
// $HOME/.config.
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

// Each %XX becomes its byte again; a '%' with fewer than two characters after it is kept as it
// stands. A pair starting with no hex digit makes std::stoi throw, which Load catches to drop the
// record.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

// A missing or unreadable file gives an empty map. A line needs at least three fields and an
// all-digit root. A record with only three fields stores an empty value, and when an address
// repeats, the later line wins.
Values Load() {
  Values values;
  std::ifstream in(Location(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::string fields[4];
    std::istringstream parts(line);
    int n = 0;
    while (n < 4 && std::getline(parts, fields[n], '\t')) ++n;
    if (n < 3 || fields[0].empty() || fields[0].find_first_not_of("0123456789") != std::string::npos) continue;
    try {
      values[{std::stoi(fields[0]), Unescape(fields[1]), Unescape(fields[2])}] = Unescape(fields[3]);
    } catch (...) {
      // A damaged record is skipped; the others stay readable.
    }
  }
  return values;
}

// Creates the folders above the file, like `mkdir -p`.
void MakeParents(const std::string& file) {
  // The search starts at index 1 so the root '/' itself is not made: for /a/b/file it makes /a and
  // then /a/b. mkdir failures, such as a folder that already exists, are ignored.
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    mkdir(file.substr(0, slash).c_str(), 0700);
  }
}

bool Save(const Values& values) {
  std::string target = Location();
  MakeParents(target);
  // The process id keeps two processes that save at the same time from writing the same temporary
  // file.
  std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const auto& [address, text] : values) {
      out << std::get<0>(address) << '\t' << Escape(std::get<1>(address)) << '\t' << Escape(std::get<2>(address))
          << '\t' << Escape(text) << '\n';
    }
    // The stream is flushed and checked inside this block so it is closed before the rename. On a
    // write failure the temporary file is removed and the old file stays as it was.
    if (!out.flush()) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  // Renaming replaces the file at once, so a reader never sees half of it.
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Splits at the last backslash: Software\App\Size gives subkey Software\App and name Size. A path
// without a backslash has an empty subkey.
ValueAddress AddressOf(int root, const std::string& path) {
  std::size_t cut = path.rfind('\\');
  if (cut == std::string::npos) return {root, std::string(), path};
  return {root, path.substr(0, cut), path.substr(cut + 1)};
}

}  // namespace

std::string ReadRegistryText(int root, const std::string& path, const std::string& defaultText) {
  std::lock_guard<std::mutex> lock(registryMutex);
  Values values = Load();
  auto it = values.find(AddressOf(root, path));
  return it == values.end() ? defaultText : it->second;
}

bool StoreRegistryValue(int root, const std::string& path, const std::string& text) {
  // Roots outside RootClassesRoot..RootCurrentConfig are refused before the file is touched. The
  // whole file is then read, changed and rewritten under one lock.
  if (root < RootClassesRoot || root > RootCurrentConfig) return false;
  std::lock_guard<std::mutex> lock(registryMutex);
  Values values = Load();
  values[AddressOf(root, path)] = text;
  return Save(values);
}

// An empty path goes back to the location taken from the environment.
void SetRegistryFileLocation(const std::string& nativePath) {
  std::lock_guard<std::mutex> lock(registryMutex);
  overriddenLocation = nativePath;
}
