/*
 * Opens regular files for reading under a shared advisory lock and gives out their bytes, size and
 * permission bits. OpenRead sets handle_ only once the type check and the lock have both
 * succeeded, and the other calls test IsOpen first, answering -1 or the default mode when nothing
 * is open. OpenRead, Read and Seek leave the system's explanation of a failure in failure_; Size
 * and PermissionBits report failure by their result alone.
 */
#include "files/file_handle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/posix/native.h"
#include "platform/cp932.h"

bool FileHandle::OpenRead(const std::string& path) {
  Close();
  auto native = cp932::ToNativePath(path);
  if (!native) {
    failure_ = posix::kNotCp932;
    return false;
  }
  // O_NONBLOCK makes opening a FIFO return at once; on the regular files that pass the check
  // it changes nothing.
  int fd = ::open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure_ = posix::ErrnoText(errno);
    return false;
  }
  // The checks ask the open descriptor, not the path, so the file checked is the file later read,
  // even if the name is replaced in between.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    failure_ = posix::ErrnoText(errno);
  } else if (S_ISDIR(st.st_mode)) {
    failure_ = posix::ErrnoText(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    failure_ = "not a regular file";
  } else if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    // A writer holding the file alone (Windows' sharing, as advisory locks) is not waited for.
    failure_ = errno == EWOULDBLOCK ? "in use by another program" : posix::ErrnoText(errno);
  } else {
    failure_.clear();
    handle_ = fd;
    return true;
  }
  ::close(fd);
  return false;
}

int64_t FileHandle::Read(void* destination, uint32_t count) {
  if (!IsOpen()) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t done = 0;
  // read may deliver less than asked, so it is repeated until count is reached or the file ends; a
  // result below count therefore means end of file. An error returns -1 even when earlier rounds
  // delivered bytes.
  while (done < count) {
    ssize_t n = ::read(static_cast<int>(handle_), out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure_ = posix::ErrnoText(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

int64_t FileHandle::Seek(int64_t offset, int whence) {
  if (!IsOpen()) return -1;
  const off_t at = ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), whence);
  if (at < 0) failure_ = posix::ErrnoText(errno);
  return at;
}

int64_t FileHandle::Size() const {
  struct stat st;
  if (!IsOpen() || ::fstat(static_cast<int>(handle_), &st) != 0) return -1;
  return st.st_size;
}

uint32_t FileHandle::PermissionBits() const {
  struct stat st;
  if (!IsOpen() || ::fstat(static_cast<int>(handle_), &st) != 0) return kNewFileMode;
  return st.st_mode & 0777;
}

void FileHandle::Close() {
  if (IsOpen()) ::close(static_cast<int>(handle_));  // closing also drops the advisory lock
  handle_ = kClosed;
}
