// What the POSIX side of the file layer shares: errno as text for people.
#pragma once

#include <string>
#include <system_error>

namespace posix {

inline constexpr const char* kNotCp932 = "the name is not code page 932 text";

inline std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace posix
