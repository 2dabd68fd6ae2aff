// The main loop: every waiting window event first; when none is waiting, one frame.
#pragma once

class WindowSystem;
class SystemManager;

// Runs until a quit is posted; returns its exit code.
int RunMessageLoop(WindowSystem& windows, SystemManager& system);
