// event_queue.cpp - the process-wide event ring `q`: a mutex, one condition
// variable shared by both waits, and 16 slots of which at most 15 are used.
#include "event_queue.h"

#include "messages.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

struct event_queue {
  event slots[QUEUE_SIZE] = {};
  int in = 0;
  int out = 0;
  std::mutex mtx;
  std::condition_variable cond;
  // Set by queue_arm_wakeup: the next put also writes to the wake-up pipe.
  bool armed = false;

  int count() const { return (in - out + QUEUE_SIZE) % QUEUE_SIZE; }
  bool empty() const { return in == out; }
  bool full() const { return (in + 1) % QUEUE_SIZE == out; }

  // Returns true when a waiter armed the wake-up pipe: the caller writes it
  // after releasing the lock.
  bool put(const event &ev) {
    slots[in] = ev;
    in = (in + 1) % QUEUE_SIZE;
    cond.notify_all();
    const bool wake = armed;
    armed = false;
    return wake;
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

// The wake-up pipe, both ends non-blocking; made on first use.
struct wakeup_pipe {
  int fds[2] = {-1, -1};
  wakeup_pipe() {
    if (pipe(fds) == 0) {
      for (int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
    } else {
      fds[0] = fds[1] = -1;
    }
  }
  ~wakeup_pipe() {
    for (int fd : fds) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }
};

wakeup_pipe &wakeup() {
  static wakeup_pipe w;
  return w;
}

void wake(bool armed) {
  if (armed && wakeup().fds[1] >= 0) {
    const char b = 1;
    // A full pipe already wakes the waiter.
    [[maybe_unused]] const ssize_t n = write(wakeup().fds[1], &b, 1);
  }
}

} // namespace

void queue_init() {
  std::lock_guard lock(q.mtx);
  q.in = q.out = 0;
}

void queue_push(event ev) {
  std::unique_lock lock(q.mtx);
  q.cond.wait(lock, [] { return q.count() < WORKER_LIMIT; });
  const bool armed = q.put(ev);
  lock.unlock();
  wake(armed);
}

void queue_push_many(const event *evs, int n) {
  std::unique_lock lock(q.mtx);
  for (int i = 0; i < n; ++i) {
    if (q.count() >= WORKER_LIMIT) {
      // Full: let the consumer know of what is there before waiting for room.
      q.cond.notify_all();
      wake(q.armed);
      q.armed = false;
      q.cond.wait(lock, [] { return q.count() < WORKER_LIMIT; });
    }
    q.slots[q.in] = evs[i];
    q.in = (q.in + 1) % QUEUE_SIZE;
  }
  q.cond.notify_all();
  const bool armed = q.armed;
  q.armed = false;
  lock.unlock();
  wake(armed);
}

bool queue_push_nowait(event ev) {
  bool armed;
  {
    std::lock_guard lock(q.mtx);
    if (q.full()) {
      return false;
    }
    armed = q.put(ev);
  }
  wake(armed);
  return true;
}

bool queue_try_pop(event *ev) {
  std::lock_guard lock(q.mtx);
  if (q.empty()) {
    return false;
  }
  *ev = q.take();
  return true;
}

bool queue_arm_wakeup() {
  wakeup(); // made before any push can look for it
  std::lock_guard lock(q.mtx);
  q.armed = q.empty();
  return q.armed;
}

int queue_wakeup_fd() { return wakeup().fds[0]; }

void queue_wakeup_clear() {
  char buf[64];
  if (wakeup().fds[0] >= 0) {
    while (read(wakeup().fds[0], buf, sizeof buf) > 0) {
    }
  }
}

event queue_pop() {
  std::unique_lock lock(q.mtx);
  q.cond.wait(lock, [] { return !q.empty(); });
  return q.take();
}

bool queue_pop_timeout(event *ev, int timeout_ms) {
  std::unique_lock lock(q.mtx);
  if (!q.cond.wait_for(lock, std::chrono::milliseconds(timeout_ms), [] { return !q.empty(); })) {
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
