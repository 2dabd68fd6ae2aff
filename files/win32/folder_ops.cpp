#include "files/folder_ops.h"

#include <optional>

#include "files/win32/native.h"

namespace {

// The default argument reads the last error at the call, so no other system call may come between
// the failure and this one. Callers that close or delete something first save the error and pass
// it.
bool Failed(std::string* reason, DWORD error = ::GetLastError()) {
  if (reason) *reason = win32::ErrorText(error);
  return false;
}

bool Failed(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return false;
}

// One entry of folder in the system's form: never a path of several parts, "." or "..".
std::optional<std::wstring> EntryPath(const FolderHandle& folder, const std::string& name,
                                      std::string* reason) {
  auto wide = win32::WidePath(name);
  if (!wide) {
    Failed(reason, win32::kNotCp932);
    return std::nullopt;
  }
  // A colon is refused along with the backslash because it is no part of a plain name: "a.txt:b"
  // would open a stream of a.txt, and "c:" names a drive.
  if (wide->empty() || *wide == L"." || *wide == L".." ||
      wide->find_first_of(L"\\:") != std::wstring::npos) {
    Failed(reason, "not one name inside the folder");
    return std::nullopt;
  }
  return win32::FolderOf(folder).path + L"\\" + *wide;
}

constexpr const char* kLink = "a symbolic link or junction";

// Where the open of handle led, links on the way resolved, in the long form without a
// trailing separator; nothing when the system cannot tell.
std::optional<std::wstring> FinalPath(HANDLE handle) {
  std::wstring final(MAX_PATH, L'\0');
  DWORD size = ::GetFinalPathNameByHandleW(handle, final.data(), MAX_PATH, FILE_NAME_NORMALIZED);
  if (size >= MAX_PATH) {
    final.resize(size);
    size = ::GetFinalPathNameByHandleW(handle, final.data(), size, FILE_NAME_NORMALIZED);
  }
  if (size == 0 || size >= final.size()) return std::nullopt;
  final.resize(size);
  while (final.size() > 7 && final.back() == L'\\') final.pop_back();
  return final;
}

EntryKind KindOfAttributes(DWORD attributes) {
  // This test comes first because INVALID_FILE_ATTRIBUTES has every bit set and would otherwise
  // pass for a link.
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  // Every reparse point counts as a link: a junction leads elsewhere as a symbolic link does.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
  // A junction carries the folder bit as well as the reparse bit, so the folder test has to follow
  // the link test.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  return EntryKind::File;
}

// Adopts an open folder into folder, with the path its operations go through.
bool AdoptFolder(HANDLE handle, std::wstring path, FolderHandle& folder, std::string* reason) {
  // The handle belongs to this function from here on: it is closed on each failure and handed to
  // folder on success, so callers must not close it themselves.
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    return Failed(reason, error);
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(handle);
    return Failed(reason, ERROR_DIRECTORY);
  }
  folder.Adopt(reinterpret_cast<intptr_t>(new win32::Folder{handle, std::move(path)}));
  return true;
}

bool WriteAll(HANDLE file, const void* data, size_t size) {
  const auto* in = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so large data goes out in parts of at most 1 GiB: 2.5 GiB
    // takes three calls when each writes its full part.
    const DWORD part = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, in, part, &written, nullptr)) return false;
    // A call that succeeds without writing anything would keep the loop running forever. An error
    // is set by hand because the caller takes its reason from the last error.
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    in += written;
    size -= written;
  }
  return true;
}

}  // namespace

EntryKind KindAtPath(const std::string& path) {
  auto wide = win32::WidePath(path);
  if (!wide || wide->empty()) return EntryKind::Missing;
  // Opened, not asked for attributes: links on the way and at the end are followed.
  HANDLE handle = ::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return EntryKind::Missing;
  // This kind stands when the path opens but is no disk file, such as a device, or when its
  // information cannot be read.
  EntryKind kind = EntryKind::Other;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info))
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
  ::CloseHandle(handle);
  return kind;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  // Without this test, assigning a handle to itself would close and free the folder it is meant to
  // keep. Marking other as closed afterwards leaves one owner, so the folder is freed once.
  if (this != &other) {
    Close();
    native_ = other.native_;
    other.native_ = kClosed;
  }
  return *this;
}

void FolderHandle::Close() {
  if (native_ != kClosed) {
    auto* folder = reinterpret_cast<win32::Folder*>(native_);
    ::CloseHandle(folder->handle);
    delete folder;
  }
  // Resetting the value makes a second Close do nothing instead of freeing the same folder twice.
  native_ = kClosed;
}

