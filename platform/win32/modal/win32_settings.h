// The settings store of Windows: pilot-editor\pilot-editor.ini under the user's roaming
// application-data folder (%APPDATA%), in the form of settings_file.h. Read once when made;
// each change rewrites the file whole through the file layer (a temporary file renamed over
// it), so a crash leaves the old settings or the new ones, never half of them. A file that
// cannot be read or is damaged means nothing is remembered; it is replaced at the next change.
#pragma once

#include <optional>
#include <string>

#include "platform/settings.h"
#include "platform/win32/modal/settings_file.h"

class Win32SettingsStore : public SettingsStore {
 public:
  // Under the user's application-data folder; nothing is remembered or stored when the
  // system names none, or names one without a code page 932 form.
  Win32SettingsStore();
  // Under the given folder (code page 932; tests: a temporary one).
  explicit Win32SettingsStore(const std::string& parentFolder);

  std::optional<std::string> Value(const std::string& key) override;
  void SetValue(const std::string& key, const std::string& value) override;

 private:
  void Load();
  bool Store(std::string* reason);

  std::string parent_;
  settings_file::Values values_;
};
