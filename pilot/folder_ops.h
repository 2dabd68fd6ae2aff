// Folder and file operations of the pilot folder, on code page 932 paths.
#pragma once

#include <cstddef>
#include <string>

// Creates the folder; an existing folder is fine. False when it is not a usable folder.
bool MakeFolder(const std::string& path);
// Makes the folder the process's current folder.
bool EnterFolder(const std::string& path);
// Writes the bytes to a temporary file next to path and renames it over path only once it is
// complete, so a failed write never leaves a partial file in place of a good one.
bool ReplaceFile(const std::string& path, const void* data, size_t size);
// Removes the file; a file that is not there counts as removed.
bool RemoveFile(const std::string& path);
// path + "\" + name, the form every folder of the system is joined with.
std::string JoinPath(const std::string& folder, const std::string& name);
