#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "task/TaskTestSupport.h"

using namespace task;
using namespace tasktest;

namespace {

TEST(MainThreadQueue, SynchronizeOnTheMainThreadRunsAtOnce) {
  bool ran = false;
  Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(CheckSynchronize());
}

TEST(MainThreadQueue, WorkersBlockUntilTheMainThreadHasRunTheirCalls) {
  constexpr int kWorkers = 8, kCalls = 50;
  std::vector<std::thread::id> ranOn;
  std::atomic<int> returned{0};
  std::atomic<int> wakeUps{0};
  SetWakeUpHook([&] { ++wakeUps; });
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&] {
      for (int i = 0; i < kCalls; ++i) {
        bool done = false;
        Synchronize([&] {
          ranOn.push_back(std::this_thread::get_id());  // main thread only: no lock needed
          done = true;
        });
        EXPECT_TRUE(done);  // the call has run by the time Synchronize returns
        ++returned;
      }
    });
  }
  ASSERT_TRUE(Pump([&] { return returned == kWorkers * kCalls; }));
  for (auto& w : workers) w.join();
  SetWakeUpHook({});
  EXPECT_EQ(ranOn.size(), static_cast<size_t>(kWorkers * kCalls));
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  // At least one wake-up, and never more than one per call.
  EXPECT_GE(wakeUps, 1);
  EXPECT_LE(wakeUps, kWorkers * kCalls);
}

TEST(MainThreadQueue, ACallsExceptionReturnsToTheWorkerThatMadeIt) {
  std::atomic<bool> caught{false};
  std::thread worker([&] {
    try {
      Synchronize([] { throw std::runtime_error("from the main thread"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
  });
  ASSERT_TRUE(Pump([&] { return caught.load(); }));
  worker.join();
}

}  // namespace

namespace {

// A worker that posts goes on at once; what it posted and what it then
// synchronises run on the main thread in the order queued, so a task's end
// never overtakes its last posted change. A run bounded by a budget leaves
// the rest at the front of the queue, in order.
TEST(MainThreadQueue, PostedCallsKeepTheirPlaceAmongSynchronisedOnes) {
  constexpr int kPosts = 200;
  std::vector<int> order;  // main thread only
  std::mutex mutex;
  std::condition_variable changed;
  bool posted = false;
  std::thread worker([&] {
    for (int i = 0; i < kPosts; ++i) Post([&order, i] { order.push_back(i); });
    {
      const std::lock_guard lock(mutex);
      posted = true;  // nothing has run yet: the main thread is not pumping
    }
    changed.notify_all();
    Synchronize([&] { order.push_back(kPosts); });
  });
  {
    std::unique_lock lock(mutex);
    EXPECT_TRUE(changed.wait_for(lock, kBound, [&] { return posted; }));
  }
  EXPECT_TRUE(CheckSynchronizeFor(std::chrono::nanoseconds(0)));  // one call, then the budget is spent
  EXPECT_EQ(order, std::vector<int>{0});
  EXPECT_TRUE(Pump([&] { return order.size() == kPosts + 1; }));
  worker.join();
  ASSERT_EQ(order.size(), size_t(kPosts + 1));
  for (int i = 0; i <= kPosts; ++i) EXPECT_EQ(order[size_t(i)], i);
  EXPECT_FALSE(CheckSynchronizeFor(std::chrono::seconds(1)));  // nothing left
}

}  // namespace
