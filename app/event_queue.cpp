// event_queue.cpp - the process-wide event ring `q`: a mutex, one condition
// variable shared by both waits, and 16 slots of which at most 15 are used.
#include "event_queue.h"

#include "messages.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct event_queue {
  event slots[QUEUE_SIZE] = {};
  int in = 0;
  int out = 0;
  std::mutex mtx;
  std::condition_variable cond;

  int count() const { return (in - out + QUEUE_SIZE) % QUEUE_SIZE; }
  bool empty() const { return in == out; }
  bool full() const { return (in + 1) % QUEUE_SIZE == out; }

  void put(const event &ev) {
    slots[in] = ev;
    in = (in + 1) % QUEUE_SIZE;
    cond.notify_all();
  }
  event take() {
    event ev = slots[out];
    out = (out + 1) % QUEUE_SIZE;
    cond.notify_all();
    return ev;
  }
};

event_queue q;

constexpr int WORKER_LIMIT = QUEUE_SIZE - 1 - QUEUE_RESERVED;

} // namespace

void queue_init() {
  std::lock_guard lock(q.mtx);
  q.in = q.out = 0;
}

void queue_push(event ev) {
  std::unique_lock lock(q.mtx);
  q.cond.wait(lock, [] { return q.count() < WORKER_LIMIT; });
  q.put(ev);
}

bool queue_push_nowait(event ev) {
  std::lock_guard lock(q.mtx);
  if (q.full()) {
    return false;
  }
  q.put(ev);
  return true;
}

event queue_pop() {
  std::unique_lock lock(q.mtx);
  q.cond.wait(lock, [] { return !q.empty(); });
  return q.take();
}

bool queue_pop_timeout(event *ev, int timeout_ms) {
  std::unique_lock lock(q.mtx);
  // No time-out only looks: a timed wait would still go to sleep.
  const bool ready = timeout_ms <= 0 ? !q.empty()
                                     : q.cond.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                                       [] { return !q.empty(); });
  if (!ready) {
    return false;
  }
  *ev = q.take();
  return true;
}

void queue_cleanup() {
  for (;;) {
    event ev;
    {
      std::lock_guard lock(q.mtx);
      if (q.empty()) {
        return;
      }
      ev = q.take();
    }
    if (ev.source == SOURCE_PIPE_IN && ev.data != nullptr) {
      delete static_cast<message *>(ev.data);
    }
  }
}

int queue_count() {
  std::lock_guard lock(q.mtx);
  return q.count();
}
