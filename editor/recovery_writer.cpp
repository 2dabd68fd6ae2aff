#include "editor/recovery_writer.h"

#include <algorithm>
#include <ctime>

namespace {

// A failed write is tried again after the delay, never sooner than this.
constexpr std::chrono::milliseconds kRetryFloor{100};

std::string FailureOf(const SaveResult& result) {
  if (result.unwritten.empty()) return {};
  std::string text = result.unwritten.front();
  if (!result.reasons.empty() && !result.reasons.front().empty())
    text += ": " + result.reasons.front();
  return text;
}

}  // namespace

RecoveryWriter::RecoveryWriter(std::unique_ptr<RecoveryFolder> folder)
    : folder_(std::move(folder)),
      path_(folder_->Path()),
      onDisk_(folder_->Info().has_value()),
      worker_([this] { Run(); }) {}

RecoveryWriter::~RecoveryWriter() { Stop(); }

void RecoveryWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RecoveryWriter::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

void RecoveryWriter::Keep(uint64_t version, const PilotSnapshot& pilot, const std::string& origin,
                          int64_t editedAt) {
  {
    std::lock_guard lock(mutex_);
    if (version == version_ && (pending_ || failed_ || onDisk_)) return;
    version_ = version;
    // The first change not yet written sets the time; later ones only replace what is written.
    if (!pending_) due_ = std::chrono::steady_clock::now() + delay_;
    RecoveryInfo info;
    info.origin = origin;
    info.writtenAt = editedAt != 0 ? editedAt : static_cast<int64_t>(std::time(nullptr));
    pending_ = Wanted{pilot, info};
    failed_.reset();  // the newer state is what is tried now
    removeWanted_ = false;
  }
  changed_.notify_all();
}

void RecoveryWriter::Drop() {
  {
    std::lock_guard lock(mutex_);
    version_ = 0;
    const bool nothingToDo = !pending_ && !onDisk_ && !busy_;
    pending_.reset();
    failed_.reset();
    if (nothingToDo) return;
    removeWanted_ = true;
  }
  changed_.notify_all();
}

void RecoveryWriter::Flush() {
  std::unique_lock lock(mutex_);
  if (failed_ && !pending_) {
    pending_ = std::move(failed_);
    failed_.reset();
  }
  due_ = std::chrono::steady_clock::now();
  changed_.notify_all();
  changed_.wait(lock, [this] { return !pending_ && !removeWanted_ && !busy_; });
}

void RecoveryWriter::Close() {
  Drop();
  Flush();
  Stop();
  folder_->RemoveFolder();
}

void RecoveryWriter::WriteThrough(FolderOps& ops) {
  std::unique_lock lock(mutex_);
  // Never under a write that runs.
  changed_.wait(lock, [this] { return !busy_; });
  folder_->WriteThrough(ops);
}

uint64_t RecoveryWriter::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::optional<std::string> RecoveryWriter::TakeFailure() {
  std::lock_guard lock(mutex_);
  std::optional<std::string> failure = std::move(failure_);
  failure_.reset();
  return failure;
}

void RecoveryWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || removeWanted_ || pending_ || failed_; });
    if (stopping_) return;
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
    if (!pending_) {
      // Only a failed write is left: it is tried again in a while, or sooner by what comes.
      if (std::chrono::steady_clock::now() < retryAt_) {
        changed_.wait_until(lock, retryAt_,
                            [this] { return stopping_ || removeWanted_ || pending_; });
        continue;
      }
      pending_ = std::move(failed_);
      failed_.reset();
      due_ = retryAt_;
    }
    // Waits out the delay unless something else comes first.
    if (std::chrono::steady_clock::now() < due_) {
      changed_.wait_until(lock, due_, [this] {
        return stopping_ || removeWanted_ || !pending_ || std::chrono::steady_clock::now() >= due_;
      });
      continue;
    }
    Wanted wanted = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    onDisk_ = true;
    lock.unlock();
    // A failed write leaves the earlier copy whole.
    const SaveResult result = folder_->Write(wanted.pilot, wanted.info);
    lock.lock();
    busy_ = false;
    if (result.Succeeded()) {
      ++writes_;
      failing_ = false;
    } else {
      if (!failing_) failure_ = FailureOf(result);
      failing_ = true;
      // Tried again unless a newer state came meanwhile, or no copy is wanted any more.
      if (!pending_ && !removeWanted_ && version_ != 0) {
        failed_ = std::move(wanted);
        retryAt_ = std::chrono::steady_clock::now() + std::max(delay_, kRetryFloor);
      }
    }
    changed_.notify_all();
  }
}
