// Noticing that the open pilot's files changed on disk (an artist exports a picture again):
// the stamps of the files a pilot folder's open reads, taken when the pilot was opened or
// saved, compared again at most once a second from the window's frames. Polling by name
// rather than a watch of the system (inotify through Qt): a program that saves by writing a
// new file and renaming it over the old one leaves an inotify watch on the old file, while a
// look by name sees the new one; it runs only in frames, so never inside a modal dialog; and
// the stat of about a hundred files takes a few microseconds each.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "files/file_stamp.h"

class DiskWatch {
 public:
  static constexpr std::chrono::milliseconds kInterval{1'000};

  // Watches script and files (code page 932 paths), taking their stamps now.
  void Watch(const std::string& script, const std::vector<std::string>& files);
  void Clear();
  // Takes the stamps of the watched files now, as if the watch began now.
  void TakeStampsAgain();
  // The script of the watched pilot; empty when nothing is watched.
  const std::string& Script() const { return script_; }
  // Whether a look is due (at most one per interval); takes the time of this look.
  bool Due();
  // The files whose stamps changed since the watch began or since the look that last found
  // them changed, so that each change is reported once.
  std::vector<std::string> Changes();

 private:
  std::string script_;
  std::vector<std::pair<std::string, FileStamp>> files_;
  std::chrono::steady_clock::time_point lastLook_{};
};
