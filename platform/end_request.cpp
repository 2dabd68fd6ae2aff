/*
 * Keeps one session-end hook under a mutex and runs it on the caller's thread.
 */
#include "platform/end_request.h"

#include <mutex>
#include <utility>

namespace end_request {
namespace {

std::mutex g_hookMutex;
std::function<void()> g_hook;

}  // namespace

void SetSessionEndHook(std::function<void()> hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}

void SessionEnding() {
  std::function<void()> hook;
  {
    std::lock_guard lock(g_hookMutex);
    // Copied so that the call runs unlocked: a hook may itself call SetSessionEndHook without
    // deadlocking.
    hook = g_hook;
  }
  if (hook) hook();
}

}  // namespace end_request
