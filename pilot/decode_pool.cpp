#include "pilot/decode_pool.h"

#include <algorithm>

DecodePool::DecodePool(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

DecodePool::~DecodePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

DecodePool& DecodePool::Shared() {
  // Never destroyed: joining at exit would hang a forked child, which has no workers.
  static DecodePool* pool = new DecodePool(std::max(1u, std::thread::hardware_concurrency()));
  return *pool;
}

void DecodePool::Post(std::function<void()> job) {
  if (threads_.empty()) {
    job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  queued_.notify_one();
}

void DecodePool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      // Stopping still lets the queue run dry, so no future is left without its result.
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job();
  }
}
