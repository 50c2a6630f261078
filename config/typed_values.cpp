// Storage kinds and the typed values: text, number, boolean and date-time
// values by key in the current section, as INI lines or registry values.

#include "config/config_module.h"
#include "platform/runtime/files/registry.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"

namespace {

const char kLineBreak[] = "\r\n";
const char kStoredLineBreak[] = "┊*┊";  // a key line holds one line only

}  // namespace

bool ConfigModule::SetFile(const std::string& path, StorageKind kind) {
  filePath = path;
  storage = kind;
  // Registry storage opens nothing and leaves any open file as it is.
  if (kind == RegistryStorage) return true;
  return Open(filePath, kind == MemoryStorage);
}

void ConfigModule::SetSection(const std::string& name) {
  section = name;
  registryKeyPrefix = "Brivane软件\\" + FileBaseName(filePath) + "\\" + section + "\\";
}

// Every text writer: the stored text goes to the registry or, queued, into
// the section's key line; only a change carried out at once reports true.
bool ConfigModule::StoreText(const std::string& key, const std::string& stored) {
  if (storage == RegistryStorage) {
    return StoreRegistryValue(RootClassesRoot, registryKeyPrefix + TextUpToZero(key), TextUpToZero(stored));
  }
  return WriteKey(section, key, stored) == ConfigResult::Done;
}

// Every text reader: the stored text, or the default in its stored form.
std::string ConfigModule::StoredText(const std::string& key, const std::string& defaultStored) {
  if (storage == RegistryStorage) return ReadRegistryText(RootClassesRoot, registryKeyPrefix + key, defaultStored);
  return ReadKey(section, key, defaultStored);
}

bool ConfigModule::WriteText(const std::string& key, const std::string& value) {
  // A text ends at its first zero byte.
  const std::string stored = ReplaceInText(TextUpToZero(value), kLineBreak, kStoredLineBreak);
  // A lone LF would end the key line early: the text would read back cut
  // and the rest could stand as keys or headers of its own.
  if (storage != RegistryStorage && stored.find('\n') != std::string::npos) return false;
  return StoreText(key, stored);
}

std::string ConfigModule::ReadText(const std::string& key, const std::string& defaultText) {
  std::string stored = StoredText(key, ReplaceInText(defaultText, kLineBreak, kStoredLineBreak));
  return ReplaceInText(stored, kStoredLineBreak, kLineBreak);
}

bool ConfigModule::WriteNumber(const std::string& key, double value) {
  return StoreText(key, FormatValueAsText(value));
}

double ConfigModule::ReadNumber(const std::string& key, double defaultValue) {
  return ConvertToDouble(StoredText(key, FormatValueAsText(defaultValue)));
}

bool ConfigModule::WriteBool(const std::string& key, bool value) { return StoreText(key, FormatValueAsText(value)); }

bool ConfigModule::ReadBool(const std::string& key, bool defaultValue) {
  return StoredText(key, FormatValueAsText(defaultValue)) == FormatValueAsText(true);
}

bool ConfigModule::ReadBoolUnlessFalse(const std::string& key, bool defaultValue) {
  return StoredText(key, FormatValueAsText(defaultValue)) != FormatValueAsText(false);
}

bool ConfigModule::WriteDateTime(const std::string& key, double value) {
  return StoreText(key, FormatValueAsText(DateTime{value}));
}

double ConfigModule::ReadDateTime(const std::string& key, double defaultValue) {
  return ConvertToDate(StoredText(key, FormatValueAsText(DateTime{defaultValue})));
}
