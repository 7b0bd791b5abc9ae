// vessik.cpp - the control thread: start-up, the control loop and its two
// handlers, and the computing and range state machine. Only this thread
// changes the control state, sends messages and calls the window adaptor.
#include "vessik.h"

#include "event_queue.h"
#include "input_key_thrd.h"
#include "io_nonblock.h"
#include "pipe_io.h"
#include "utils.h"
#include "xwin_glim_plot.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The control thread's own follow-up events must never wait on the queue it
// drains: they use the room the worker threads leave free.
void push_follow_up(event_type type) {
  if (!queue_push_nowait({SOURCE_KEYBOARD, type, nullptr})) {
    std::fprintf(stderr, "ERROR: Event queue full, follow-up event %d dropped\n", type);
  }
}

void plot_signal(control_state *cs) {
  xwin_set_plot(cs->signal_len, cs->plot_min, cs->plot_max);
  xwin_redraw_plot(cs->signal_len, cs->time_axis.get(), cs->signal_data.get());
}

// Ends a range in progress, saying where and why; a range that would go on
// after its data went wrong or its generator restarted would count the next
// single signal as one of its steps.
void stop_range(control_state *cs, const char *why) {
  if (!cs->receive_signal_range) {
    return;
  }
  std::fprintf(stderr, "WARN: The range %d--%d has been stopped at signal %d: %s\n",
               cs->range_start, cs->range_end, cs->range_cur, why);
  cs->receive_signal_range = 0;
  cs->range_set_sent = 0;
}

void on_done(control_state *cs, shared_data *sd) {
  if (!cs->computing) {
    std::fprintf(stderr,
                 "WARN: vorix reports the computation is done but the computing is false\n");
    return;
  }
  cs->computing = 0;
  if (cs->received != cs->signal_len) {
    std::fprintf(stderr,
                 "WARN: vorix reports the computation is done but not all expected values have "
                 "been received %d / %d \n",
                 cs->received, cs->signal_len);
    return;
  }
  float min = FLT_MAX;
  float max = -FLT_MAX;
  int not_finite = 0;
  for (int i = 0; i < cs->signal_len; ++i) {
    const float v = cs->signal_data[i];
    if (!std::isfinite(v)) {
      ++not_finite;
      continue;
    }
    if (v < min) {
      min = v;
    }
    if (v > max) {
      max = v;
    }
  }
  // A sample that is no finite number, or values too far apart for their
  // span to be a float, cannot be plotted: the signal is corrupt.
  const float low = min - PLOT_MARGIN;
  const float high = max + PLOT_MARGIN;
  if (not_finite > 0 || !std::isfinite(high - low)) {
    if (not_finite > 0) {
      std::fprintf(stderr,
                   "ERROR: vorix sent a corrupt signal: %d of %d samples are not finite numbers; "
                   "it is dropped and the plot keeps its former content\n",
                   not_finite, cs->signal_len);
    } else {
      std::fprintf(stderr,
                   "ERROR: vorix sent a corrupt signal: its values %g .. %g are too far apart to "
                   "plot; it is dropped and the plot keeps its former content\n",
                   static_cast<double>(min), static_cast<double>(max));
    }
    stop_range(cs, "vorix sent corrupt data");
    return;
  }
  cs->plot_min = low;
  cs->plot_max = high;
  std::fprintf(stderr, "DEBUG: Plot y range %f .. %f\n", cs->plot_min, cs->plot_max);
  plot_signal(cs);

  if (cs->receive_signal_range) {
    std::fprintf(stderr, "INFO: Received signal %d of the range %d--%d\n", cs->range_cur,
                 cs->range_start, cs->range_end);
    cs->range_cur += 1;
    if (cs->range_cur > cs->range_end) {
      cs->receive_signal_range = 0;
    } else {
      pthread_mutex_lock(&sd->mutex);
      sd->signal_param.heart_rate_mean += HEART_RATE_STEP;
      limit_value(&sd->signal_param.heart_rate_mean, HEART_RATE_MIN, HEART_RATE_MAX);
      print_signal_param(&sd->signal_param);
      pthread_mutex_unlock(&sd->mutex);
      push_follow_up(EV_SET_SIGNAL);
    }
  }
}

