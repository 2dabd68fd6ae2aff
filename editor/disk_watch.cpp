/*
 * Keeps a stamp beside each watched path; Due paces the looks, and Changes compares fresh stamps
 * with the kept ones and adopts those that differ.
 */
#include "editor/disk_watch.h"

void DiskWatch::Watch(const std::string& script, const std::vector<std::string>& files) {
  script_ = script;
  files_.clear();
  // The script is an entry too, so an empty list means nothing is watched.
  files_.emplace_back(script, StampAtPath(script));
  for (const std::string& file : files) files_.emplace_back(file, StampAtPath(file));
  lastLook_ = std::chrono::steady_clock::now();
}

void DiskWatch::Clear() {
  script_.clear();
  files_.clear();
}

void DiskWatch::TakeStampsAgain() {
  for (auto& [path, stamp] : files_) stamp = StampAtPath(path);
}

bool DiskWatch::Due() {
  if (files_.empty()) return false;
  const auto now = std::chrono::steady_clock::now();
  // At 999 ms this returns without touching lastLook_, so frequent calls cannot postpone the look.
  if (now - lastLook_ < kInterval) return false;
  lastLook_ = now;
  return true;
}

std::vector<std::string> DiskWatch::Changes() {
  std::vector<std::string> changed;
  for (auto& [path, stamp] : files_) {
    FileStamp now = StampAtPath(path);
    if (now == stamp) continue;
    stamp = now;
    changed.push_back(path);
  }
  return changed;
}
