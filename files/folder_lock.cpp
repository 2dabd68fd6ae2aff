/*
 * Takes a folder's lock by polling: one attempt that never waits, then a look at the deadline, the
 * caller's callback and a 10 ms sleep, round again until the lock is taken, an attempt fails or
 * the time runs out.
 */
#include "files/folder_lock.h"

#include <thread>

FolderLock::Result FolderLock::Acquire(const FolderHandle& folder, std::chrono::milliseconds wait,
                                       const std::function<void()>& whileWaiting,
                                       std::string* reason) {
  Release();
  intptr_t native = -1;
  if (!OpenNative(folder, &native, reason)) return Result::Failed;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    switch (TryNative(native, reason)) {
      case Attempt::Taken:
        native_ = native;
        return Result::Held;
      case Attempt::Failed:
        CloseNative(native, false);
        return Result::Failed;
      case Attempt::Busy:
        break;
    }
    // Checked after the attempt, so a wait of zero still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      CloseNative(native, false);
      return Result::Busy;
    }
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void FolderLock::Release() {
  if (native_ == -1) return;
  CloseNative(native_, true);
  native_ = -1;
}
