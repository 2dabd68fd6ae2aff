// The program's command line and standard streams. Its arguments as UTF-8, the form every native
// path of the platform layer takes: on POSIX systems argv as given (the locale's bytes, UTF-8 on
// every current system); on Windows the wide command line converted, since argv there is in the
// ANSI code page and loses what it cannot hold. program_arguments_posix.cpp,
// program_arguments_win32.cpp.
#pragma once

#include <string>
#include <vector>

namespace program_arguments {

std::vector<std::string> Utf8(int argc, char** argv);

// Standard output and error as bytes, written as given: on Windows the C runtime opens them in
// text mode, which turns each LF into CR LF (a PNG written to standard output would break).
void BinaryStandardStreams();

}  // namespace program_arguments