FolderOps& FolderOps::Native() {
  static FolderOps native;
  return native;
}

// %LOCALAPPDATA% keeps others out by its own ACL, which the folders made in it inherit.
FolderOps& FolderOps::OwnerOnly() { return Native(); }

bool FolderOps::OpenFolder(const std::string& path, FolderHandle& folder, std::string* reason) {
  auto wide = win32::WidePath(path);
  if (!wide) return Failed(reason, win32::kNotCp932);
  auto full = win32::LongAbsolutePath(*wide);
  if (!full) return Failed(reason);
  HANDLE handle = win32::OpenFolderHandle(*full, false);
  if (handle == INVALID_HANDLE_VALUE) return Failed(reason);
  // Where the path led, links on the way resolved: the operations must not pass through a
  // link that could be pointed elsewhere while the folder is open.
  return AdoptFolder(handle, FinalPath(handle).value_or(*full), folder, reason);
}

bool FolderOps::OpenSubfolder(const FolderHandle& parent, const std::string& name, bool create,
                              FolderHandle& folder, bool* made, std::string* reason) {
  if (made) *made = false;
  auto path = EntryPath(parent, name, reason);
  if (!path) return false;
  if (create) {
    if (::CreateDirectoryW(path->c_str(), nullptr)) {
      if (made) *made = true;
    } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      return Failed(reason);
    }
  }
  HANDLE handle = win32::OpenFolderHandle(*path, true);
  if (handle == INVALID_HANDLE_VALUE) return Failed(reason);
  FolderHandle opened;
  if (!AdoptFolder(handle, std::move(*path), opened, reason)) return false;
  if (ReachedThroughLink(parent, name, opened)) return Failed(reason, kLink);
  folder = std::move(opened);
  return true;
}

