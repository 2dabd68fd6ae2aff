// What pilot-tool tells about its use: the whole usage, each command's, and the version.
#pragma once

#include <string_view>

namespace usage {

constexpr int kWrongUsage = 2;  // also: the script cannot be opened

// The usage of every command; "" for the whole program.
const char* Of(std::string_view command);
// "pilot-tool VERSION".
const char* Version();

// Prints Of(command) on standard output and returns 0 (--help).
int Help(std::string_view command);
// Prints what was wrong and Of(command) on standard error and returns kWrongUsage.
int Wrong(std::string_view command, std::string_view problem);

}  // namespace usage
