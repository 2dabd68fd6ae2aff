#include "files/file_handle.h"

#include <cstdio>

#include "files/file_name.h"
#include "files/path.h"
#include "files/win32/native.h"

bool FileHandle::OpenRead(const std::string& path) {
  Close();
  // Windows opens the device for a device name in any folder (pic\aux.png is AUX), and some
  // (COM1, CONIN$) wait or take the console's input: never opened.
  if (IsWindowsDeviceName(FileNameFromPath(path))) {
    failure_ = "a Windows device name";
    return false;
  }
  auto wide = win32::WidePath(path);
  if (!wide) {
    failure_ = win32::kNotCp932;
    return false;
  }
  // Shared with other readers, and with a rename or removal (a save replacing the file), but
  // not with a writer: a file another program is writing is not read half-written.
  HANDLE file = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      failure_ = "is a directory";
    else if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
      failure_ = "in use by another program";
    else
      failure_ = win32::ErrorText(error);
    return false;
  }
  // A device (CON, COM1, a pipe) is opened by name as a file would be; only files on a disk
  // are read.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    failure_ = "not a regular file";
    return false;
  }
  failure_.clear();
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

int64_t FileHandle::Read(void* destination, uint32_t count) {
  if (!IsOpen()) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t done = 0;
  while (done < count) {
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), out + done, count - done, &got, nullptr)) {
      failure_ = win32::ErrorText(::GetLastError());
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

int64_t FileHandle::Seek(int64_t offset, int whence) {
  if (!IsOpen()) return -1;
  const DWORD method = whence == SEEK_SET   ? FILE_BEGIN
                       : whence == SEEK_CUR ? FILE_CURRENT
                                            : FILE_END;
  LARGE_INTEGER distance, at;
  distance.QuadPart = offset;
  if (!::SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), distance, &at, method)) {
    failure_ = win32::ErrorText(::GetLastError());
    return -1;
  }
  return at.QuadPart;
}

int64_t FileHandle::Size() const {
  LARGE_INTEGER size;
  if (!IsOpen() || !::GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) return -1;
  return size.QuadPart;
}

// Windows files carry no permission bits; a copy gets the ones of a new file.
uint32_t FileHandle::PermissionBits() const { return kNewFileMode; }

void FileHandle::Close() {
  if (IsOpen()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kClosed;
}
