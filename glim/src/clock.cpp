// clock.cpp - the toolkit's one clock. Every time stamp of the toolkit (redraw
// pacing, frame periods, render-quality measures, both timer services, and
// whatever else asks glim_report_time) reads it. It follows the wall clock
// until a test freezes it; then it moves only when the test advances it.
#include "glim_internal.h"

#include <sys/time.h>
#include <unistd.h>

namespace {

// Subtracted from the epoch seconds so that toolkit time stamps keep their
// microseconds in a double.
constexpr double kClockOffset = 1168625572.0;

bool frozen = false;
double frozen_at = 0.0; // toolkit clock while frozen

double wall_epoch_seconds() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

} // namespace

namespace glim::detail {

double clock_now() { return frozen ? frozen_at : wall_epoch_seconds() - kClockOffset; }

double clock_epoch_seconds() { return clock_now() + kClockOffset; }

void freeze_clock() {
  if (!frozen) {
    frozen_at = clock_now();
    frozen = true;
  }
}

void advance_clock(double seconds) {
  freeze_clock();
  frozen_at += seconds;
}

void use_wall_clock() { frozen = false; }

bool clock_frozen() { return frozen; }

} // namespace glim::detail

double glim_report_time(void) { return glim::detail::clock_now(); }

double glim_report_relative_time(void) { return glim_report_time() - glim_started_time; }

void glim_sleep(float seconds) {
  if (!(seconds > 0.0f)) {
    return; // nothing to wait for (and a negative or NaN count would not convert)
  }
  // A frozen clock stands for time passing only when told: sleeping on it is
  // advancing it, so that nothing that waits in the toolkit waits in a test.
  if (glim::detail::clock_frozen()) {
    glim::detail::advance_clock(seconds);
    return;
  }
  usleep(static_cast<useconds_t>(seconds * 1000000.0f));
}
