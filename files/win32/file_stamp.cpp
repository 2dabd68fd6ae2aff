/*
 * Reads identity, size and write time through one handle, so they all describe the same file; an
 * empty or unconvertible path, a failed open or a failed query returns the stamp as constructed.
 */
#include "files/file_stamp.h"

#include "files/win32/native.h"

FileStamp StampAtPath(const std::string& path) {
  FileStamp stamp;
  auto wide = win32::WidePath(path);
  if (!wide || wide->empty()) return stamp;
  // Attributes only, shared with everyone: a program writing the file is never in the way.
  HANDLE file = ::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return stamp;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  if (!known) return stamp;
  stamp.present = true;
  stamp.device = info.dwVolumeSerialNumber;
  // The high half is widened first, since shifting a 32-bit value by 32 is undefined: high 1 and
  // low 2 give 4294967298.
  stamp.file = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  stamp.size = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  // 100-nanosecond steps since 1601.
  const uint64_t ticks =
      uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime;
  stamp.modifiedNs = static_cast<int64_t>(ticks) * 100;
  return stamp;
}
