// Start-up, the main loop and shutdown of the editor, in their fixed order.
#pragma once

class WindowSystem;

// Creates the editor window, starts the sound device, runs the loop and shuts everything
// down; returns the exit code of the quit message (1 when the window cannot be created).
int RunEditor(WindowSystem& windows);

// The sound start at launch: on failure the device's own message has been shown; this adds
// "DirectSound初期化失敗" / "エラー" and shuts the sound device down, so the editor runs silent.
void StartSound(class Window* owner);

// Shutdown after the loop: scene, then graphics device, then sound device.
void ShutdownFrame();
