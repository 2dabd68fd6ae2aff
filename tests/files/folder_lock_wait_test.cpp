// The save lock's wait, the same on both systems: how long, what runs meanwhile, what ends it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include "files/folder_lock.h"

namespace {

class FolderLockWait : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("folder_lock_wait_" + std::to_string(std::random_device()()));
    std::filesystem::create_directory(dir_);
    ASSERT_TRUE(FolderOps::Native().OpenFolder(dir_.string(), folder_, nullptr));
    ASSERT_TRUE(FolderOps::Native().OpenFolder(dir_.string(), other_, nullptr));
  }
  void TearDown() override {
    if (holder_.joinable()) {
      letGo_.set_value();
      holder_.join();
    }
    folder_ = FolderHandle();
    other_ = FolderHandle();
    std::filesystem::remove_all(dir_);
  }

  // Another holder of the folder's lock, on a thread of its own (a mutex belongs to the thread
  // that took it), until LetGo.
  void HoldElsewhere() {
    std::promise<void> held;
    holder_ = std::thread([this, &held, letGo = letGo_.get_future()]() mutable {
      FolderLock lock;
      EXPECT_EQ(lock.Acquire(other_, std::chrono::milliseconds(0)), FolderLock::Result::Held);
      held.set_value();
      letGo.wait();
    });
    held.get_future().wait();
  }
  void LetGo() {
    letGo_.set_value();
    holder_.join();
  }

  std::filesystem::path dir_;
  FolderHandle folder_, other_;
  std::thread holder_;
  std::promise<void> letGo_;
};

TEST_F(FolderLockWait, AFreeLockIsTakenAtOnceWithoutWaiting) {
  FolderLock lock;
  int waits = 0;
  EXPECT_EQ(lock.Acquire(folder_, std::chrono::milliseconds(0), [&] { ++waits; }),
            FolderLock::Result::Held);
  EXPECT_EQ(waits, 0);
}

TEST_F(FolderLockWait, AHeldLockIsWaitedForTheWholeWaitWhileTheWindowPaints) {
  HoldElsewhere();
  FolderLock lock;
  int waits = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(lock.Acquire(folder_, std::chrono::milliseconds(200), [&] { ++waits; }),
            FolderLock::Result::Busy);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(5));  // it gives up when the wait runs out
  EXPECT_GE(waits, 3);
  // No wait at all: one look, and no painting.
  waits = 0;
  EXPECT_EQ(lock.Acquire(folder_, std::chrono::milliseconds(0), [&] { ++waits; }),
            FolderLock::Result::Busy);
  EXPECT_EQ(waits, 0);
}

TEST_F(FolderLockWait, TheWaitEndsWhenTheOtherHolderLetsGo) {
  HoldElsewhere();
  FolderLock lock;
  int waits = 0;
  EXPECT_EQ(lock.Acquire(folder_, std::chrono::seconds(20),
                         [&] {
                           if (++waits == 3) LetGo();
                         }),
            FolderLock::Result::Held);
  EXPECT_GE(waits, 3);
  // Released, it is free for the other again; a lock given up while busy was never held.
  lock.Release();
  std::thread([this] {
    FolderLock again;
    EXPECT_EQ(again.Acquire(other_, std::chrono::milliseconds(0)), FolderLock::Result::Held);
  }).join();
}

}  // namespace
