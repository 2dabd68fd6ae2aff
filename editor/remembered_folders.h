// The folders the file dialogs last used, remembered across runs in the settings store.
#pragma once

#include <optional>
#include <string>

namespace folder_keys {
inline const std::string kPictures = "folders/addPicture";
inline const std::string kSounds = "folders/addVoice";
inline const std::string kPilots = "folders/open";
inline const std::string kSaves = "folders/save";
}  // namespace folder_keys

// nullopt when nothing is remembered (first run, or no settings store).
std::optional<std::string> RememberedFolder(const std::string& key);
void RememberFolder(const std::string& key, const std::string& folder);
