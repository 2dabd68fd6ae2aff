/*
 * Writes and removes one recovery copy on a worker thread, so that Keep and Drop return without
 * waiting for the disk. They leave what is wanted in pending_ and removeWanted_ under mutex_ and
 * wake Run, which does the folder's work with the lock released. Flush waits on changed_, which
 * Run signals after each piece of work.
 */
#include "editor/recovery_writer.h"

#include <ctime>

// A copy already in the folder, as after a restore, counts as onDisk_, so a first Drop still
// removes it.
RecoveryWriter::RecoveryWriter(std::unique_ptr<RecoveryFolder> folder)
    : folder_(std::move(folder)),
      path_(folder_->Path()),
      onDisk_(folder_->Info().has_value()),
      worker_([this](std::stop_token stop) { Run(stop); }) {}

RecoveryWriter::~RecoveryWriter() {
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

void RecoveryWriter::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

void RecoveryWriter::Keep(uint64_t version, const PilotSnapshot& pilot, const std::string& origin) {
  {
    std::lock_guard lock(mutex_);
    if (version == version_ && (pending_ || onDisk_)) return;
    version_ = version;
    // The first change not yet written sets the time; later ones only replace what is written.
    if (!pending_) due_ = std::chrono::steady_clock::now() + delay_;
    // With changes at 0, 0.5 and 1.9 s and a delay of 2 s, one write at 2 s holds the last state.
    pending_ = Wanted{pilot, {origin, static_cast<int64_t>(std::time(nullptr))}};
    removeWanted_ = false;
  }
  changed_.notify_all();
}

void RecoveryWriter::Drop() {
  {
    std::lock_guard lock(mutex_);
    // Forgetting the version lets Keep take the same state again while the removal is still under
    // way.
    version_ = 0;
    const bool nothingToDo = !pending_ && !onDisk_ && !busy_;
    pending_.reset();
    if (nothingToDo) return;
    removeWanted_ = true;
  }
  changed_.notify_all();
}

void RecoveryWriter::Flush() {
  std::unique_lock lock(mutex_);
  due_ = std::chrono::steady_clock::now();
  changed_.notify_all();
  changed_.wait(lock, [this] { return !pending_ && !removeWanted_ && !busy_; });
}

void RecoveryWriter::Close() {
  Drop();
  // The removal has to finish before the stop request, which makes Run return even with work still
  // waiting.
  Flush();
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
  folder_->RemoveFolder();
}

uint64_t RecoveryWriter::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void RecoveryWriter::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, stop, [this] { return removeWanted_ || pending_; });
    if (stop.stop_requested()) return;
    if (removeWanted_) {
      removeWanted_ = false;
      busy_ = true;
      lock.unlock();
      folder_->RemoveCopy();
      lock.lock();
      busy_ = false;
      onDisk_ = false;
      changed_.notify_all();
      continue;
    }
    // Waits out the delay unless something else comes first.
    if (std::chrono::steady_clock::now() < due_) {
      changed_.wait_until(lock, stop, due_, [this] {
        return removeWanted_ || !pending_ || std::chrono::steady_clock::now() >= due_;
      });
      continue;
    }
    Wanted wanted = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    onDisk_ = true;
    lock.unlock();
    // A failed write leaves the earlier copy whole; the next change tries again.
    folder_->Write(wanted.pilot, wanted.info);
    lock.lock();
    busy_ = false;
    ++writes_;
    changed_.notify_all();
  }
}
