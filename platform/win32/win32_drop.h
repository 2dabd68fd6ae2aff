// Paths the shell hands over (dropped files, the path named on the command line) as the editor
// sees them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/dialog.h"

namespace win32_drop {

// Absolute, code page 932, '/' between folders; a path whose code page 932 form would name
// another file (a character without that form) is marked unusable and keeps the characters it
// can show.
DroppedFile FileOf(const std::wstring& path);

// The files of a WM_DROPFILES in the order the shell gave them, each as FileOf gives it.
std::vector<DroppedFile> FilesOf(HDROP drop);

}  // namespace win32_drop