void on_data(control_state *cs, const msg_compute_data &d) {
  if (!cs->computing) {
    std::fprintf(stderr, "WARN: vorix sends new data without computing \n");
    return;
  }
  std::fprintf(stderr, "DEBUG: Received signal data cid: %d len: %d\n", d.chunk_id, d.nbr_samples);
  if (d.chunk_id != cs->cid) {
    std::fprintf(stderr,
                 "WARN: received signal data has cid %d which is different from cid %d - cannot "
                 "align data to the grid properly\n",
                 d.chunk_id, cs->cid);
    return;
  }
  int stored = 0;
  while (stored < d.nbr_samples && cs->received < cs->signal_len) {
    cs->signal_data[cs->received++] = d.data[stored++];
  }
  if (stored < d.nbr_samples) {
    std::fprintf(stderr, "ERROR: Received data cannot fit to the signal_data\n");
    cs->computing = 0;
  }
  cs->cid = static_cast<uint8_t>(cs->cid + 1);
}

// Sends msg; a frame that did not go out whole is reported.
bool send_or_report(shared_data *sd, const message &msg) {
  if (send_message(sd, &msg)) {
    return true;
  }
  std::fprintf(stderr, "ERROR: send_message() does not send all bytes of the message!\n");
  return false;
}

void start_thread(pthread_t *tid, const char *name, void *(*body)(void *), shared_data *sd,
                  bool *started) {
  *started = pthread_create(tid, nullptr, body, sd) == 0;
  if (*started) {
    pthread_setname_np(*tid, name); // shown by ps and debuggers
  }
  std::fprintf(stderr, "INFO: Create thread '%s' %s\n", name, *started ? "OK" : "FAIL");
}

void join_thread(pthread_t tid, const char *name, bool started) {
  std::fprintf(stderr, "INFO: Call join to the thread %s\n", name);
  const bool ok = started && pthread_join(tid, nullptr) == 0;
  std::fprintf(stderr, "INFO: Joining the thread %s has been %s\n", name, ok ? "OK" : "FAIL");
}

void print_usage(const char *prog) {
  std::printf("Usage: %s [read-pipe [write-pipe]]\n"
              "       %s --help | --version\n"
              "\n"
              "Client of the vorix signal generator. Reads vorix's messages from read-pipe\n"
              "(default \"%s\") and writes requests to write-pipe (default \"%s\");\n"
              "both named pipes must exist and vorix must have write-pipe open for reading.\n"
              "Every finished signal is plotted in a window.\n"
              "\n"
              "Log: one line per event on standard error (keep it with 2>vessik.log).\n"
              "Quit: press q on the terminal, close the window, or end the input.\n"
              "\n"
              "Keys (single key presses on the terminal):\n"
              "  1 / 2   heart_rate_mean - / + 5      (10 .. 200)\n"
              "  3 / 4   low_freq        - / + 0.05   (0.1 .. 0.5)\n"
              "  5 / 6   high_freq       - / + 0.05   (0.25 .. 1.0)\n"
              "  7 / 8   freq_ratio      - / + 0.1    (0 .. 1)\n"
              "  g       ask vorix for its version\n"
              "  s       send the signal parameters (during a range)\n"
              "  r       compute one signal\n"
              "  b       compute a range of 21 signals, heart rate 10, 15, ... 110\n"
              "  c       clear the plot\n"
              "  a       abort the computation\n"
              "  q       quit (also end of input)\n"
              "\n"
              "Exit status: 0 normal end, 1 the window cannot be opened, 100 a pipe cannot be\n"
              "opened or is not a named pipe, 255 internal error.\n",
              prog, prog, DEFAULT_PIPE_IN, DEFAULT_PIPE_OUT);
}

} // namespace

void control_state_alloc(control_state *cs) {
  cs->signal_data.reset(new (std::nothrow) float[cs->signal_len]);
  my_assert(cs->signal_data != nullptr, "main", __LINE__, "vessik");
  cs->time_axis.reset(new (std::nothrow) float[cs->signal_len]);
  my_assert(cs->time_axis != nullptr, "main", __LINE__, "vessik");
  for (int i = 0; i < cs->signal_len; ++i) {
    cs->signal_data[i] = 0.0f;
    cs->time_axis[i] = static_cast<float>(i);
  }
}

