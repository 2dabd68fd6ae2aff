#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
// The C runtime's own.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/program_arguments.h"
#include "platform/wide_text.h"

namespace program_arguments {

std::vector<std::string> Utf8(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    // Unpaired surrogates have no UTF-8 form: such an argument stays as the runtime gave it.
    auto utf8 = wide_text::ToUtf8(wide[i]);
    arguments.push_back(utf8 ? *utf8 : i < argc ? std::string(argv[i]) : std::string());
  }
  ::LocalFree(wide);
  return arguments;
}

void BinaryStandardStreams() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace program_arguments
