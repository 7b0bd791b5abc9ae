// utils.cpp - terminal mode with its restore on every way out, clamping,
// parameter printing and my_assert.
#include "utils.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace {

// The raw settings are built from a copy of the saved settings, so every flag that cfmakeraw
// leaves alone keeps the value the terminal had.
termios tio_raw;
// These are the settings read at the switch to raw mode. The normal restore writes them back, and
// so do the exit and signal paths.
termios tio_saved;
// Set while standard input is in raw mode; read by the exit and signal paths.
std::atomic<bool> raw_active{false};
// This flag makes sure atexit and the four handlers are registered only once per process, however
// often raw mode is entered.
bool restore_hooks_installed = false;

// Async-signal-safe: only tcsetattr. Errors are ignored: it is too late to
// do anything about them.
void restore_terminal_now() {
  // exchange lets only one caller restore: a signal racing with exit, or a restore after
  // call_termios(1) has cleared the flag, does nothing.
  if (raw_active.exchange(false)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &tio_saved);
  }
}

void restore_at_exit() { restore_terminal_now(); }

void restore_on_signal(int sig) {
  restore_terminal_now();
  // Putting the default action back and raising the signal again ends the process the way the
  // signal would have, so the parent sees the real cause.
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_restore_hooks() {
  if (restore_hooks_installed) {
    return;
  }
  restore_hooks_installed = true;
  std::atexit(restore_at_exit);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction sa {};
    sa.sa_handler = restore_on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
}

} // namespace

int call_termios(int reset) {
  if (reset == 0) {
    int r = tcgetattr(STDIN_FILENO, &tio_raw);
    tio_saved = tio_raw;
    cfmakeraw(&tio_raw);
    // cfmakeraw clears OPOST. Setting it again keeps the output newline translation, so log lines
    // ending in \n still start at the left margin.
    tio_raw.c_oflag |= OPOST;
    install_restore_hooks();
    // The flag is set before the raw settings are applied, so a signal in between still restores.
    // It stays false when the settings could not be read.
    if (r == 0) {
      raw_active = true;
    }
    return tcsetattr(STDIN_FILENO, TCSANOW, &tio_raw);
  }
  termios current;
  tcgetattr(STDIN_FILENO, &current);
  raw_active = false;
  return tcsetattr(STDIN_FILENO, TCSANOW, &tio_saved);
}

// low is checked first, so when low > high the result is high. For example, v 5, low 10, high 8
// gives 10 and then 8.
void limit_value(double *v, double low, double high) {
  if (low > *v) {
    *v = low;
  }
  if (*v > high) {
    *v = high;
  }
}

void print_signal_param(const signal_param *p) {
  std::fprintf(stderr,
               "INFO: Signal param heart_rate_mean: %lf low freq.: %lf high freq.: %lf low hifgh "
               "freq_ratio: %lf\n",
               p->heart_rate_mean, p->low_freq, p->high_freq, p->freq_ratio);
}

std::string printable_bytes(const uint8_t *bytes, size_t len) {
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    const uint8_t b = bytes[i];
    // The backslash is escaped too, so every \x in the output is an escape. For example, a newline
    // byte becomes the four characters \x0a.
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += static_cast<char>(b);
    } else {
      // Four characters plus the terminating NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

void my_assert(bool cond, const char *fcname, int line, const char *fname) {
  if (!cond) {
    std::fprintf(stderr, "ERROR: my_assert FAIL: %s() line %d in %s\n", fcname, line, fname);
    std::exit(-1);
  }
}