bool FolderOps::ReachedThroughLink(const FolderHandle& parent, const std::string& name,
                                   const FolderHandle& opened) {
  const win32::Folder& folder = win32::FolderOf(opened);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(folder.handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return true;
  // Where the open led, against where it was meant to lead (the parent's path is where its own
  // open led). Letter case aside: the system finds a name whatever its case.
  auto path = EntryPath(parent, name, nullptr);
  auto led = FinalPath(folder.handle);
  return !path ||
         (led && ::CompareStringOrdinal(led->c_str(), -1, path->c_str(), -1, TRUE) != CSTR_EQUAL);
}

EntryKind FolderOps::KindOf(const FolderHandle& folder, const std::string& name) {
  auto path = EntryPath(folder, name, nullptr);
  // A name that EntryPath refuses is reported like one that is not there, and the caller gets no
  // reason.
  if (!path) return EntryKind::Missing;
  // The attributes of the entry itself: a link is not followed.
  return KindOfAttributes(::GetFileAttributesW(path->c_str()));
}

bool FolderOps::WriteNewFile(const FolderHandle& folder, const std::string& name, const void* data,
                             size_t size, uint32_t, std::string* reason) {
  auto path = EntryPath(folder, name, reason);
  if (!path) return false;
  // CREATE_NEW fails on anything under the name, a link included. Windows files have no
  // permission bits to keep.
  HANDLE file = ::CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // A share mode of 0 keeps other programs from opening the file until it is written, flushed and
  // closed.
  if (file == INVALID_HANDLE_VALUE) return Failed(reason);
  bool written = WriteAll(file, data, size) && ::FlushFileBuffers(file);
  // Saved at once, because the close and the removal below can replace the last error. A failed
  // close counts only when all went well before, so the first error is the one reported.
  DWORD error = written ? ERROR_SUCCESS : ::GetLastError();
  if (!::CloseHandle(file) && written) {
    written = false;
    error = ::GetLastError();
  }
  // Past this point the file is incomplete. CREATE_NEW proved that this call made it, so removing
  // it by name takes away nothing that was there before.
  if (written) return true;
  ::DeleteFileW(path->c_str());
  return Failed(reason, error);
}

bool FolderOps::Rename(const FolderHandle& folder, const std::string& from, const std::string& to,
                       std::string* reason) {
  auto pathFrom = EntryPath(folder, from, reason);
  auto pathTo = EntryPath(folder, to, reason);
  // Both names are checked before anything moves, and both are joined to the same folder, so a
  // rename cannot carry a file into another one.
  if (!pathFrom || !pathTo) return false;
  // Write-through: the rename is on disk when the call returns.
  return ::MoveFileExW(pathFrom->c_str(), pathTo->c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         Failed(reason);
}

bool FolderOps::RemoveFile(const FolderHandle& folder, const std::string& name,
                           std::string* reason) {
  auto path = EntryPath(folder, name, reason);
  if (!path) return false;
  if (::DeleteFileW(path->c_str())) return true;
  const DWORD error = ::GetLastError();
  // A file that is already gone counts as removed, so the same removal can be repeated without
  // failing.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || Failed(reason, error);
}

// The system refuses to remove a folder that still holds entries, and that refusal is ignored, so
// the call leaves such a folder as it is.
void FolderOps::RemoveFolderIfEmpty(const FolderHandle& parent, const std::string& name) {
  auto path = EntryPath(parent, name, nullptr);
  // A junction would be removed as itself; only a real folder is removed here.
  if (path && KindOfAttributes(::GetFileAttributesW(path->c_str())) == EntryKind::Folder)
    ::RemoveDirectoryW(path->c_str());
}

// Windows has no flush of a folder's entries: the renames were written through one by one,
// and new files were flushed with their names.
bool FolderOps::SyncFolder(const FolderHandle& folder, std::string*) { return folder.IsOpen(); }

std::vector<std::string> FolderOps::ListFolder(const FolderHandle& folder) {
  std::vector<std::string> names;
  const std::wstring pattern = win32::FolderOf(folder).path + L"\\*";
  WIN32_FIND_DATAW entry;
  HANDLE listing = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (listing == INVALID_HANDLE_VALUE) return names;
  // The search call has already filled in the first entry, so the body runs before the next one is
  // fetched. A continue jumps to the loop's condition and still moves on.
  do {
    const std::wstring_view wide = entry.cFileName;
    if (wide == L"." || wide == L"..") continue;
    // Names that are no code page 932 text are none of ours.
    if (auto name = win32::PathFromWide(wide)) names.push_back(*name);
  } while (::FindNextFileW(listing, &entry));
  ::FindClose(listing);
  return names;
}

// Two names are the same file when volume and file index agree, so two spellings that differ in
// case, or two hard links, match. Links are opened as themselves, not followed. If either name
// cannot be opened or queried, the answer is false.
bool FolderOps::SameFile(const FolderHandle& folder, const std::string& a, const std::string& b) {
  auto identity = [&](const std::string& name) -> std::optional<std::pair<DWORD, uint64_t>> {
    auto path = EntryPath(folder, name, nullptr);
    if (!path) return std::nullopt;
    HANDLE handle = ::CreateFileW(
        path->c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known) return std::nullopt;
    return std::pair{info.dwVolumeSerialNumber,
                     (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  };
  auto first = identity(a);
  auto second = identity(b);
  return first && second && *first == *second;
}

bool FolderOps::ReadSmallFile(const FolderHandle& folder, const std::string& name, size_t limit,
                              std::string& bytes) {
  auto path = EntryPath(folder, name, nullptr);
  if (!path) return false;
  HANDLE file = ::CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  // The tests stop at the first failure, so info and size are read only after the calls that fill
  // them succeed. The limit is checked before the buffer is sized, and a file of exactly limit
  // bytes still passes.
  bool ok = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
            !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            ::GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) <= limit;
  if (ok) {
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (ok && done < bytes.size()) {
      DWORD got = 0;
      // A read of zero bytes before the expected size means the file came up short, and counts as
      // a failure. The buffer has been resized by then, so callers must not use bytes after a
      // false result. An empty file skips the loop and succeeds.
      ok = ::ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                      nullptr) &&
           got > 0;
      done += got;
    }
  }
  ::CloseHandle(file);
  return ok;
}

bool FolderOps::RestrictToOwner(const FolderHandle&, std::string*) { return true; }
std::string FolderOps::Identity(const FolderHandle& folder) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!folder.IsOpen() || !::GetFileInformationByHandle(win32::FolderOf(folder).handle, &info))
    return {};
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string((uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow);
}

bool FolderOps::CanReplace(const FolderHandle& folder, const std::string& name,
                           std::string* reason) {
  auto path = EntryPath(folder, name, reason);
  if (!path) return false;
  // What a rename over the file needs: DELETE access, which another program's handle refuses
  // unless it shares FILE_SHARE_DELETE.
  HANDLE file = ::CreateFileW(
      path->c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || Failed(reason, error);
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool readOnly = ::GetFileInformationByHandle(file, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) &&
                        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(file);
  // A read-only file refuses to be replaced, though it may be opened so.
  return !readOnly || Failed(reason, ERROR_ACCESS_DENIED);
}

void FolderOps::PauseBeforeRetry() { ::Sleep(50); }
