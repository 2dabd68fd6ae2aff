/*
 * Opens, locks, reads and writes files through POSIX descriptors, and loads a whole file into
 * memory on top of that. Both open methods share one helper that converts the name, opens it,
 * checks its kind and takes the lock, in that order. FileHandle has no destructor that closes the
 * descriptor, so each return after a successful open in FileImage::Load calls Close first.
 */
#include "app/files/file_access.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/cp932.h"

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Opens and locks the file; on failure returns -1 and says why in failure.
int OpenNative(const std::string& path, int flags, int lockKind, bool regularOnly,
               std::string& failure) {
  auto native = cp932::ToNativePath(path);
  if (!native) {
    failure = "the name is not code page 932 text";
    return -1;
  }
  int fd = ::open(native->c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure = ErrnoText(errno);
    return -1;
  }
  // The checks use the open descriptor, not the path, so they describe the very file that was
  // opened. Each failing branch stores its text before the shared close, which may change errno.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    failure = ErrnoText(errno);
  } else if (S_ISDIR(st.st_mode)) {
    failure = ErrnoText(EISDIR);
  } else if (regularOnly && !S_ISREG(st.st_mode)) {
    failure = "not a regular file";
  } else if (::flock(fd, lockKind | LOCK_NB) != 0) {
    failure = errno == EWOULDBLOCK ? "in use by another program" : ErrnoText(errno);
  } else {
    failure.clear();
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

bool FileHandle::OpenRead(const std::string& path) {
  // O_NONBLOCK makes opening a FIFO return at once; on the regular files that pass the check
  // it changes nothing.
  fd_ = OpenNative(path, O_RDONLY | O_NONBLOCK, LOCK_SH, true, failure_);
  return fd_ >= 0;
}

bool FileHandle::OpenWrite(const std::string& path) {
  // Truncate only after the exclusive lock is held, so a file in use is never emptied.
  fd_ = OpenNative(path, O_WRONLY | O_CREAT, LOCK_EX, false, failure_);
  if (fd_ < 0) return false;
  if (::ftruncate(fd_, 0) != 0) {
    failure_ = ErrnoText(errno);
    Close();
    return false;
  }
  return true;
}

// A result below count means the end of the file came first: with count 10, reads of 6 and then 0
// bytes return 6.
int64_t FileHandle::Read(void* destination, uint32_t count) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure_ = ErrnoText(errno);
      return -1;
    }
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
    // A zero result counts as failure too, since retrying it could loop forever. Bytes written
    // before the failure stay in the file.
    if (n <= 0) {
      failure_ = n < 0 ? ErrnoText(errno) : "nothing was written";
      return -1;
    }
    done += static_cast<uint32_t>(n);
  }
  return done;
}

int64_t FileHandle::Seek(int64_t offset, int whence) {
  if (fd_ < 0) return -1;
  const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (at < 0) failure_ = ErrnoText(errno);
  return at;
}

int64_t FileHandle::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

void FileHandle::Close() {
  if (fd_ >= 0) ::close(fd_);  // closing also drops the advisory lock
  // With -1 stored, a second Close does nothing and later transfers return -1.
  fd_ = -1;
}

bool FileImage::Load(const std::string& path) {
  data_.reset();
  size_ = 0;
  cursor = 0;
  FileHandle file;
  if (!file.OpenRead(path)) {
    failure_ = file.Failure();
    return false;
  }
  const int64_t fileSize = file.Size();
  // The largest size accepted is 4294967295 bytes, the top of the 32-bit range.
  if (fileSize < 0 || fileSize > int64_t{UINT32_MAX}) {
    // Keeping the low 32 bits would hold a different, shorter file.
    failure_ = fileSize < 0 ? "the size cannot be read" : "4 GiB or larger";
    file.Close();
    return false;
  }
  const auto size = static_cast<uint32_t>(fileSize);
  if (size != 0) {
    // The block is left uninitialised because the read either fills it completely or the block is
    // dropped. An empty file skips this, so it loads successfully with null data.
    data_ = std::make_unique_for_overwrite<uint8_t[]>(size);
    const int64_t read = file.Read(data_.get(), size);
    if (read != size) {
      failure_ = read < 0 ? file.Failure() : "the file became shorter while it was read";
      file.Close();
      data_.reset();
      return false;
    }
  }
  file.Close();
  // Set only after the whole read, so a failed load leaves size 0 beside null data.
  size_ = size;
  failure_.clear();
  return true;
}

std::unique_ptr<uint8_t[]> FileImage::TakeData() {
  size_ = 0;
  cursor = 0;
  return std::move(data_);
}
