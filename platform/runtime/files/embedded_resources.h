#pragma once
// Where the runtime finds the program's built-in data: window descriptions
// and the pictures they name with @name. The program hands the runtime its
// lookup before InitialiseRuntime, e.g. SetResourceSource(BuiltInData, BuiltInDataNames).
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text/bytes.h"

// The bytes of a named resource; empty bytes for an unknown name. The bytes
// must live until the process ends.
using ResourceLookup = const Bytes& (*)(std::string_view name);
using ResourceNameList = std::vector<std::string> (*)();

void SetResourceSource(ResourceLookup lookup, ResourceNameList names);

// Through the source set above; empty bytes / no names while none is set.
const Bytes& ResourceBytes(std::string_view name);
std::vector<std::string> ResourceNames();
