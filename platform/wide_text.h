// UTF-16, the form of text at the Windows API, to and from the UTF-8 the rest of the platform
// layer hands around. Windows only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wide_text {

// nullopt when the input is not valid UTF-8 (or UTF-16): a broken text never reaches the
// system as something else.
std::optional<std::wstring> FromUtf8(std::string_view utf8);
std::optional<std::string> ToUtf8(std::wstring_view wide);

// The system's explanation of a Win32 error code, in English, for people; "system error N"
// when it has none.
std::string ErrorText(unsigned long error);

}  // namespace wide_text
