/*
 * Converts at the border between the UTF-8 paths with '/' that callers use and the wide ones with
 * '\' that Windows takes. A path that does not convert gives an empty folder or an error.
 */
#include <windows.h>

#include "platform/program_module.h"
#include "platform/wide_text.h"

namespace program_module {

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means the path was cut, so the buffer doubles and the
    // call repeats: a path of 300 characters is cut at 260 and fits in 520.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  auto utf8 = wide_text::ToUtf8(path);
  if (!utf8) return {};
  for (char& c : *utf8)
    if (c == '\\') c = '/';
  const size_t slash = utf8->rfind('/');
  return slash == std::string::npos ? std::string() : utf8->substr(0, slash);
}

std::string ModuleFileName(const std::string& base) { return base + ".dll"; }

void* LoadSymbol(const std::string& path, const char* symbol, std::string* error) {
  auto wide = wide_text::FromUtf8(path);
  if (!wide) {
    *error = path + ": the name is not UTF-8 text";
    return nullptr;
  }
  // LoadLibraryExW wants backslashes in a path, and the search of the module's own folder below
  // needs that path to be absolute.
  for (wchar_t& c : *wide)
    if (c == L'/') c = L'\\';
  // Its own folder first for what the module needs, never the current folder.
  HMODULE module = ::LoadLibraryExW(
      wide->c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) {
    *error = path + ": " + wide_text::ErrorText(::GetLastError());
    return nullptr;
  }
  void* found = reinterpret_cast<void*>(::GetProcAddress(module, symbol));
  if (!found) {
    *error = path + ": no " + symbol;
    ::FreeLibrary(module);
  }
  return found;
}

}  // namespace program_module
