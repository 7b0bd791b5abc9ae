// vessik.h - the control thread: its state, the two event handlers of the
// control loop, and the program as a whole. The worker threads need only
// shared_data.h.
#pragma once

#include "event_queue.h"
#include "messages.h"
#include "shared_data.h"

#include <memory>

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

// Allocates the two sample buffers and fills the time axis 0 .. n-1.
void control_state_alloc(control_state *cs);

void handle_keyboard(event ev, control_state *cs, shared_data *sd);
// Takes ownership of the event's message and frees it.
void handle_pipe_in(event ev, control_state *cs, shared_data *sd);

// The whole program: argument handling, start-up, control loop, shutdown.
int vessik_main(int argc, char **argv);
