// The settings store over QSettings. Values keep their code page 932 bytes exactly.
#pragma once

#include <QSettings>
#include <QString>

#include "platform/settings.h"

class QtSettingsStore : public SettingsStore {
 public:
  // The user's settings of the application (organisation and application names of the
  // QCoreApplication).
  QtSettingsStore();
  // An INI file at the given path (tests: a temporary location).
  explicit QtSettingsStore(const QString& iniPath);

  std::optional<std::string> Value(const std::string& key) override;
  void SetValue(const std::string& key, const std::string& value) override;

 private:
  QSettings settings_;
};
