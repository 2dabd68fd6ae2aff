// The commands of pilot-tool. Each takes the program's whole argument list (argv[1] is the
// command's name) and returns its exit status; main finds them in Commands().
#pragma once

#include <span>
#include <string_view>

#include "tools/exit_status.h"

struct Command {
  std::string_view name;
  ExitStatus (*run)(int argc, char** argv);
};

// Every command, in the order the usage lists them.
std::span<const Command> Commands();

ExitStatus RunCheck(int argc, char** argv);
ExitStatus RunRender(int argc, char** argv);
ExitStatus RunDump(int argc, char** argv);
ExitStatus RunSave(int argc, char** argv);
