// The window icon "ICON" as XPM lines (32 x 32), made by resources/make_icon.py.
#pragma once

namespace resources {
extern const char* const kIconXpm[];
}
