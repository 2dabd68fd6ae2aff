/*
 * Writes a file so that its target name changes only once the new contents are complete. Begin
 * opens a temporary file beside the target, Write fills it, and Commit flushes it and renames it
 * over the target. Discard closes and unlinks an output that was not committed. The three share
 * native_, target_ and temporary_; a non-empty temporary_ marks an output still to be committed or
 * dropped. RemoveLeftOutputs clears temporaries whose process no longer runs.
 */
#include "files/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/posix/native.h"

namespace {

// The default argument reads errno at each call, so call this before anything else can change
// errno.
bool Failed(std::string* reason, int error = errno) {
  if (reason) *reason = posix::ErrnoText(error);
  return false;
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether process runs as this user: a process of another user's (EPERM) made no file of this
// user's.
bool RunsAsThisUser(unsigned long process) {
  // kill takes 0 and negative numbers as process groups; a larger value could turn negative in
  // pid_t.
  if (process == 0 || process > 0x7FFFFFFF) return false;
  return ::kill(static_cast<pid_t>(process), 0) == 0;
}

}  // namespace

void RemoveLeftOutputs(const std::string& nativeTarget) {
  const int folder = ::open(FolderOf(nativeTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  // On success the listing owns the descriptor and closedir closes it; only a failure leaves it to
  // be closed here.
  DIR* listing = ::fdopendir(folder);
  if (!listing) {
    ::close(folder);
    return;
  }
  const unsigned long self = static_cast<unsigned long>(::getpid());
  while (const dirent* entry = ::readdir(listing)) {
    const auto process = TemporaryOutputProcess(nativeTarget, entry->d_name);
    // This process's own temporaries stay: another output may still be writing one.
    if (!process || *process == self || RunsAsThisUser(*process)) continue;
    struct stat st;
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(listing);
}

bool OutputFile::Begin(const std::string& nativeTarget, std::string* reason) {
  Discard();
  struct stat st;
  // lstat sees a link itself, so a link as target is refused rather than replaced by the rename.
  if (::lstat(nativeTarget.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      if (reason) *reason = "not a regular file";
      return false;
    }
  } else if (errno != ENOENT) {
    return Failed(reason);
  }
  RemoveLeftOutputs(nativeTarget);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryOutputName(nativeTarget, ::getpid(), attempt);
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      target_ = nativeTarget;
      temporary_ = std::move(candidate);
      native_ = fd;
      return true;
    }
    // Only a taken name is worth another attempt; other errors would meet the next name too.
    if (errno != EEXIST) return Failed(reason);
  }
  return Failed(reason, EEXIST);
}

bool OutputFile::Write(const void* data, size_t size, std::string* reason) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(native_), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so it is reported as a full disk.
    if (written <= 0) return Failed(reason, written < 0 ? errno : ENOSPC);
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputFile::Commit(std::string* reason) {
  if (temporary_.empty()) return Failed(reason, EBADF);
  // The writer that opened it by name may have replaced what the descriptor sees: flush by
  // name.
  const int fd = ::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  bool flushed = fd >= 0 && ::fsync(fd) == 0;
  // Saved now, since the close below may overwrite errno.
  int error = errno;
  if (fd >= 0) ::close(fd);
  // close reports late write errors of some file systems (NFS) too.
  if (::close(static_cast<int>(native_)) != 0 && flushed) {
    flushed = false;
    error = errno;
  }
  // Cleared before Discard can run, which would otherwise close the same descriptor number twice.
  native_ = -1;
  if (!flushed || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    if (flushed) error = errno;
    Discard();
    return Failed(reason, error);
  }
  // The temporary name is gone after the rename; a second Commit now fails with EBADF.
  temporary_.clear();
  // The new name itself is on disk once its folder is.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void OutputFile::Discard() {
  if (native_ >= 0) ::close(static_cast<int>(native_));
  native_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}
