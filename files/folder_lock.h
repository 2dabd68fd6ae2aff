// One save at a time per folder, across processes: an advisory lock on the folder itself.
// No file is made for it, so a killed holder leaves nothing behind, a read-only folder can be
// locked, and no link is followed to a lock file elsewhere. The system drops the lock when its
// holder ends, however it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "files/folder_ops.h"

// How long a save waits for another save of the same folder before it gives up.
inline constexpr std::chrono::milliseconds kSaveLockWait{10'000};

class FolderLock {
 public:
  enum class Result { Held, Busy, Failed };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of folder, waiting at most wait for another holder to let go, and calling
  // whileWaiting (when given) every few milliseconds meanwhile, so that a window keeps
  // painting. Busy when the wait ran out; Failed (with reason) when the folder cannot be
  // locked at all. Where the file system has no such locks (some network shares), the lock
  // counts as held.
  Result Acquire(const FolderHandle& folder, std::chrono::milliseconds wait,
                 const std::function<void()>& whileWaiting = {}, std::string* reason = nullptr);
  void Release();

 private:
  // The system's side (posix/, win32/), below the one wait in folder_lock.cpp: the lock's own
  // handle on folder, one attempt that never waits, and letting go of the handle (of the lock
  // too when taken).
  enum class Attempt { Taken, Busy, Failed };
  static bool OpenNative(const FolderHandle& folder, intptr_t* native, std::string* reason);
  static Attempt TryNative(intptr_t native, std::string* reason);
  static void CloseNative(intptr_t native, bool taken);

  intptr_t native_ = -1;
};
