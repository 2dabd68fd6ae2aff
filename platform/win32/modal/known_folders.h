// The user's folders the system knows by name (SHGetKnownFolderPath), as it names them.
#pragma once

#include <optional>
#include <string>

namespace known_folders {

// %APPDATA%: the user's roaming application data.
std::optional<std::wstring> ApplicationData();
std::optional<std::wstring> Desktop();

}  // namespace known_folders
