// File names inside code page 932 paths.
#pragma once

#include <string>

// The part of path after its last folder separator ('\', '/' or ':' as single-byte
// characters; a trail byte 0x5C is never one); the whole path when there is none.
std::string FileNameFromPath(const std::string& path);
// The part of path before its last folder separator, without it; empty when there is none.
std::string FolderFromPath(const std::string& path);
