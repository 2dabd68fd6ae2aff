/*
 * Carries out the folder operations with POSIX calls. An entry name first passes NativeName, which
 * converts it and refuses anything but a single name, and then goes to a call relative to the open
 * folder's descriptor. Failed turns errno or a fixed text into the caller's reason and returns
 * false, so a failing operation can end in it. Whole paths are taken by KindAtPath and OpenFolder
 * alone, which follow links. Native and OwnerOnly hand out two shared objects of one class that
 * differ in the modes OpenSubfolder and WriteNewFile apply.
 */
#include "files/folder_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "files/posix/native.h"
#include "platform/cp932.h"

namespace {

// Keeps the reason of a failure that set errno; false for convenience.
bool Failed(std::string* reason, int error = errno) {
  // The default argument reads errno at the call, so no other system call may come between the
  // failure and Failed.
  if (reason) *reason = posix::ErrnoText(error);
  return false;
}

bool Failed(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return false;
}

// One entry name in the native form: never a path of several parts, "." or "..".
std::optional<std::string> NativeName(const std::string& name, std::string* reason) {
  auto native = cp932::ToNativePath(name);
  if (!native) {
    Failed(reason, posix::kNotCp932);
    return std::nullopt;
  }
  // Tested after the conversion, on the text the system calls will get: a slash there, or "..",
  // would lead out of the open folder.
  if (native->empty() || *native == "." || *native == ".." ||
      native->find('/') != std::string::npos) {
    Failed(reason, "not one name inside the folder");
    return std::nullopt;
  }
  return native;
}

int Fd(const FolderHandle& folder) { return static_cast<int>(folder.Native()); }

constexpr const char* kLink = "a symbolic link";

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* in = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped; one
    // interrupted by a signal is simply repeated.
    ssize_t n = ::write(fd, in, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write that takes nothing sets no errno. EIO gives the caller a reason, and returning keeps
    // the loop from spinning.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    in += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

EntryKind KindAtPath(const std::string& path) {
  auto native = cp932::ToNativePath(path);
  struct stat st;
  // stat follows links, so the answer is never Link, and a link that leads nowhere counts as
  // Missing.
  if (!native || native->empty() || ::stat(native->c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  return EntryKind::Other;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  // Without this test, moving a handle onto itself would close the folder and lose it.
  if (this != &other) {
    Close();
    native_ = other.native_;
    other.native_ = kClosed;
  }
  return *this;
}

void FolderHandle::Close() {
  if (native_ != kClosed) ::close(static_cast<int>(native_));
  // Marks the handle closed, so the destructor or a second Close does not close a descriptor
  // number that may by then belong to another file.
  native_ = kClosed;
}

FolderOps& FolderOps::Native() {
  static FolderOps native;
  return native;
}

FolderOps& FolderOps::OwnerOnly() {
  // The modes are set inside the initialiser, which runs once, so no caller can get the object
  // while it still has the open ones.
  static FolderOps ownerOnly = [] {
    FolderOps ops;
    ops.MakeOwnerOnly();
    return ops;
  }();
  return ownerOnly;
}

bool FolderOps::OpenFolder(const std::string& path, FolderHandle& folder, std::string* reason) {
  auto native = cp932::ToNativePath(path);
  if (!native) return Failed(reason, posix::kNotCp932);
  // An empty path means the current folder. O_DIRECTORY makes the open fail on anything but a
  // folder.
  int fd = ::open(native->empty() ? "." : native->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(reason);
  folder.Adopt(fd);
  return true;
}

bool FolderOps::OpenSubfolder(const FolderHandle& parent, const std::string& name, bool create,
                              FolderHandle& folder, bool* made, std::string* reason) {
  if (made) *made = false;
  auto native = NativeName(name, reason);
  if (!native) return false;
  if (create) {
    // Making the folder without looking first leaves no gap between a test and the making. EEXIST
    // may also mean a file or a link, which the open below refuses.
    if (::mkdirat(Fd(parent), native->c_str(), madeFolderMode_) == 0) {
      if (made) *made = true;
    } else if (errno != EEXIST) {
      return Failed(reason);
    }
  }
  // O_NOFOLLOW refuses a link as the last part; the folder is reached only from parent.
  int fd = ::openat(Fd(parent), native->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // KindOf makes a system call of its own that can overwrite errno, so the open's error is kept
    // first.
    const int error = errno;
    if (KindOf(parent, name) == EntryKind::Link) return Failed(reason, kLink);
    return Failed(reason, error);
  }
  // Held in a local handle until the link test has passed: a refusal closes it and leaves the
  // caller's folder as it was.
  FolderHandle opened;
  opened.Adopt(fd);
  if (ReachedThroughLink(parent, name, opened)) return Failed(reason, kLink);
  folder = std::move(opened);
  return true;
}

bool FolderOps::ReachedThroughLink(const FolderHandle& parent, const std::string& name,
                                   const FolderHandle& opened) {
  auto native = NativeName(name, nullptr);
  struct stat there, held;
  // When either side cannot be examined the answer is true, so OpenSubfolder refuses the folder
  // rather than trusting it.
  if (!native || ::fstatat(Fd(parent), native->c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstat(Fd(opened), &held) != 0)
    return true;
  // A link put in its place since the open is no longer the folder.
  return S_ISLNK(there.st_mode) || there.st_dev != held.st_dev || there.st_ino != held.st_ino;
}

EntryKind FolderOps::KindOf(const FolderHandle& folder, const std::string& name) {
  auto native = NativeName(name, nullptr);
  struct stat st;
  if (!native || ::fstatat(Fd(folder), native->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryKind::Missing;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  return EntryKind::Other;
}

bool FolderOps::WriteNewFile(const FolderHandle& folder, const std::string& name, const void* data,
                             size_t size, uint32_t mode, std::string* reason) {
  auto native = NativeName(name, reason);
  if (!native) return false;
  // O_EXCL fails on any existing name, a link included. A request for 0644 becomes 0600 under
  // OwnerOnly's mask, before the umask takes its part.
  int fd =
      ::openat(Fd(folder), native->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               mode & fileModeMask_ & 0777);
  // Returns without the unlinkat below, as the name may belong to a file this call did not make.
  if (fd < 0) return Failed(reason);
  bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  // Taken before close can change errno; it is used only when the write or flush failed, or is set
  // anew when close fails.
  int error = errno;
  // close reports late write errors of some file systems (NFS) too.
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return true;
  ::unlinkat(Fd(folder), native->c_str(), 0);
  return Failed(reason, error);
}

bool FolderOps::Rename(const FolderHandle& folder, const std::string& from, const std::string& to,
                       std::string* reason) {
  auto nativeFrom = NativeName(from, reason);
  auto nativeTo = NativeName(to, reason);
  if (!nativeFrom || !nativeTo) return false;
  return ::renameat(Fd(folder), nativeFrom->c_str(), Fd(folder), nativeTo->c_str()) == 0 ||
         Failed(reason);
}

bool FolderOps::RemoveFile(const FolderHandle& folder, const std::string& name,
                           std::string* reason) {
  auto native = NativeName(name, reason);
  if (!native) return false;
  return ::unlinkat(Fd(folder), native->c_str(), 0) == 0 || errno == ENOENT || Failed(reason);
}

void FolderOps::RemoveFolderIfEmpty(const FolderHandle& parent, const std::string& name) {
  // The system itself refuses to remove a folder that holds entries, so no listing is needed that
  // could be out of date by then.
  if (auto native = NativeName(name, nullptr))
    ::unlinkat(Fd(parent), native->c_str(), AT_REMOVEDIR);
}

bool FolderOps::SyncFolder(const FolderHandle& folder, std::string* reason) {
  if (::fsync(Fd(folder)) == 0) return true;
  // Some file systems cannot flush a folder at all; that is no failure of the save.
  return errno == EINVAL || errno == EROFS || Failed(reason);
}

std::vector<std::string> FolderOps::ListFolder(const FolderHandle& folder) {
  std::vector<std::string> names;
  // The listing gets a descriptor of its own: its position must not be shared.
  int fd = ::openat(Fd(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  // On success the listing owns fd and closedir closes it; only after a failure must it be closed
  // here.
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string native = entry->d_name;
    if (native == "." || native == "..") continue;
    // Names that are no code page 932 text are none of ours.
    if (auto name = cp932::FromNativePath(native)) names.push_back(*name);
  }
  ::closedir(listing);
  return names;
}

bool FolderOps::SameFile(const FolderHandle& folder, const std::string& a, const std::string& b) {
  auto nativeA = NativeName(a, nullptr);
  auto nativeB = NativeName(b, nullptr);
  struct stat sa, sb;
  // Compares device and inode, so two hard links to one file count as the same too. A missing name
  // gives false.
  return nativeA && nativeB &&
         ::fstatat(Fd(folder), nativeA->c_str(), &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(Fd(folder), nativeB->c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FolderOps::ReadSmallFile(const FolderHandle& folder, const std::string& name, size_t limit,
                              std::string& bytes) {
  auto native = NativeName(name, nullptr);
  if (!native) return false;
  // O_NONBLOCK keeps the open from waiting on a FIFO, which the regular file test then refuses.
  int fd = ::openat(Fd(folder), native->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= limit;
  // The size has passed the limit by now, so at most limit bytes are allocated.
  if (ok) {
    bytes.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (ok && done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the file became shorter since fstat: the read fails, and bytes is left partly
      // filled.
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

bool FolderOps::RestrictToOwner(const FolderHandle& folder, std::string* reason) {
  struct stat st;
  if (::fstat(Fd(folder), &st) != 0) return Failed(reason);
  if ((st.st_mode & 077) == 0) return true;
  // Keeps just the owner's bits: 0755 becomes 0700, and 0500 stays without write access.
  return ::fchmod(Fd(folder), st.st_mode & 0700) == 0 || Failed(reason);
}
std::string FolderOps::Identity(const FolderHandle& folder) {
  struct stat st;
  if (!folder.IsOpen() || ::fstat(Fd(folder), &st) != 0) return {};
  return std::to_string(static_cast<uint64_t>(st.st_dev)) + ":" +
         std::to_string(static_cast<uint64_t>(st.st_ino));
}

bool FolderOps::CanReplace(const FolderHandle& folder, const std::string& name,
                           std::string* reason) {
  // A link or anything but a file is replaced or removed as itself; nothing holds it.
  if (KindOf(folder, name) != EntryKind::File) return true;
#ifdef __linux__
  auto native = NativeName(name, reason);
  if (!native) return false;
  int fd = ::openat(Fd(folder), native->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // A file that is gone holds nothing up, and one that cannot be read may still be replaced, since
  // a rename needs rights on the folder, not on the file.
  if (fd < 0) return errno == ENOENT || errno == EACCES || Failed(reason);
  int flags = 0;
  // A file system without these flags has no such files.
  const bool fixed =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  // EPERM is what a rename over an immutable or append-only file would report.
  if (fixed) return Failed(reason, EPERM);
#else
  (void)reason;
#endif
  return true;
}

void FolderOps::PauseBeforeRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
