// Code page 932 paths: the one way they are joined and split. A single-byte backslash, slash
// or colon separates folders on every system; a trail byte 0x5C never does.
#pragma once

#include <filesystem>
#include <string>

// folder + "\" + name, the form every folder of the system is joined with; name alone when
// folder is empty.
std::string JoinPath(const std::string& folder, const std::string& name);
// The part of path after its last folder separator; the whole path when there is none.
std::string FileNameFromPath(const std::string& path);
// The part of path before its last folder separator, without it; empty when there is none.
std::string FolderFromPath(const std::string& path);

// A path of the system's own (as a drop or a command line gives it) split at its last folder
// separator into folder and name; the folder is "/" for a file at the root and empty when
// there is no separator. Colons and backslashes are name characters on POSIX systems.
struct NativeSplit {
  std::string folder;
  std::string name;
};
NativeSplit SplitNativePath(const std::string& path);

// Whether a name of the system's own fits one folder entry: 255 bytes on POSIX systems
// (NAME_MAX of their file systems), 255 UTF-16 units on Windows. A code page 932 name within
// the script's limits can be longer than that once converted (a half-width katakana is one
// byte there and three in UTF-8).
bool NativeNameFits(const std::string& nativeName);

// A native path (UTF-8 on every system) as the standard library's path, and back in the
// system's own separators. A plain string would be read in the ANSI code page on Windows,
// which turns a Japanese name into another one.
std::filesystem::path FsPath(const std::string& native);
std::string NativeOf(const std::filesystem::path& path);
