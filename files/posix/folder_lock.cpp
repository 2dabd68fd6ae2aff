#include "files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "files/posix/native.h"

bool FolderLock::OpenNative(const FolderHandle& folder, intptr_t* native, std::string* reason) {
  // A descriptor of our own on the same open folder, so the lock outlives no handle of the
  // caller's and is dropped by Release alone.
  const int fd = ::fcntl(static_cast<int>(folder.Native()), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    if (reason) *reason = posix::ErrnoText(errno);
    return false;
  }
  *native = fd;
  return true;
}

FolderLock::Attempt FolderLock::TryNative(intptr_t native, std::string* reason) {
  for (;;) {
    if (::flock(static_cast<int>(native), LOCK_EX | LOCK_NB) == 0) return Attempt::Taken;
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL) {
      // The file system cannot lock a folder: saves there are not kept apart, as before locks.
      return Attempt::Taken;
    }
    if (error == EWOULDBLOCK) return Attempt::Busy;
    if (reason) *reason = posix::ErrnoText(error);
    return Attempt::Failed;
  }
}

void FolderLock::CloseNative(intptr_t native, bool taken) {
  if (taken) ::flock(static_cast<int>(native), LOCK_UN);
  ::close(static_cast<int>(native));
}