void handle_keyboard(event ev, control_state *cs, shared_data *sd) {
  message msg{};
  switch (ev.type) {
  case EV_GET_VERSION:
    std::fprintf(stderr, "INFO: Get version requested\n");
    msg.type = MSG_GET_VERSION;
    send_or_report(sd, msg);
    break;
  case EV_SET_SIGNAL:
    if (!cs->computing && cs->receive_signal_range) {
      cs->received = 0;
      pthread_mutex_lock(&sd->mutex);
      msg.data.set_signal = sd->signal_param;
      pthread_mutex_unlock(&sd->mutex);
      msg.type = MSG_SET_SIGNAL;
      std::fprintf(stderr, "DEBUG: Send MSG_SET_SIGNAL\n");
      // Only parameters that went out are waited for.
      if (send_or_report(sd, msg)) {
        cs->range_set_sent = 1;
      } else {
        stop_range(cs, "the parameters could not be sent");
      }
    }
    break;
  case EV_RECEIVE_SIGNAL_SINGLE:
    if (cs->computing) {
      std::fprintf(stderr, "WARN: New computation requested but it is discarded due on ongoing "
                           "computation\n");
      break;
    }
    std::fprintf(stderr, "INFO: Set new signal\n");
    cs->received = 0;
    cs->cid = 0;
    std::fprintf(stderr, "INFO: Request new signal\n");
    msg.type = MSG_COMPUTE;
    // A request that did not go out starts no computation, which would
    // otherwise refuse every later one.
    if (send_or_report(sd, msg)) {
      cs->computing = 1;
    } else {
      stop_range(cs, "the request could not be sent");
    }
    break;
  case EV_RECEIVE_SIGNAL_RANGE:
    if (cs->computing) {
      std::fprintf(stderr, "WARN: New computation requested but it is discarded due on ongoing "
                           "computation\n");
      break;
    }
    cs->receive_signal_range = 1;
    pthread_mutex_lock(&sd->mutex);
    sd->signal_param.heart_rate_mean = HEART_RATE_MIN;
    pthread_mutex_unlock(&sd->mutex);
    cs->range_cur = cs->range_start;
    push_follow_up(EV_SET_SIGNAL);
    std::fprintf(stderr, "INFO: Request new receive signal range\n");
    break;
  case EV_CLEAR:
    for (int i = 0; i < cs->signal_len; ++i) {
      cs->signal_data[i] = 0.0f;
    }
    plot_signal(cs);
    break;
  case EV_ABORT:
    if (!cs->computing) {
      std::fprintf(stderr, "WARN: Abort requested but it is not computing\n");
    }
    // Idle whether or not vorix hears of it.
    cs->computing = 0;
    cs->receive_signal_range = 0;
    msg.type = MSG_ABORT;
    send_or_report(sd, msg);
    break;
  case EV_QUIT:
    if (cs->computing) {
      msg.type = MSG_ABORT;
      send_or_report(sd, msg);
    }
    set_quit(sd);
    break;
  default:
    break;
  }
}

void handle_pipe_in(event ev, control_state *cs, shared_data *sd) {
  std::unique_ptr<message> msg(static_cast<message *>(ev.data));
  if (!msg) {
    return;
  }
  switch (msg->type) {
  case MSG_OK:
    std::fprintf(stderr, "INFO: Receive ok from module\n");
    if (cs->receive_signal_range && cs->range_set_sent && cs->range_cur <= cs->range_end) {
      cs->range_set_sent = 0;
      std::fprintf(stderr,
                   "DEBUG: MSG_OK but in receive_signal_range  -> EV_RECEIVE_SIGNAL_SINGLE\n");
      push_follow_up(EV_RECEIVE_SIGNAL_SINGLE);
    }
    break;
  case MSG_ERROR:
    if (cs->receive_signal_range && cs->range_set_sent) {
      cs->range_set_sent = 0;
    }
    std::fprintf(stderr, "WARN: Receive error from vorix\n");
    break;
  case MSG_ABORT:
    std::fprintf(stderr, "INFO: Abort from vorix\n");
    cs->receive_signal_range = 0;
    cs->computing = 0;
    break;
  case MSG_DONE:
    on_done(cs, sd);
    break;
  case MSG_VERSION: {
    const msg_version &v = msg->data.version;
    if (v.patch != 0) {
      std::fprintf(stderr, "INFO: vorix ver. %d.%d-p%d\n", v.major, v.minor, v.patch);
    } else {
      std::fprintf(stderr, "INFO: vorix ver. %d.%d\n", v.major, v.minor);
    }
    break;
  }
  case MSG_STARTUP: {
    // The text stops at its first NUL; bytes that would act on the terminal
    // are shown escaped.
    const uint8_t *text = msg->data.startup.message;
    const void *nul = std::memchr(text, '\0', STARTUP_TEXT_LEN);
    const size_t len = nul != nullptr
                           ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - text)
                           : STARTUP_TEXT_LEN;
    std::fprintf(stderr, "INFO: vorix restarted - '%s'\n", printable_bytes(text, len).c_str());
    // A restarted vorix has forgotten whatever it was computing.
    if (cs->receive_signal_range) {
      stop_range(cs, "vorix restarted");
      cs->computing = 0;
    } else if (cs->computing) {
      std::fprintf(stderr, "WARN: The computation has been stopped: vorix restarted\n");
      cs->computing = 0;
    }
    break;
  }
  case MSG_COMPUTE_DATA:
    on_data(cs, msg->data.data);
    break;
  default:
    break;
  }
}

