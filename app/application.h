// Start-up, the main loop and shutdown of the editor, in their fixed order.
#pragma once

#include <optional>
#include <string>

#include "platform/dialog.h"

class WindowSystem;

// Creates the editor window, starts the sound device, opens startPilot (a pilot.spt or a
// pilot folder) when given, runs the loop and shuts everything down; returns the exit code of
// the quit message (1 when the window cannot be created). An end request of the operating
// system (platform/end_request.h) ends it in the same order, without questions.
int RunEditor(WindowSystem& windows, const std::optional<DroppedFile>& startPilot = std::nullopt);

// The sound start at launch: on failure the device's own message has been shown; this adds
// "DirectSound初期化失敗" / "エラー" and shuts the sound device down, so the editor runs silent.
void StartSound(class Window* owner);

// Shutdown after the loop: scene, then graphics device, then sound device.
void ShutdownFrame();
