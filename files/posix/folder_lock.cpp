#include "files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "files/posix/native.h"

FolderLock::Result FolderLock::Acquire(const FolderHandle& folder, std::chrono::milliseconds wait,
                                       const std::function<void()>& whileWaiting,
                                       std::string* reason) {
  Release();
  // A descriptor of our own on the same open folder, so the lock outlives no handle of the
  // caller's and is dropped by Release alone.
  int fd = ::fcntl(static_cast<int>(folder.Native()), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    if (reason) *reason = posix::ErrnoText(errno);
    return Result::Failed;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
      // The file system cannot lock a folder: saves there are not kept apart, as before locks.
      break;
    }
    if (error != EWOULDBLOCK) {
      ::close(fd);
      if (reason) *reason = posix::ErrnoText(error);
      return Result::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return Result::Busy;
    }
    if (whileWaiting) whileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  native_ = fd;
  return Result::Held;
}

void FolderLock::Release() {
  if (native_ < 0) return;
  ::flock(static_cast<int>(native_), LOCK_UN);
  ::close(static_cast<int>(native_));
  native_ = -1;
}
