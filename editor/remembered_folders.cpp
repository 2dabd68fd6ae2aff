/*
 * Reads and stores folder paths by key in the current settings store; without a store, nothing is
 * found and nothing is kept.
 */
#include "editor/remembered_folders.h"

#include "platform/settings.h"

std::optional<std::string> RememberedFolder(const std::string& key) {
  SettingsStore* settings = CurrentSettings();
  if (!settings) return std::nullopt;
  auto folder = settings->Value(key);
  // An empty stored path counts as nothing remembered.
  if (!folder || folder->empty()) return std::nullopt;
  return folder;
}

void RememberFolder(const std::string& key, const std::string& folder) {
  if (SettingsStore* settings = CurrentSettings()) settings->SetValue(key, folder);
}
