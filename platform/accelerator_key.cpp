/*
 * Turns a shortcut text into a virtual-key code with modifier flags, and tells which shortcuts
 * mean undo or redo. ParseAcceleratorKey cuts the text at each plus sign, tries a part as a
 * modifier first and then hands it to KeyCode, where 0 means no such key. Names match in either
 * letter case.
 */
#include "platform/accelerator_key.h"

#include <cctype>
#include <string>
#include <utility>

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The name must not be empty, as name[0] is read unchecked; the parser's parts have at least one
// character.
int KeyCode(std::string_view name) {
  if (name.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;  // same codes as ASCII
    return 0;
  }
  // A lone F was taken as a letter above. F5 gives 0x70 + 5 - 1 = 0x74; F0 and F25 give 0.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
    int number = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return 0;
      number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 24 ? 0x70 + number - 1 : 0;
  }
  static const std::pair<std::string_view, int> kKeys[] = {
      {"Backspace", 0x08}, {"Tab", 0x09},    {"Return", 0x0D}, {"Enter", 0x0D},  {"Esc", 0x1B},
      {"Escape", 0x1B},    {"Space", 0x20},  {"PgUp", 0x21},   {"PgDown", 0x22}, {"End", 0x23},
      {"Home", 0x24},      {"Left", 0x25},   {"Up", 0x26},     {"Right", 0x27},  {"Down", 0x28},
      {"Ins", 0x2D},       {"Insert", 0x2D}, {"Del", 0x2E},    {"Delete", 0x2E},
  };
  for (auto [keyName, code] : kKeys) {
    if (SameName(name, keyName)) return code;
  }
  return 0;
}

}  // namespace

std::optional<AcceleratorKey> ParseAcceleratorKey(std::string_view text) {
  AcceleratorKey key;
  while (!text.empty()) {
    const size_t plus = text.find('+', 1);  // a lone "+" would be the key itself
    const std::string_view part = text.substr(0, plus);
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    // Modifiers must come before the key, so "O+Ctrl" is refused just as "A+B" is.
    if (key.virtualKey != 0) return std::nullopt;  // nothing follows the key
    if (SameName(part, "Ctrl")) {
      key.control = true;
    } else if (SameName(part, "Shift")) {
      key.shift = true;
    } else if (SameName(part, "Alt")) {
      key.alt = true;
    } else if (int code = KeyCode(part)) {
      key.virtualKey = code;
    } else {
      return std::nullopt;
    }
  }
  // Empty text and modifiers alone, such as "Ctrl+Shift", end here.
  if (key.virtualKey == 0) return std::nullopt;
  return key;
}

// Letter codes are upper-case ASCII, so they compare with 'Z' and 'Y' directly. Ctrl+Shift+Y and
// combinations with Alt give None.
EditHistoryKey EditHistoryKeyOf(const AcceleratorKey& key) {
  if (!key.control || key.alt) return EditHistoryKey::None;
  if (key.virtualKey == 'Z') return key.shift ? EditHistoryKey::Redo : EditHistoryKey::Undo;
  if (key.virtualKey == 'Y' && !key.shift) return EditHistoryKey::Redo;
  return EditHistoryKey::None;
}
