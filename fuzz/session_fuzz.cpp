// session_fuzz.cpp - the control thread's handlers fed whole sessions: the
// bytes are framed as the receiver frames them and each decoded message goes
// to handle_pipe_in; between frames a byte 0xF0 .. 0xF6 is instead a key
// event (EV_GET_VERSION .. EV_QUIT) for handle_keyboard, and 0xF7 makes the
// generator stop reading (every send fails) or read again. The follow-up events
// the handlers queue for themselves are handled after each step, as the
// control loop does, and EV_QUIT ends the session. The window adaptor is
// xwin_check.cpp, which checks what it is asked to draw.
#include "event_queue.h"
#include "fuzz_check.h"
#include "messages.h"
#include "pipe_io.h"
#include "signal_param.h"
#include "vessik.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint8_t kKeyFirst = 0xF0;
constexpr uint8_t kKeyLast = kKeyFirst + EV_QUIT;

constexpr uint8_t kToggleReader = 0xF7;

// Requests go nowhere: a sink that takes every frame whole.
int null_output() {
  static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

// A pipe nobody reads any more: every write fails with EPIPE.
int broken_output() {
  static const int fd = [] {
    std::signal(SIGPIPE, SIG_IGN);
    int p[2];
    FUZZ_CHECK(pipe(p) == 0);
    close(p[0]);
    return p[1];
  }();
  return fd;
}

void check_state(const control_state &cs, const shared_data &sd) {
  FUZZ_CHECK(cs.received >= 0 && cs.received <= cs.signal_len);
  FUZZ_CHECK(cs.computing <= 1 && cs.receive_signal_range <= 1 && cs.range_set_sent <= 1);
  FUZZ_CHECK(cs.range_cur >= cs.range_start && cs.range_cur <= cs.range_end + 1);
  const signal_param &p = sd.signal_param;
  FUZZ_CHECK(p.heart_rate_mean >= HEART_RATE_MIN && p.heart_rate_mean <= HEART_RATE_MAX);
  FUZZ_CHECK(p.low_freq >= LOW_FREQ_MIN && p.low_freq <= LOW_FREQ_MAX);
  FUZZ_CHECK(p.high_freq >= HIGH_FREQ_MIN && p.high_freq <= HIGH_FREQ_MAX);
  FUZZ_CHECK(p.freq_ratio >= FREQ_RATIO_MIN && p.freq_ratio <= FREQ_RATIO_MAX);
}

// Handles the events the handlers queued for themselves; false after EV_QUIT.
bool run_follow_ups(control_state *cs, shared_data *sd) {
  event ev;
  while (queue_pop_timeout(&ev, 0)) {
    FUZZ_CHECK(ev.source == SOURCE_KEYBOARD && ev.data == nullptr);
    handle_keyboard(ev, cs, sd);
    check_state(*cs, *sd);
  }
  return !quit_requested(sd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  queue_cleanup();
  shared_data sd;
  sd.fd_out = null_output();
  control_state cs;
  control_state_alloc(&cs);
  rx_framer framer;

  // The first event of every run.
  handle_keyboard({SOURCE_KEYBOARD, EV_CLEAR, nullptr}, &cs, &sd);
  bool running = run_follow_ups(&cs, &sd);
  for (size_t i = 0; i < size && running; ++i) {
    const uint8_t b = data[i];
    if (!framer.in_frame() && b >= kKeyFirst && b <= kKeyLast) {
      handle_keyboard({SOURCE_KEYBOARD, b - kKeyFirst, nullptr}, &cs, &sd);
    } else if (!framer.in_frame() && b == kToggleReader) {
      sd.fd_out = sd.fd_out == null_output() ? broken_output() : null_output();
      continue;
    } else if (framer.feed(b) == rx_framer::status::complete) {
      auto *msg = new message{};
      if (framer.decode(msg)) {
        handle_pipe_in({SOURCE_PIPE_IN, 0, msg}, &cs, &sd);
      } else {
        delete msg;
      }
    } else {
      continue;
    }
    check_state(cs, sd);
    running = run_follow_ups(&cs, &sd);
  }
  queue_cleanup();
  return 0;
}
