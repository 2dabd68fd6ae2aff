#include "files/folder_lock.h"

#include <cstdio>

#include "files/win32/native.h"

// Windows locks byte ranges of files, not folders (LockFileEx on a folder fails), and a lock
// file would be a file made for the lock. The lock is a named mutex instead, named after the
// folder's identity (volume and file index, whatever path led to it): the system drops it
// when its holder ends, however it ends, and a waiter then finds it abandoned, which counts as
// free. A mutex belongs to the thread that took it: Acquire and Release on one thread.
bool FolderLock::OpenNative(const FolderHandle& folder, intptr_t* native, std::string* reason) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(win32::FolderOf(folder).handle, &info)) {
    if (reason) *reason = win32::ErrorText(::GetLastError());
    return false;
  }
  wchar_t name[96];
  std::swprintf(name, 96, L"Local\\pilot-editor-save-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
  if (!mutex) {
    if (reason) *reason = win32::ErrorText(::GetLastError());
    return false;
  }
  *native = reinterpret_cast<intptr_t>(mutex);
  return true;
}

FolderLock::Attempt FolderLock::TryNative(intptr_t native, std::string* reason) {
  const DWORD got = ::WaitForSingleObject(reinterpret_cast<HANDLE>(native), 0);
  if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return Attempt::Taken;
  if (got == WAIT_TIMEOUT) return Attempt::Busy;
  if (reason) *reason = win32::ErrorText(::GetLastError());
  return Attempt::Failed;
}

void FolderLock::CloseNative(intptr_t native, bool taken) {
  auto mutex = reinterpret_cast<HANDLE>(native);
  if (taken) ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}
