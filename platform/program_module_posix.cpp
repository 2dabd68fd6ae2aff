/*
 * Finds the program's folder through /proc and modules through dlopen, whose handle stays open
 * once the symbol is found.
 */
#include <dlfcn.h>

#include <filesystem>

#include "platform/program_module.h"

namespace program_module {

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  return error ? std::string() : folder.string();
}

std::string ModuleFileName(const std::string& base) { return base + ".so"; }

void* LoadSymbol(const std::string& path, const char* symbol, std::string* error) {
  // RTLD_NOW makes a module with an unresolved function fail here rather than at a later call;
  // RTLD_LOCAL keeps its symbols from modules loaded afterwards.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    *error = reason ? reason : path + ": cannot be loaded";
    return nullptr;
  }
  void* found = ::dlsym(handle, symbol);
  if (!found) {
    *error = path + ": no " + symbol;
    ::dlclose(handle);
  }
  return found;
}

}  // namespace program_module
