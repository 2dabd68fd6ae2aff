// Keeps the recovery copy of the pilot being edited (pilot/recovery_store.h) on a worker
// thread: the window hands over each new state and goes on at once; the worker writes the
// latest one a short delay after the first change it has not written yet, so a burst of
// edits makes one write, and never more than one pilot is on disk for this editor. A write
// that fails (a full disk) is tried again until one succeeds, and its reason is kept for the
// window's thread to tell once; the worker never shows anything itself.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pilot/pilot_snapshot.h"
#include "pilot/recovery_store.h"

class RecoveryWriter {
 public:
  // How long after a change its copy is written at the latest, apart from the write itself.
  static constexpr std::chrono::milliseconds kDelay{2'000};

  explicit RecoveryWriter(std::unique_ptr<RecoveryFolder> folder);
  // Stops the worker after what it is writing; the folder stays as it is.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  void SetDelay(std::chrono::milliseconds delay);
  // The pilot to keep, as the version-th state of the editor (a version already kept or
  // being kept changes nothing); origin: the folder it came from; editedAt: the time of its
  // last edit (seconds since 1970), 0 for now.
  void Keep(uint64_t version, const PilotSnapshot& pilot, const std::string& origin,
            int64_t editedAt = 0);
  // No copy is wanted any more (the pilot was saved, or its changes discarded).
  void Drop();
  // Returns once what was asked is on disk, or its write failed; a write still waiting for
  // its delay, or for another try after a failure, is made now.
  void Flush();
  // At a clean end: the copy and the folder are removed, and the worker stops.
  void Close();

  const std::string& FolderPath() const { return path_; }
  // The file operations the writes go through from now on (tests put failing ones here).
  void WriteThrough(FolderOps& ops);
  // Copies written so far (tests, benchmarks).
  uint64_t Writes() const;
  // Why the copy could not be written ("pic\a.png: No space left on device"), once for each
  // run of failed writes: nothing until a write fails again after one succeeded.
  std::optional<std::string> TakeFailure();

 private:
  void Run();
  // Ends the worker after what it is writing.
  void Stop();

  mutable std::mutex mutex_;
  // A flag, never a wait on a stop token (see pilot/decode_pool.h: on Windows such a wait can
  // leave the worker waiting forever, and the editor's end with it).
  std::condition_variable changed_;
  bool stopping_ = false;
  std::unique_ptr<RecoveryFolder> folder_;
  const std::string path_;
  std::chrono::milliseconds delay_ = kDelay;
  struct Wanted {
    PilotSnapshot pilot;
    RecoveryInfo info;
  };
  std::optional<Wanted> pending_;
  std::chrono::steady_clock::time_point due_;
  std::optional<Wanted> failed_;  // a write that failed, tried again at retryAt_
  std::chrono::steady_clock::time_point retryAt_;
  bool failing_ = false;                // the last write failed
  std::optional<std::string> failure_;  // not yet taken
  uint64_t version_ = 0;                // the state last handed over; 0: none
  bool removeWanted_ = false;
  bool onDisk_ = false;  // a copy is in the folder (or being written)
  bool busy_ = false;
  uint64_t writes_ = 0;
  std::thread worker_;  // last: it starts once everything above is made
};
