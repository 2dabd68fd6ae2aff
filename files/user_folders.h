// The folders a user's programs keep their own files in, as the system names them.
#pragma once

#include <optional>
#include <string>

// The folder for what a program keeps on this machine between runs that is not a setting and
// not worth roaming with the user (recovery copies): $XDG_STATE_HOME, else ~/.local/state, on
// POSIX systems; %LOCALAPPDATA% on Windows. Code page 932 (see SystemFolderPath); nothing when
// the system names none, or only a relative path. It may not exist yet.
std::optional<std::string> UserStateFolder();

#ifdef _WIN32
// A folder the system names (a known folder, an environment variable) as a code page 932 path
// the file layer takes: its own name when that has a code page 932 form, else its short (8.3)
// name, which is ASCII wherever the volume keeps short names (a user name such as "José" has
// no code page 932 form). Nothing when neither serves.
std::optional<std::string> SystemFolderPath(const std::wstring& folder);
#endif
