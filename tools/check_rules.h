// What pilot-tool check asks of a file beyond the rules the pilot and file layers apply
// themselves (the portable-name rule in files/file_name.h, the letter-case lookup in
// files/path_lookup.h, what is readable in files/file_handle.h): where a script path leads,
// and whether it lies outside the pilot.
#pragma once

#include <optional>
#include <string>

namespace check_rules {

// The native path of the file a script path (code page 932, relative to the current folder)
// reads, looked up as every reader looks it up; nullopt when no file answers.
std::optional<std::string> ResolveScriptPath(const std::string& path);

enum class FileState { Readable, Missing, Unreadable };
// Readable: an existing regular file that can be opened for reading and whose size fits in
// 32 bits. Unreadable: anything else that exists (folder, FIFO, device, socket, no
// permission, 4 GiB or more). Missing: nothing there.
FileState Examine(const std::string& nativePath);

// Whether the file at nativePath lies outside nativeFolder (links followed).
bool IsOutside(const std::string& nativePath, const std::string& nativeFolder);

}  // namespace check_rules
