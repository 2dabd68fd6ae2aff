/*
 * Carries out file and folder operations with POSIX calls and std::filesystem: a path is first
 * turned into its native form, the operation gives up when there is none, and system errors become
 * a reason text. FolderOps offers these as virtual methods, some of them forwarding to the free
 * functions. ReplaceFile goes the other way round, through a FileSet that calls back into
 * FolderOps::Native(). FolderLock keeps its descriptor open from Acquire to destruction, since the
 * lock lasts only as long as that.
 */
#include "pilot/folder_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "pilot/file_set.h"
#include "platform/cp932.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> NativePath(const std::string& path, std::string* reason) {
  auto native = cp932::ToNativePath(path);
  if (!native && reason) *reason = "the name is not code page 932 text";
  return native;
}

// Keeps the reason of a failure that set errno; false for convenience.
bool Failed(std::string* reason, int error = errno) {
  // The default errno is read at the call, so nothing that may change it can stand between the
  // failing system call and this one.
  if (reason) *reason = std::generic_category().message(error);
  return false;
}

bool Failed(std::string* reason, const std::error_code& error) {
  if (reason) *reason = error.message();
  return false;
}

// One write may take fewer bytes than asked: if 4 of 10 go out, the loop comes round with the
// remaining 6.
bool WriteAll(int fd, const void* data, size_t size) {
  const auto* in = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, in, size);
    // A signal came before any byte was written; the same piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      // A write of 0 bytes sets no errno and could repeat forever, so it ends here with an error
      // the caller can report.
      errno = EIO;
      return false;
    }
    in += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolderPath(const std::string& native, std::string* reason) {
  int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(reason);
  int result = ::fsync(fd);
  // Kept now, as close may overwrite errno.
  int error = errno;
  ::close(fd);
  // Some file systems cannot flush a folder at all; that is no failure of the save.
  if (result != 0 && error != EINVAL && error != EROFS) return Failed(reason, error);
  return true;
}

}  // namespace

bool MakeFolder(const std::string& path, std::string* reason) {
  auto native = NativePath(path, reason);
  if (!native) return false;
  std::error_code error;
  fs::create_directory(*native, error);
  std::error_code ignored;
  // What stands there afterwards decides, not the result of the creation, so a folder that already
  // existed passes.
  if (fs::is_directory(*native, ignored)) return true;
  // Something other than a folder can hold the name without an error being set; the reason must
  // still say so.
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  return Failed(reason, error);
}

bool EnterFolder(const std::string& path, std::string* reason) {
  auto native = NativePath(path, reason);
  if (!native) return false;
  std::error_code error;
  fs::current_path(*native, error);
  return !error || Failed(reason, error);
}

bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* reason) {
  FileSet files(FolderOps::Native());
  // The bytes are not copied, which is enough because Commit finishes before this function
  // returns.
  files.Write(path, path, data, size);
  std::vector<FileSet::Failure> failures = files.Commit();
  // A single file can fail both its rename and its folder's flush; the first reason is the one
  // passed on.
  if (!failures.empty() && reason) *reason = failures.front().reason;
  return failures.empty();
}

bool RemoveFile(const std::string& path, std::string* reason) {
  auto native = NativePath(path, reason);
  if (!native) return false;
  std::error_code error;
  fs::remove(*native, error);
  // fs::remove sets no error for a missing file, so that case is a success.
  return !error || Failed(reason, error);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder would give "\name", a path in the root, which is why Commit uses the bare name
  // then.
  return folder + "\\" + name;
}

uint32_t PermissionBits(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  struct stat st;
  if (!native || ::stat(native->c_str(), &st) != 0) return kNewFileMode;
  // Drops the file type and the set-id and sticky bits.
  return st.st_mode & 0777;
}

FolderOps& FolderOps::Native() {
  static FolderOps native;
  return native;
}

bool FolderOps::MakeFolder(const std::string& path, std::string* reason) {
  return ::MakeFolder(path, reason);
}

bool FolderOps::IsFolder(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  struct stat st;
  return native && ::stat(native->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderOps::WriteNewFile(const std::string& path, const void* data, size_t size, uint32_t mode,
                             std::string* reason) {
  auto native = NativePath(path, reason);
  if (!native) return false;
  // O_EXCL makes an existing file of that name an error instead of overwriting it.
  int fd = ::open(native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (fd < 0) return Failed(reason);
  // Flushed before any rename, or a crash could leave the final name on a file whose bytes never
  // reached the disk.
  bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  int error = errno;
  // close reports late write errors of some file systems (NFS) too.
  if (::close(fd) != 0 && written) {
    // Only a close that fails after a good write gets here, so an earlier error keeps its own
    // reason.
    written = false;
    error = errno;
  }
  if (written) return true;
  ::unlink(native->c_str());
  // Uses the saved error, because unlink may have changed errno.
  return Failed(reason, error);
}

bool FolderOps::Rename(const std::string& from, const std::string& to, std::string* reason) {
  auto nativeFrom = NativePath(from, reason);
  auto nativeTo = NativePath(to, reason);
  if (!nativeFrom || !nativeTo) return false;
  return ::rename(nativeFrom->c_str(), nativeTo->c_str()) == 0 || Failed(reason);
}

bool FolderOps::RemoveFile(const std::string& path, std::string* reason) {
  return ::RemoveFile(path, reason);
}

void FolderOps::RemoveFolderIfEmpty(const std::string& path) {
  // rmdir itself refuses a folder that holds something, so no separate check is needed.
  if (auto native = cp932::ToNativePath(path)) ::rmdir(native->c_str());
}

bool FolderOps::SyncFolder(const std::string& path, std::string* reason) {
  auto native = NativePath(path, reason);
  return native && SyncFolderPath(*native, reason);
}

std::vector<std::string> FolderOps::ListFolder(const std::string& path) {
  std::vector<std::string> names;
  auto native = cp932::ToNativePath(path);
  if (!native) return names;
  std::error_code error;
  // When the folder cannot be opened, error is set and the iterator starts at its end, so the list
  // stays empty.
  for (const auto& entry : fs::directory_iterator(*native, error)) {
    // Names that are no code page 932 text are none of ours.
    if (auto name = cp932::FromNativePath(entry.path().filename().string())) {
      names.push_back(*name);
    }
  }
  return names;
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // Unlinked while still held: a waiter that then gets this lock sees the file gone and
  // takes a fresh one, so two holders never meet.
  ::unlink(native_.c_str());
  ::close(fd_);
}

bool FolderLock::Acquire(const std::string& folder, std::string* reason) {
  auto nativeFolder = NativePath(folder, reason);
  if (!nativeFolder) return false;
  native_ = *nativeFolder + "/" + kFileName;
  for (;;) {
    // No O_EXCL here: waiters must open the same file to queue for its lock.
    int fd = ::open(native_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Failed(reason);
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      int error = errno;
      ::close(fd);
      return Failed(reason, error);
    }
    struct stat held, named;
    // The lock counts only if the name still leads to the locked file. If A releases while B
    // waits, B gets the lock of an unlinked file, while C may already hold a new one; device and
    // inode then differ, or stat fails, and B starts over.
    if (::fstat(fd, &held) == 0 && ::stat(native_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      // Set only on success, so the destructor never unlinks a lock file held by someone else.
      fd_ = fd;
      return true;
    }
    ::close(fd);  // the holder before us removed this file: take the one there now
  }
}
