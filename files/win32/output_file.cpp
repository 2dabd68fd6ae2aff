#include "files/output_file.h"

#include <string>

#include "files/path.h"
#include "files/win32/native.h"
#include "platform/wide_text.h"

namespace {

bool Failed(std::string* reason, DWORD error = ::GetLastError()) {
  if (reason) *reason = win32::ErrorText(error);
  return false;
}

HANDLE Handle(intptr_t native) { return reinterpret_cast<HANDLE>(native); }

// A native path (UTF-8, either separator) as the system takes it, every separator a backslash.
std::optional<std::wstring> Wide(const std::string& native) {
  auto wide = wide_text::FromUtf8(native);
  if (wide)
    for (wchar_t& c : *wide)
      if (c == L'/') c = L'\\';
  return wide;
}

// What stands at path, without following a reparse point: nothing, a file on a disk, or
// something a rename would replace or an open could wait on (a folder, a link or junction, a
// device such as NUL or COM1, a pipe).
enum class Standing { Nothing, File, Other, Unknown };
Standing WhatStandsAt(const std::wstring& path, DWORD* error) {
  HANDLE handle = ::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ::GetLastError();
    return *error == ERROR_FILE_NOT_FOUND ? Standing::Nothing : Standing::Unknown;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
  const bool known = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!disk) return Standing::Other;
  if (!known) return Standing::Unknown;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return Standing::Other;
  return Standing::File;
}

// Whether process still runs; a process that cannot be asked (another user's) is taken to.
bool StillRuns(unsigned long process) {
  HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                static_cast<DWORD>(process));
  if (!handle) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  const bool runs = ::WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  ::CloseHandle(handle);
  return runs;
}

}  // namespace

void RemoveLeftOutputs(const std::string& nativeTarget) {
  const std::string folder = SplitNativePath(nativeTarget).folder;
  auto wideFolder = Wide(folder.empty() ? "." : folder);
  if (!wideFolder) return;
  if (!wideFolder->empty() && wideFolder->back() != L'\\' && wideFolder->back() != L':')
    *wideFolder += L'\\';
  WIN32_FIND_DATAW entry;
  HANDLE listing = ::FindFirstFileW((*wideFolder + L"*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    auto name = wide_text::ToUtf8(entry.cFileName);
    if (!name || (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY |
                                            FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
      continue;
    const auto process = TemporaryOutputProcess(nativeTarget, *name);
    if (!process || *process == ::GetCurrentProcessId() || StillRuns(*process)) continue;
    ::DeleteFileW((*wideFolder + entry.cFileName).c_str());
  } while (::FindNextFileW(listing, &entry));
  ::FindClose(listing);
}

bool OutputFile::Begin(const std::string& nativeTarget, std::string* reason) {
  Discard();
  auto target = Wide(nativeTarget);
  if (!target) {
    if (reason) *reason = "the name is not UTF-8 text";
    return false;
  }
  DWORD error = 0;
  switch (WhatStandsAt(*target, &error)) {
    case Standing::Other:
      if (reason) *reason = "not a regular file";
      return false;
    case Standing::Unknown:
      return Failed(reason, error);
    case Standing::Nothing:
    case Standing::File:
      break;
  }
  RemoveLeftOutputs(nativeTarget);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryOutputName(nativeTarget, ::GetCurrentProcessId(), attempt);
    auto wide = Wide(candidate);
    if (!wide) return Failed(reason, ERROR_INVALID_NAME);
    // Shared, for a writer that opens it by its name; CREATE_NEW never opens what is there.
    HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      target_ = nativeTarget;
      temporary_ = std::move(candidate);
      native_ = reinterpret_cast<intptr_t>(file);
      return true;
    }
    error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return Failed(reason, error);
  }
  return Failed(reason, ERROR_FILE_EXISTS);
}

bool OutputFile::Write(const void* data, size_t size, std::string* reason) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(Handle(native_), bytes, chunk, &written, nullptr)) return Failed(reason);
    if (written == 0) return Failed(reason, ERROR_DISK_FULL);
    bytes += written;
    size -= written;
  }
  return true;
}

bool OutputFile::Commit(std::string* reason) {
  if (temporary_.empty()) return Failed(reason, ERROR_INVALID_HANDLE);
  auto temporary = Wide(temporary_);
  auto target = Wide(target_);
  // The writer that opened it by name wrote through its own handle: flush by name.
  HANDLE byName = ::CreateFileW(temporary->c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool flushed = byName != INVALID_HANDLE_VALUE && ::FlushFileBuffers(byName);
  DWORD error = flushed ? 0 : ::GetLastError();
  if (byName != INVALID_HANDLE_VALUE) ::CloseHandle(byName);
  if (!::CloseHandle(Handle(native_)) && flushed) {
    flushed = false;
    error = ::GetLastError();
  }
  native_ = -1;
  // The hidden mark goes before the name is the target's; the rename is written through.
  if (flushed) ::SetFileAttributesW(temporary->c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!flushed || !::MoveFileExW(temporary->c_str(), target->c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    if (flushed) error = ::GetLastError();
    Discard();
    return Failed(reason, error);
  }
  temporary_.clear();
  return true;
}

void OutputFile::Discard() {
  if (native_ != -1) ::CloseHandle(Handle(native_));
  native_ = -1;
  if (!temporary_.empty()) {
    if (auto wide = Wide(temporary_)) ::DeleteFileW(wide->c_str());
  }
  temporary_.clear();
}
