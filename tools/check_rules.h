// The folder and file-name rules that pilot-tool check applies, one predicate each. They
// stand here until the pilot and file layers offer the same rules themselves; each says
// which rule it is, so that it can give way to that one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace check_rules {

// Whether a slot's file name (code page 932) is a plain name Windows can store: no
// single-byte '/' or '\', not "." or "..", no control character, none of < > : " | ? *, not a
// device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, with any extension, in any case),
// not ending in a dot or a space.
bool IsPortableFileName(std::string_view name);

// Whether two names are one file on Windows although their bytes differ: equal but for ASCII
// letter case.
bool DifferOnlyInCase(std::string_view a, std::string_view b);

// The file a script path (code page 932, relative to the current folder) reads: the exact
// name, else folder by folder the first name in byte order equal but for ASCII letter case.
// The native path; nullopt when no file answers.
std::optional<std::string> ResolveScriptPath(const std::string& path);

enum class FileState { Readable, Missing, Unreadable };
// Readable: an existing regular file that can be opened for reading and whose size fits in
// 32 bits. Unreadable: anything else that exists (folder, FIFO, device, socket, no
// permission, 4 GiB or more). Missing: nothing there.
FileState Examine(const std::string& nativePath);

// Whether the file at nativePath lies outside nativeFolder (links followed).
bool IsOutside(const std::string& nativePath, const std::string& nativeFolder);

}  // namespace check_rules
