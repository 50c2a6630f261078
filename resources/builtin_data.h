#pragma once
// The program's built-in data (pictures, sounds, the window descriptions),
// embedded into the binary from resources/data.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/text/bytes.h"

// The bytes of the file resources/data/<name>, for example
// BuiltInData("ReadyForWorkPicture.png"). An unknown name gives empty bytes.
// The returned bytes live until the process ends; safe from any thread.
const Bytes& BuiltInData(std::string_view name);

// The names of every built-in file, in file-name order.
std::vector<std::string> BuiltInDataNames();
