/*
 * Holds the lookup and name-list pointers in atomics and calls through them, answering empty while
 * either is null.
 */
#include "platform/runtime/files/embedded_resources.h"

#include <atomic>

namespace {

std::atomic<ResourceLookup> currentLookup{nullptr};
std::atomic<ResourceNameList> currentNames{nullptr};

}  // namespace

void SetResourceSource(ResourceLookup lookup, ResourceNameList names) {
  currentLookup = lookup;
  currentNames = names;
}

const Bytes& ResourceBytes(std::string_view name) {
  static const Bytes none;
  // One load, so the null test and the call see the same pointer.
  ResourceLookup lookup = currentLookup;
  return lookup ? lookup(name) : none;
}

std::vector<std::string> ResourceNames() {
  ResourceNameList names = currentNames;
  return names ? names() : std::vector<std::string>{};
}
