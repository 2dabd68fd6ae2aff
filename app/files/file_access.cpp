#include "app/files/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp932.h"

namespace {

int OpenNative(const std::string& path, int flags, int lockKind) {
  auto native = cp932::ToNativePath(path);
  if (!native) return -1;
  int fd = ::open(native->c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || ::flock(fd, lockKind | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool FileHandle::OpenRead(const std::string& path) {
  fd_ = OpenNative(path, O_RDONLY, LOCK_SH);
  return fd_ >= 0;
}

bool FileHandle::OpenWrite(const std::string& path) {
  // Truncate only after the exclusive lock is held, so a file in use is never emptied.
  fd_ = OpenNative(path, O_WRONLY | O_CREAT, LOCK_EX);
  if (fd_ < 0) return false;
  if (::ftruncate(fd_, 0) != 0) {
    Close();
    return false;
  }
  return true;
}

int64_t FileHandle::Read(void* destination, uint32_t count) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

int64_t FileHandle::Write(const void* source, uint32_t count) {
  if (fd_ < 0) return -1;
  const auto* in = static_cast<const uint8_t*>(source);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

uint32_t FileHandle::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint32_t>(st.st_size);
}

void FileHandle::Close() {
  if (fd_ >= 0) ::close(fd_);  // closing also drops the advisory lock
  fd_ = -1;
}

bool FileImage::Load(const std::string& path) {
  data_.reset();
  size_ = 0;
  cursor = 0;
  FileHandle file;
  if (!file.OpenRead(path)) return false;
  uint32_t size = file.Size();
  if (size != 0) {
    data_ = std::make_unique<uint8_t[]>(size);
    if (file.Read(data_.get(), size) != size) {
      file.Close();
      data_.reset();
      return false;
    }
  }
  file.Close();
  size_ = size;
  return true;
}
