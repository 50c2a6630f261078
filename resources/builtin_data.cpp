/*
 * Serves the generated blob table by name from a map built on first use and kept for the life of
 * the process.
 */
#include "resources/builtin_data.h"

#include <map>

#include "resources/builtin_data_table.h"

namespace {

// Built once, on first use; a function-local static is thread-safe to build.
const std::map<std::string, Bytes, std::less<>>& Table() {
  static const std::map<std::string, Bytes, std::less<>> table = [] {
    std::map<std::string, Bytes, std::less<>> t;
    // The walk stops at the entry whose name is null; emplace keeps the first of two equal names.
    for (const BuiltInBlob* b = kBuiltInBlobs; b->name; ++b) t.emplace(b->name, Bytes(b->begin, b->end));
    return t;
  }();
  return table;
}

}  // namespace

const Bytes& BuiltInData(std::string_view name) {
  // A static empty value, so a reference to it stays valid after the call.
  static const Bytes empty;
  const auto& table = Table();
  auto it = table.find(name);
  return it == table.end() ? empty : it->second;
}

std::vector<std::string> BuiltInDataNames() {
  std::vector<std::string> names;
  for (const auto& entry : Table()) names.push_back(entry.first);
  return names;
}
