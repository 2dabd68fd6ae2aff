#include "tests/common/tool_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace {

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
  return wide;
}

// A path of the build (a POSIX path when the tests run under Wine) as Windows names it.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}
#endif

// The shell's words run, standard output kept; the exit status, or -1.
int RunShell(const std::string& command, std::string& out) {
#ifdef _WIN32
  // cmd takes the first and last quote of the whole line away when it holds several.
  FILE* pipe = ::_wpopen(Wide("\"" + command + "\"").c_str(), L"rb");
#else
  FILE* pipe = ::popen(command.c_str(), "r");
#endif
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
#ifdef _WIN32
  return ::_pclose(pipe);
#else
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace

std::string ToolProgram() { return PILOT_TOOL; }

ToolRun RunTool(const std::string& arguments, const std::string& from) {
  return RunToolAt(PILOT_TOOL, arguments, from);
}

ToolRun RunToolAt(const std::string& program, const std::string& arguments,
                  const std::string& from) {
  ToolRun run;
  static std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path errPath =
      std::filesystem::temp_directory_path() / ("pilot-tool-err-" + std::to_string(random()));
  const std::u8string errUtf8 = errPath.u8string();
  const std::string err(errUtf8.begin(), errUtf8.end());
#ifdef _WIN32
  std::string command = Quote(WindowsPath(program)) + " " + arguments + " 2>" + Quote(err);
  if (!from.empty()) command = "cd /d " + Quote(WindowsPath(from)) + " && " + command;
#else
  std::string command = Quote(program) + " " + arguments + " 2>" + Quote(err);
  if (!from.empty()) command = "cd " + Quote(from) + " && " + command;
#endif
  run.status = RunShell(command, run.out);
  std::ifstream errFile(errPath, std::ios::binary);
  std::stringstream text;
  text << errFile.rdbuf();
  run.err = text.str();
  errFile.close();
  std::error_code ignored;
  std::filesystem::remove(errPath, ignored);
  return run;
}

std::string Quote(const std::string& s) {
#ifdef _WIN32
  // Paths and words of the tests hold no double quote.
  return "\"" + s + "\"";
#else
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}
