// The folders a user's programs keep their own files in, as the system names them.
#pragma once

#include <optional>
#include <string>

// The folder for what a program keeps on this machine between runs that is not a setting and
// not worth roaming with the user (recovery copies): $XDG_STATE_HOME, else ~/.local/state, on
// POSIX systems; %LOCALAPPDATA% on Windows. Code page 932; nothing when the system names none
// (or only a relative path) or the name has no code page 932 form. It may not exist yet.
std::optional<std::string> UserStateFolder();
