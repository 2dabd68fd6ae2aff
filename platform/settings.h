// What the editor remembers between runs (the folders its file dialogs last used), as
// code page 932 texts under fixed keys. The store behind it belongs to the window system.
#pragma once

#include <optional>
#include <string>

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // nullopt when nothing was stored under the key.
  virtual std::optional<std::string> Value(const std::string& key) = 0;
  virtual void SetValue(const std::string& key, const std::string& value) = 0;
};

// The store in force; null (nothing remembered, every run is a first run) until a program
// sets one.
SettingsStore* CurrentSettings();
void SetCurrentSettings(SettingsStore* store);