int vessik_main(int argc, char **argv) {
  // A closed standard stream would let a pipe take its descriptor and be
  // read as keys or written with log lines: give it /dev/null instead.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    print_usage(argv[0]);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vessik %s\n", VESSIK_VERSION);
    return 0;
  }
  shared_data sd;
  control_state cs;

  const char *path_in = argc > 1 ? argv[1] : DEFAULT_PIPE_IN;
  const char *path_out = argc > 2 ? argv[2] : DEFAULT_PIPE_OUT;
  sd.path_in = path_in;
  // The read end first: its open never waits, so a missing read pipe is
  // reported even when no generator holds the write pipe, whose open would
  // wait for one.
  sd.fd_in = io_open_read(path_in);
  if (sd.fd_in == -1) {
    std::fprintf(stderr, "ERROR: Cannot open named pipe %s\n", path_in);
    return EXIT_PIPE_FAILED;
  }
  sd.fd_out = io_open_write(path_out);
  if (sd.fd_out == -1) {
    std::fprintf(stderr, "ERROR: Cannot open named pipe %s\n", path_out);
    io_close(sd.fd_in);
    return EXIT_PIPE_FAILED;
  }

  // A vanished reader must turn a write into an error we report, not a death.
  std::signal(SIGPIPE, SIG_IGN);

  // The window comes before raw mode and the threads: when the toolkit cannot
  // start it ends the process, which must then find the terminal as it was
  // and no thread running.
  control_state_alloc(&cs);
  xwin_init();
  xwin_set_plot(cs.signal_len, PLOT_MIN_START, PLOT_MAX_START);

  call_termios(0);
  quit_wake_open(&sd);
  pthread_t keyboard_tid{};
  pthread_t rx_tid{};
  bool keyboard_started = false;
  bool rx_started = false;
  start_thread(&keyboard_tid, "Keyboard", input_keyboard_thread, &sd, &keyboard_started);
  start_thread(&rx_tid, "Pipe In", pipe_io_rx_thread, &sd, &rx_started);
  push_follow_up(EV_CLEAR);

  // The control thread sleeps until an event is queued, the X connection
  // has input or the toolkit has work due (a redraw held back by its frame
  // spacing is drawn as soon as the spacing ends); between two events the
  // window is serviced whenever something is due.
  bool quit = false;
  while (!quit) {
    event ev;
    while (queue_try_pop(&ev)) {
      if (ev.source == SOURCE_KEYBOARD) {
        handle_keyboard(ev, &cs, &sd);
      } else if (ev.source == SOURCE_PIPE_IN) {
        handle_pipe_in(ev, &cs, &sd);
      }
      if (quit_requested(&sd)) {
        quit = true;
        break;
      }
      if (xwin_service_due_ms() == 0) {
        xwin_service();
      }
    }
    if (quit) {
      break;
    }
    const int due_ms = xwin_service_due_ms();
    if (due_ms == 0) {
      xwin_service();
      continue;
    }
    if (!queue_arm_wakeup()) {
      continue;
    }
    const int xfd = xwin_wait_fd();
    pollfd fds[2] = {{queue_wakeup_fd(), POLLIN, 0}, {xfd, POLLIN, 0}};
    // Without its wake-up pipe the queue is looked at every few milliseconds.
    const int timeout = fds[0].fd >= 0 ? due_ms : (due_ms < 0 ? 5 : std::min(due_ms, 5));
    poll(fds, xfd >= 0 ? 2 : 1, timeout);
    queue_wakeup_clear();
    if (xfd >= 0 && (fds[1].revents & POLLIN) != 0) {
      xwin_service();
    }
  }

  std::fprintf(stderr, "Call queue_cleanup\n");
  queue_cleanup();
  join_thread(keyboard_tid, "Keyboard", keyboard_started);
  join_thread(rx_tid, "Pipe In", rx_started);
  io_close(sd.fd_in);
  io_close(sd.fd_out);
  quit_wake_close(&sd);
  xwin_close();
  cs.signal_data.reset();
  cs.time_axis.reset();
  call_termios(1);
  return 0;
}
