// Event queue: FIFO across threads, blocking when full and when empty, room
// kept for the control thread's own follow-ups, and cleanup ownership.
#include "event_queue.h"
#include "messages.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class EventQueue : public ::testing::Test {
protected:
  void SetUp() override { queue_cleanup(); }
  void TearDown() override { queue_cleanup(); }
};

TEST_F(EventQueue, PopWaitsForAPush) {
  std::atomic<bool> popped{false};
  event got{};
  std::thread consumer([&] {
    got = queue_pop();
    popped = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(popped);
  queue_push({SOURCE_KEYBOARD, EV_ABORT, nullptr});
  consumer.join();
  EXPECT_EQ(got.type, EV_ABORT);
}

TEST_F(EventQueue, WorkersWaitWhenOnlyTheReservedRoomIsLeft) {
  const int worker_room = QUEUE_SIZE - 1 - QUEUE_RESERVED;
  for (int i = 0; i < worker_room; ++i) {
    queue_push({SOURCE_KEYBOARD, i % 7, nullptr});
  }
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    queue_push({SOURCE_KEYBOARD, EV_QUIT, nullptr});
    pushed = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(pushed) << "a worker push must wait on a queue with only reserved room";

  // The control thread's follow-up still goes in without waiting...
  EXPECT_TRUE(queue_push_nowait({SOURCE_KEYBOARD, EV_SET_SIGNAL, nullptr}));
  EXPECT_EQ(queue_count(), QUEUE_SIZE - 1);
  // ...and on a completely full ring it refuses instead of waiting.
  EXPECT_FALSE(queue_push_nowait({SOURCE_KEYBOARD, EV_SET_SIGNAL, nullptr}));

  // Popping two makes room for the waiting worker.
  EXPECT_EQ(queue_pop().type, 0);
  EXPECT_EQ(queue_pop().type, 1);
  producer.join();
  EXPECT_TRUE(pushed);
  EXPECT_EQ(queue_count(), QUEUE_SIZE - 2);
}

TEST_F(EventQueue, KeepsPushOrderAcrossThreads) {
  constexpr int kPerThread = 200;
  std::vector<int> seen;
  std::thread consumer([&] {
    for (int i = 0; i < 2 * kPerThread; ++i) {
      event e = queue_pop();
      seen.push_back(e.source * 1000 + e.type);
    }
  });
  std::thread a([] {
    for (int i = 0; i < kPerThread; ++i) {
      queue_push({0, i, nullptr});
    }
  });
  std::thread b([] {
    for (int i = 0; i < kPerThread; ++i) {
      queue_push({1, i, nullptr});
    }
  });
  a.join();
  b.join();
  consumer.join();
  // Each producer's events come out in its own order, none lost.
  int next[2] = {0, 0};
  for (int v : seen) {
    const int src = v / 1000;
    EXPECT_EQ(v % 1000, next[src]++);
  }
  EXPECT_EQ(next[0], kPerThread);
  EXPECT_EQ(next[1], kPerThread);
}

TEST_F(EventQueue, CleanupFreesOnlyPipeMessages) {
  // Keyboard events carry no data; a pointer there must not be freed. The
  // pipe message must be (AddressSanitizer reports a leak otherwise).
  int not_owned = 0;
  queue_push({SOURCE_KEYBOARD, EV_CLEAR, &not_owned});
  queue_push({SOURCE_PIPE_IN, 0, new message{}});
  queue_push({SOURCE_PIPE_IN, EV_QUIT, nullptr});
  queue_cleanup();
  EXPECT_EQ(queue_count(), 0);
  queue_cleanup(); // on an empty queue it returns at once
}

TEST_F(EventQueue, PopTimeoutReturnsFalseWhenEmpty) {
  event e{};
  EXPECT_FALSE(queue_pop_timeout(&e, 30));
  queue_push({SOURCE_KEYBOARD, EV_CLEAR, nullptr});
  EXPECT_TRUE(queue_pop_timeout(&e, 30));
  EXPECT_EQ(e.type, EV_CLEAR);
}

} // namespace
