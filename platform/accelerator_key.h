// A keyboard shortcut as the resources write it ("Ctrl+O", "Ctrl+Shift+Z", "F5", "Delete":
// modifiers and one key name joined by '+'), read into a virtual-key code and its modifiers.
// Shared by the window systems, so a shortcut means the same key on every system.
#pragma once

#include <optional>
#include <string_view>

struct AcceleratorKey {
  bool control = false;
  bool shift = false;
  bool alt = false;
  int virtualKey = 0;  // Windows' virtual-key code
};

// nullopt for a name no key has, a missing key or a key named twice.
std::optional<AcceleratorKey> ParseAcceleratorKey(std::string_view text);

// The keys an edit box of either system takes for its own undo and redo: Ctrl+Z undoes;
// Ctrl+Y and Ctrl+Shift+Z redo. A window's shortcut on one of them is what its boxes' undo or
// redo does, so a box keeps no history of its own beside the window's.
enum class EditHistoryKey { None, Undo, Redo };
EditHistoryKey EditHistoryKeyOf(const AcceleratorKey& key);
