#include "files/folder_lock.h"

#include <thread>

#include "files/win32/native.h"

FolderLock::Result FolderLock::Acquire(const FolderHandle& folder, std::chrono::milliseconds wait,
                                       const std::function<void()>& whileWaiting,
                                       std::string* reason) {
  Release();
  // A handle of our own on the same folder, so the lock outlives no handle of the caller's
  // and is dropped by Release alone (and by the system when the process ends).
  HANDLE handle;
  if (!::DuplicateHandle(::GetCurrentProcess(), win32::FolderOf(folder).handle,
                         ::GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    if (reason) *reason = win32::ErrorText(::GetLastError());
    return Result::Failed;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    OVERLAPPED at = {};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      break;
    const DWORD error = ::GetLastError();
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_HANDLE) {
      // The file system cannot lock a folder: saves there are not kept apart, as before locks.
      break;
    }
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
      ::CloseHandle(handle);
      if (reason) *reason = win32::ErrorText(error);
      return Result::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::CloseHandle(handle);
      return Result::Busy;
    }
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  native_ = reinterpret_cast<intptr_t>(handle);
  return Result::Held;
}

void FolderLock::Release() {
  if (native_ == -1) return;
  auto handle = reinterpret_cast<HANDLE>(native_);
  OVERLAPPED at = {};
  ::UnlockFileEx(handle, 0, 1, 0, &at);
  ::CloseHandle(handle);
  native_ = -1;
}
