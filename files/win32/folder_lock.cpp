#include "files/folder_lock.h"

#include <cstdio>

#include "files/win32/native.h"

// Windows locks byte ranges of files, not folders (LockFileEx on a folder fails), and a lock
// file would be a file made for the lock. The lock is a named mutex instead, named after the
// folder's identity (volume and file index, whatever path led to it): the system drops it
// when its holder ends, however it ends, and a waiter then finds it abandoned, which counts as
// free. A mutex belongs to the thread that took it: Acquire and Release on one thread.
FolderLock::Result FolderLock::Acquire(const FolderHandle& folder, std::chrono::milliseconds wait,
                                       const std::function<void()>& whileWaiting,
                                       std::string* reason) {
  Release();
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(win32::FolderOf(folder).handle, &info)) {
    if (reason) *reason = win32::ErrorText(::GetLastError());
    return Result::Failed;
  }
  wchar_t name[96];
  std::swprintf(name, 96, L"Local\\pilot-editor-save-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
  if (!mutex) {
    if (reason) *reason = win32::ErrorText(::GetLastError());
    return Result::Failed;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const DWORD got = ::WaitForSingleObject(mutex, 0);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) break;
    if (got != WAIT_TIMEOUT) {
      if (reason) *reason = win32::ErrorText(::GetLastError());
      ::CloseHandle(mutex);
      return Result::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::CloseHandle(mutex);
      return Result::Busy;
    }
    if (whileWaiting) whileWaiting();
    ::Sleep(10);
  }
  native_ = reinterpret_cast<intptr_t>(mutex);
  return Result::Held;
}

void FolderLock::Release() {
  if (native_ == -1) return;
  auto mutex = reinterpret_cast<HANDLE>(native_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
  native_ = -1;
}
