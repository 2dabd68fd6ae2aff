/*
 * Fills a FileStamp from a single stat call, so its fields describe one file at one moment.
 */
#include "files/file_stamp.h"

#include <sys/stat.h>

#include "platform/cp932.h"

FileStamp StampAtPath(const std::string& path) {
  FileStamp stamp;
  auto native = cp932::ToNativePath(path);
  struct stat st;
  if (!native || native->empty() || ::stat(native->c_str(), &st) != 0) return stamp;
  stamp.present = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.file = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  // Widened before multiplying, so the product is computed in 64 bits: 2 s and 5 ns give
  // 2,000,000,005.
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return stamp;
}
