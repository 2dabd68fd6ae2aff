/*
 * Turns a code page 932 request into the wide strings the open dialog takes, and the dialog's
 * buffer back into code page 932 names. Text passes through UTF-8 in both directions, and a
 * failure at either step gives nullopt. Filters and StartFrom prepare the dialog; afterwards Parse
 * splits the buffer and ToChoice converts the pieces, setting aside those it must refuse.
 */
#include "platform/win32/modal/open_file_buffer.h"

#include "platform/cp932.h"
#include "platform/wide_text.h"

namespace open_file_buffer {

namespace {

std::optional<std::wstring> WideFromCp932(const std::string& text) {
  auto utf8 = cp932::ToUtf8(text);
  if (!utf8) return std::nullopt;
  return wide_text::FromUtf8(*utf8);
}

std::optional<std::string> PathToCp932(std::wstring_view path) {
  auto utf8 = wide_text::ToUtf8(path);
  if (!utf8) return std::nullopt;
  return cp932::FromNativePath(*utf8);
}

// "C:" alone names the drive's current folder, not its root.
std::wstring FolderOf(std::wstring folder) {
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  return folder;
}

}  // namespace

std::optional<std::wstring> Filters(
    const std::vector<std::pair<std::string, std::string>>& filters) {
  std::wstring list;
  for (const auto& [text, patterns] : filters) {
    auto wideText = WideFromCp932(text);
    auto widePatterns = WideFromCp932(patterns);
    if (!wideText || !widePatterns) return std::nullopt;
    // The pair ("Images", "*.png") adds Images, NUL, *.png, NUL. An empty pattern becomes *.*
    // because an empty string would end the list early.
    list += *wideText + L'\0' + (widePatterns->empty() ? L"*.*" : *widePatterns) + L'\0';
  }
  if (!list.empty()) list += L'\0';
  return list;
}

StartPoint StartFrom(const std::string& initialName) {
  // Native form: every separator that is one (never a trail byte 0x5C) as '/'.
  auto native = cp932::ToNativePath(initialName);
  auto wide = native ? wide_text::FromUtf8(*native) : std::nullopt;
  if (!wide) return {};
  for (wchar_t& c : *wide)
    if (c == L'/') c = L'\\';
  StartPoint start;
  const size_t slash = wide->rfind(L'\\');
  std::wstring name = *wide;
  if (slash != std::wstring::npos) {
    // For C:\a.ogg the last backslash is at 2: the folder is cut to "C:", FolderOf makes it "C:\",
    // and the name is a.ogg. A backslash at 0 is itself the folder.
    start.folder = FolderOf(wide->substr(0, slash == 0 ? 1 : slash));
    name = wide->substr(slash + 1);
  }
  if (name.find_first_of(L"*?") == std::wstring::npos) start.name = name;
  return start;
}

Chosen Parse(std::wstring_view buffer) {
  std::vector<std::wstring_view> strings;
  size_t at = 0;
  // An empty string ends the list, so the unused zeros behind the answer are never read as names.
  while (at < buffer.size() && buffer[at] != L'\0') {
    size_t end = buffer.find(L'\0', at);
    if (end == std::wstring_view::npos) end = buffer.size();
    strings.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  Chosen chosen;
  if (strings.empty()) return chosen;
  if (strings.size() == 1) {
    // One file: its full path.
    const size_t slash = strings[0].rfind(L'\\');
    if (slash == std::wstring_view::npos) {
      chosen.names.emplace_back(strings[0]);
      return chosen;
    }
    chosen.folder = FolderOf(std::wstring(strings[0].substr(0, slash == 0 ? 1 : slash)));
    chosen.names.emplace_back(strings[0].substr(slash + 1));
    return chosen;
  }
  chosen.folder = FolderOf(std::wstring(strings[0]));
  for (size_t i = 1; i < strings.size(); ++i) chosen.names.emplace_back(strings[i]);
  return chosen;
}

std::optional<OpenFileChoice> ToChoice(const Chosen& chosen, std::vector<std::wstring>& refused) {
  if (chosen.names.empty()) return std::nullopt;
  auto folder = PathToCp932(chosen.folder);
  // An empty folder is refused as well; Parse leaves it empty when a single answer has no
  // backslash.
  if (!folder || chosen.folder.empty()) {
    refused.push_back(chosen.folder);
    return std::nullopt;
  }
  OpenFileChoice choice;
  choice.folder = *folder;
  for (const std::wstring& shown : chosen.names) {
    // A path's rules, not a text's: a separator inside the name would make it two names.
    auto name = PathToCp932(shown);
    if (name && !name->empty() && name->find('/') == std::string::npos) {
      choice.names.push_back(*name);
    } else {
      // One refused name does not spoil the choice: the others are still returned, and the caller
      // can report this one.
      refused.push_back(shown);
    }
  }
  if (choice.names.empty()) return std::nullopt;
  return choice;
}

}  // namespace open_file_buffer
