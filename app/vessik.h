// vessik.h - the records the control thread shares with the worker threads,
// the control state, and the two event handlers of the control loop.
#pragma once

#include "event_queue.h"
#include "messages.h"
#include "utils.h"

#include <memory>
#include <pthread.h>

inline constexpr const char *DEFAULT_PIPE_IN = "/tmp/vorix.out";
inline constexpr const char *DEFAULT_PIPE_OUT = "/tmp/vorix.in";
// Exit status when a pipe cannot be opened or is not a named pipe.
inline constexpr int EXIT_PIPE_FAILED = 100;
inline constexpr int SIGNAL_LEN = 722;
inline constexpr int RANGE_START = 0;
inline constexpr int RANGE_END = 20;
inline constexpr float PLOT_MIN_START = 0.0f;
inline constexpr float PLOT_MAX_START = 9.0f;
// Margin added below the minimum and above the maximum of a signal's values.
inline constexpr float PLOT_MARGIN = 0.5f;
inline constexpr double RANGE_RATE_STEP = 5.0;

// Seen by the control thread and both worker threads. `mutex` guards `quit`,
// the signal parameters and every frame written to `fd_out`; it is never held
// together with the event queue's lock.
struct shared_data {
  unsigned char quit = 0;
  int fd_in = -1;
  int fd_out = -1;
  ::signal_param signal_param = DEFAULT_SIGNAL_PARAM;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  // The path of fd_in, so the receiver can reopen it when the peer restarts.
  const char *path_in = nullptr;
};

// State of the control thread alone.
struct control_state {
  unsigned char computing = 0;
  int signal_len = SIGNAL_LEN;
  std::unique_ptr<float[]> signal_data;
  std::unique_ptr<float[]> time_axis;
  uint8_t cid = 0;
  int received = 0;
  unsigned char receive_signal_range = 0;
  unsigned char range_set_sent = 0;
  int range_cur = 0;
  int range_start = RANGE_START;
  int range_end = RANGE_END;
  float plot_min = PLOT_MIN_START;
  float plot_max = PLOT_MAX_START;
};

// Reads and sets sd->quit under sd->mutex; for all three threads.
bool quit_requested(shared_data *sd);
void set_quit(shared_data *sd);

// Allocates the two sample buffers and fills the time axis 0 .. n-1.
void control_state_alloc(control_state *cs);

void handle_keyboard(event ev, control_state *cs, shared_data *sd);
// Takes ownership of the event's message and frees it.
void handle_pipe_in(event ev, control_state *cs, shared_data *sd);

// The whole program: argument handling, start-up, control loop, shutdown.
int vessik_main(int argc, char **argv);
