// The window icon from an icon resource (XPM lines).
#pragma once

#include <windows.h>

#include <string>

// A new icon the caller destroys (DestroyIcon); null when there is no such resource or the
// XPM cannot be read.
HICON CreateIconResource(const std::string& name);
