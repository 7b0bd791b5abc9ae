// event_queue.h - the one channel from the worker threads (and the control
// thread itself) to the control thread: a bounded FIFO ring of events.
//
// Locking: every access to the slots and indices is under the queue's own
// mutex, which is never held while another lock is taken.
#pragma once

#include <cstdint>

enum event_source : int32_t {
  SOURCE_KEYBOARD = 0,
  SOURCE_PIPE_IN = 1,
};

enum event_type : int32_t {
  EV_GET_VERSION = 0,
  EV_SET_SIGNAL = 1,
  EV_RECEIVE_SIGNAL_SINGLE = 2,
  EV_RECEIVE_SIGNAL_RANGE = 3,
  EV_CLEAR = 4,
  EV_ABORT = 5,
  EV_QUIT = 6,
};

struct event {
  int32_t source;
  int32_t type;
  void *data; // a heap message for received messages, owned by the event
};

inline constexpr int QUEUE_SIZE = 16;
// Slots kept free for the control thread's own follow-up events: producers
// that may wait (the worker threads) stop one event short of a full ring, so
// a follow-up queued right after a pop always finds room.
inline constexpr int QUEUE_RESERVED = 1;

void queue_init();
// Appends an event; waits while the ring holds QUEUE_SIZE - 1 - QUEUE_RESERVED
// events. For the worker threads. Ownership of data passes to the queue.
void queue_push(event ev);
// Appends n events in order, as queue_push does one by one, but taking the
// lock and waking the consumer once for all that fit.
void queue_push_many(const event *evs, int n);
// Appends an event without ever waiting, using the reserved room; returns
// false only when the ring is completely full. For the control thread.
bool queue_push_nowait(event ev);
// Removes and returns the oldest event; waits while the queue is empty.
event queue_pop();
// Pops with a time-out in milliseconds; false when nothing came in time.
bool queue_pop_timeout(event *ev, int timeout_ms);
// Removes the oldest event into *ev without waiting; false when the queue is empty.
bool queue_try_pop(event *ev);
// For a consumer that waits on other descriptors too (poll): true when the
// queue is empty, and then the next push makes queue_wakeup_fd() readable;
// false when an event is already there. After the wait, queue_wakeup_clear().
bool queue_arm_wakeup();
// The read end of the queue's wake-up pipe; -1 if it could not be made.
int queue_wakeup_fd();
void queue_wakeup_clear();
// Empties the queue and frees the messages owned by SOURCE_PIPE_IN events.
void queue_cleanup();
// Number of queued events (for tests and diagnostics).
int queue_count();
