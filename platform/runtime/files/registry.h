#pragma once
// A stand-in for the system registry's text values: one file in the user's
// configuration folder ($XDG_CONFIG_HOME/korvinta/registry, else
// ~/.config/korvinta/registry) holds every value, addressed by root, subkey
// path and value name. Key texts never become file-system paths.
#include <string>

// Roots, numbered as the program passes them.
enum RegistryRoot : int {
  RootClassesRoot = 1,
  RootCurrentUser = 2,
  RootLocalMachine = 3,
  RootUsers = 4,
  RootCurrentConfig = 5
};

// path is the subkey path and the value name joined by "\" (split at the last
// one). Returns the value, or defaultText when it is missing.
std::string ReadRegistryText(int root, const std::string& path, const std::string& defaultText = "");
// Writes the value, creating its subkey; true when it was written.
bool StoreRegistryValue(int root, const std::string& path, const std::string& text);

// Tests keep their values elsewhere: the system path of the store's file, or
// the empty text for the default place.
void SetRegistryFileLocation(const std::string& nativePath);
