// Runs pilot-tool as a separate process, as a user's shell would, and keeps what it printed.
#pragma once

#include <string>

struct ToolRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out, err;
};

// arguments: shell words, already quoted where needed. from: the folder the tool is started
// in (the current one when empty).
ToolRun RunTool(const std::string& arguments, const std::string& from = "");
// The same with another copy of the program.
ToolRun RunToolAt(const std::string& program, const std::string& arguments,
                  const std::string& from = "");
// The built pilot-tool's path.
std::string ToolProgram();
// s quoted for the shell.
std::string Quote(const std::string& s);
