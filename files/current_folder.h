// The process's current folder, which relative paths of a script resolve against.
#pragma once

#include <optional>
#include <string>

#include "files/folder_ops.h"

// Makes the folder (code page 932) the process's current folder.
bool EnterFolder(const std::string& path, std::string* reason = nullptr);
// Makes the open folder the current folder, wherever its path now leads.
bool EnterFolder(const FolderHandle& folder);
// The current folder as code page 932; nothing when it has no such name.
std::optional<std::string> CurrentFolder();
// path made absolute against the current folder, "." and ".." taken out (not resolving
// links); nothing when it cannot be named in code page 932.
std::optional<std::string> AbsolutePath(const std::string& path);
