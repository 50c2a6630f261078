#pragma once
// The parts of a path: its file's base name and its folder. Either separator
// counts, so a Windows path splits as well as a Linux one.
#include <string>

// The part of path after its last "/" or "\", less its last "." and what
// follows: 'D:\Tools\Korvinta.ini' -> 'Korvinta'.
std::string FileBaseName(const std::string& path);
// The part of path before its last "/" or "\"; empty when it has none.
std::string DirectoryOf(const std::string& path);
