/*
 * Keeps each value as a byte array in QSettings, so Value returns the very bytes SetValue was
 * given.
 */
#include "platform/qt/qt_settings.h"

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : settings_(iniPath, QSettings::IniFormat) {}

std::optional<std::string> QtSettingsStore::Value(const std::string& key) {
  QVariant value = settings_.value(QString::fromStdString(key));
  // Invalid means the key is absent; a stored empty value comes back as an empty string.
  if (!value.isValid()) return std::nullopt;
  QByteArray bytes = value.toByteArray();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

void QtSettingsStore::SetValue(const std::string& key, const std::string& value) {
  // Bytes, not a QString: some code page 932 characters share one Unicode form.
  settings_.setValue(QString::fromStdString(key),
                     QByteArray(value.data(), qsizetype(value.size())));
  // Writes now, not at some later event loop turn.
  settings_.sync();
}
