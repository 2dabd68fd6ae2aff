// A path the system hands over (a dropped file, the path named on the command line) as the
// editor sees it, whichever window system gave it.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialog.h"

// absolute: the absolute native path in UTF-8; shown: how the system shows it, for messages.
// A path whose code page 932 form would name another file (a character without that form, a
// backslash inside a POSIX name) is marked unusable and keeps the characters it can show.
DroppedFile DroppedFileOf(std::string_view absolute, std::string shown);
