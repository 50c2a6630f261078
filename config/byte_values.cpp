// Byte values: files of their own in an "inibin" folder beside the
// configuration file, one per section and name, in every storage kind.
#include "config/config_module.h"
#include "platform/runtime/files/whole_files.h"

namespace {

// A section or name that holds a separator or a NUL byte, or that is "." or
// "..", could make the path leave the "inibin" folder.
bool SafeInFileName(const std::string& part) {
  return part.find_first_of(std::string("/\\\0", 3)) == std::string::npos && part != "." && part != "..";
}

}  // namespace

std::string ConfigModule::ByteValuePath(const std::string& name) const {
  if (!SafeInFileName(section) || !SafeInFileName(name)) return {};
  return DirectoryOf(filePath) + "/inibin/" + section + "-" + name + ".ibn";
}

Bytes ConfigModule::ReadBytes(const std::string& name, const Bytes& defaultValue) {
  std::string path = ByteValuePath(name);
  if (path.empty()) return defaultValue;
  Bytes bytes = ReadWholeFile(path);
  return bytes.empty() ? defaultValue : bytes;
}

bool ConfigModule::WriteBytes(const std::string& name, const Bytes& value) {
  std::string path = ByteValuePath(name);
  if (path.empty()) return false;
  MakeDirectory(DirectoryOf(path));  // this one level only
  return WriteWholeFile(path, value);
}
