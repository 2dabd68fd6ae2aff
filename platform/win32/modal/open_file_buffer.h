// What the open-file dialog of Windows is given and what its answer becomes, apart from the
// dialog itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/modal.h"

namespace open_file_buffer {

// ("text", "*.jpg;*.png") pairs as the dialog's filter list: each text and pattern ends in a
// NUL, and the list in one more. Empty when there is no filter. Nullopt when a text is not
// code page 932.
std::optional<std::wstring> Filters(
    const std::vector<std::pair<std::string, std::string>>& filters);

// Where the dialog starts: the folder of a code page 932 "folder\name" (a drive's root keeps
// its backslash) and the name to preselect (empty when the name is a pattern such as
// "*.ogg").
struct StartPoint {
  std::wstring folder;
  std::wstring name;
};
StartPoint StartFrom(const std::string& initialName);

// The dialog's answer as it left it in the buffer: one chosen file as one full path, or the
// folder followed by each name, every string ending in a NUL and the list in one more. The
// folder is as the system names it ("C:\" for a drive's root).
struct Chosen {
  std::wstring folder;
  std::vector<std::wstring> names;
};
Chosen Parse(std::wstring_view buffer);

// The chosen files in code page 932. A name without a code page 932 form (or naming no single
// file) is left out and added to refused as the system shows it; nullopt when the folder has
// none (then the folder is refused) or no name is left.
std::optional<OpenFileChoice> ToChoice(const Chosen& chosen, std::vector<std::wstring>& refused);

}  // namespace open_file_buffer
