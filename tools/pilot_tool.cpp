// pilot-tool: the pilot data of the editor from the command line, without a display or a
// sound card. Opening, saving, checking and drawing run the editor's own code; the commands
// and their options are in tools/usage.cpp and the manual page tools/pilot-tool.1.
#include <cstdio>
#include <string>

#include "tools/commands.h"
#include "tools/usage.h"

std::span<const Command> Commands() {
  static constexpr Command kCommands[] = {
      {"check", RunCheck},
      {"render", RunRender},
      {"dump", RunDump},
      {"save", RunSave},
  };
  return kCommands;
}

int main(int argc, char** argv) {
  if (argc < 2) return static_cast<int>(usage::Wrong("", ""));
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") return static_cast<int>(usage::Help(""));
  if (name == "--version") {
    std::printf("%s\n", usage::Version());
    return static_cast<int>(ExitStatus::Done);
  }
  for (const Command& command : Commands())
    if (command.name == name) return static_cast<int>(command.run(argc, argv));
  return static_cast<int>(usage::Wrong("", "unknown command " + name));
}
