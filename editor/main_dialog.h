// The editor window's dialog procedure and the hidden preview window.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "resources/control_ids.h"

// Hands every message of the editor window to the PilotEditor singleton.
intptr_t MainDlgProc(Dialog& dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);

// The hidden window the graphics device is created on; null until it exists.
extern Window* PreviewWindowHandle;
intptr_t PreviewDlgProc(Dialog& dialog, uint32_t message, uintptr_t wparam, intptr_t lparam);
