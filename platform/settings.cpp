/*
 * Keeps the process-wide pointer to the current settings store, which it does not own.
 */
#include "platform/settings.h"

namespace {
SettingsStore* g_settings = nullptr;
}

SettingsStore* CurrentSettings() { return g_settings; }
void SetCurrentSettings(SettingsStore* store) { g_settings = store; }
