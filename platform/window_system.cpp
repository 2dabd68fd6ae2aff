/*
 * Keeps the process-wide pointer to the current window system, which it does not own; null until
 * one is set.
 */
#include "platform/window_system.h"

namespace {
WindowSystem* g_system = nullptr;
}

WindowSystem* CurrentWindowSystem() { return g_system; }
void SetCurrentWindowSystem(WindowSystem* system) { g_system = system; }
