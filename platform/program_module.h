// Code loaded at run time from files installed with the program: the running program's own
// folder, and a module's entry point looked up by name. program_module_posix.cpp: dlopen;
// program_module_win32.cpp: LoadLibraryW.
#pragma once

#include <string>

namespace program_module {

// The folder of the running program's file (native, '/' separators); empty when the system
// does not say.
std::string ProgramFolder();

// The module file of this system for a base name: "NAME.so" on POSIX systems, "NAME.dll" on
// Windows.
std::string ModuleFileName(const std::string& base);

// Loads the module at a native path (never searched for elsewhere) and returns the address
// of its exported symbol; null with *error (the system's reason, naming the file) when the
// module does not load or does not export it. A module is never unloaded once its symbol is
// found.
void* LoadSymbol(const std::string& path, const char* symbol, std::string* error);

}  // namespace program_module
