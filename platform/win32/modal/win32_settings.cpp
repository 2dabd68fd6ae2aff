#include "platform/win32/modal/win32_settings.h"

#include <windows.h>

#include "files/file_handle.h"
#include "files/folder_ops.h"
#include "files/user_folders.h"
#include "platform/win32/modal/known_folders.h"

namespace {

constexpr char kFolderName[] = "pilot-editor";
constexpr char kFileName[] = "pilot-editor.ini";
// Far more than a few folders' names; a larger file is none of ours.
constexpr size_t kLargestFile = 1 << 20;

std::string ApplicationDataFolder() {
  auto wide = known_folders::ApplicationData();
  return (wide ? SystemFolderPath(*wide) : std::nullopt).value_or(std::string());
}

}  // namespace

Win32SettingsStore::Win32SettingsStore() : parent_(ApplicationDataFolder()) { Load(); }

Win32SettingsStore::Win32SettingsStore(const std::string& parentFolder) : parent_(parentFolder) {
  Load();
}

void Win32SettingsStore::Load() {
  values_.clear();
  if (parent_.empty()) return;
  FolderOps& ops = FolderOps::Native();
  FolderHandle parent, folder;
  std::string bytes;
  if (!ops.OpenFolder(parent_, parent, nullptr) ||
      !ops.OpenSubfolder(parent, kFolderName, false, folder, nullptr, nullptr) ||
      !ops.ReadSmallFile(folder, kFileName, kLargestFile, bytes))
    return;
  if (auto values = settings_file::Parse(bytes)) values_ = std::move(*values);
}

bool Win32SettingsStore::Store(std::string* reason) {
  if (parent_.empty()) return false;
  FolderOps& ops = FolderOps::Native();
  FolderHandle parent, folder;
  if (!ops.OpenFolder(parent_, parent, reason) ||
      !ops.OpenSubfolder(parent, kFolderName, true, folder, nullptr, reason))
    return false;
  // Named after the process, so that two editors never write one temporary file.
  const std::string temporary =
      std::string(kFileName) + "." + std::to_string(::GetCurrentProcessId()) + ".tmp";
  const std::string text = settings_file::Format(values_);
  if (!ops.RemoveFile(folder, temporary, reason) ||
      !ops.WriteNewFile(folder, temporary, text.data(), text.size(), kNewFileMode, reason))
    return false;
  if (!ops.Rename(folder, temporary, kFileName, reason)) {
    ops.RemoveFile(folder, temporary, nullptr);
    return false;
  }
  return ops.SyncFolder(folder, reason);
}

std::optional<std::string> Win32SettingsStore::Value(const std::string& key) {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void Win32SettingsStore::SetValue(const std::string& key, const std::string& value) {
  values_[key] = value;
  // Remembering is a convenience: a store that fails costs the next run its start folders,
  // nothing more, so the editor goes on without a word.
  Store(nullptr);
}
