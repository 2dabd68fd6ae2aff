// What pilot-tool tells about its use: the whole usage, each command's, and the version.
#pragma once

#include <string_view>

#include "tools/exit_status.h"

namespace usage {

// The usage of every command; "" for the whole program.
const char* Of(std::string_view command);
// "pilot-tool VERSION".
const char* Version();
// "VERSION" alone.
const char* VersionNumber();

// Prints Of(command) on standard output (--help).
ExitStatus Help(std::string_view command);
// Prints what was wrong and Of(command) on standard error.
ExitStatus Wrong(std::string_view command, std::string_view problem);

}  // namespace usage
