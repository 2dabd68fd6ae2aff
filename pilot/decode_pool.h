// Worker threads that read and decode slot files while the main thread goes on.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

class DecodePool {
 public:
  // workers 0 runs every task inside Submit, in the caller's thread: the serial order.
  explicit DecodePool(unsigned workers);
  // Runs what is queued, then joins the workers.
  ~DecodePool();
  DecodePool(const DecodePool&) = delete;
  DecodePool& operator=(const DecodePool&) = delete;

  // One worker per core, for the life of the process (created at first use).
  static DecodePool& Shared();

  unsigned Workers() const { return unsigned(threads_.size()); }

  // Queues task; tasks start in the order given. The future holds its result.
  template <typename Task>
  std::future<std::invoke_result_t<Task>> Submit(Task task) {
    using Result = std::invoke_result_t<Task>;
    auto job = std::make_shared<std::packaged_task<Result()>>(std::move(task));
    std::future<Result> result = job->get_future();
    Post([job] { (*job)(); });
    return result;
  }

 private:
  void Post(std::function<void()> job);
  void Work();

  std::mutex mutex_;
  // A plain flag and condition variable, not a stop token: on Windows (winpthreads), waking
  // condition_variable_any's wait by a stop request now and then left a worker waiting for
  // its inner mutex, and the pool's destruction waiting for that worker.
  std::condition_variable queued_;
  bool stopping_ = false;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
};
