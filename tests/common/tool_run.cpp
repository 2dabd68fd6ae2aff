#include "tests/common/tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ToolProgram() { return PILOT_TOOL; }

ToolRun RunTool(const std::string& arguments, const std::string& from) {
  return RunToolAt(PILOT_TOOL, arguments, from);
}

ToolRun RunToolAt(const std::string& program, const std::string& arguments,
                  const std::string& from) {
  ToolRun run;
  const std::string errPath =
      (std::filesystem::temp_directory_path() / ("pilot-tool-err-" + std::to_string(::getpid())))
          .string();
  std::string command = Quote(program) + " " + arguments + " 2>" + Quote(errPath);
  if (!from.empty()) command = "cd " + Quote(from) + " && " + command;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath, std::ios::binary);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  std::filesystem::remove(errPath);
  return run;
}

std::string Quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
