// input_key_thrd.cpp - the key map. Parameter changes happen under the
// shared mutex; command events are queued after it is released, because a
// push may wait for room.
#include "input_key_thrd.h"

#include "event_queue.h"
#include "shared_data.h"
#include "utils.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// How often a thread waiting for a key looks at the quit flag when no quit
// wake-up pipe tells it of a quit.
constexpr int KEY_POLL_MS = 100;

struct param_key {
  char key;
  double signal_param::*field;
  double step;
  double low;
  double high;
};

constexpr param_key PARAM_KEYS[] = {
    {'1', &signal_param::heart_rate_mean, -HEART_RATE_STEP, HEART_RATE_MIN, HEART_RATE_MAX},
    {'2', &signal_param::heart_rate_mean, +HEART_RATE_STEP, HEART_RATE_MIN, HEART_RATE_MAX},
    {'3', &signal_param::low_freq, -FREQ_STEP, LOW_FREQ_MIN, LOW_FREQ_MAX},
    {'4', &signal_param::low_freq, +FREQ_STEP, LOW_FREQ_MIN, LOW_FREQ_MAX},
    {'5', &signal_param::high_freq, -FREQ_STEP, HIGH_FREQ_MIN, HIGH_FREQ_MAX},
    {'6', &signal_param::high_freq, +FREQ_STEP, HIGH_FREQ_MIN, HIGH_FREQ_MAX},
    {'7', &signal_param::freq_ratio, -FREQ_RATIO_STEP, FREQ_RATIO_MIN, FREQ_RATIO_MAX},
    {'8', &signal_param::freq_ratio, +FREQ_RATIO_STEP, FREQ_RATIO_MIN, FREQ_RATIO_MAX},
};

struct command_key {
  char key;
  event_type type;
};

constexpr command_key COMMAND_KEYS[] = {
    {'g', EV_GET_VERSION},          {'s', EV_SET_SIGNAL}, {'r', EV_RECEIVE_SIGNAL_SINGLE},
    {'b', EV_RECEIVE_SIGNAL_RANGE}, {'c', EV_CLEAR},      {'a', EV_ABORT},
};

} // namespace

bool handle_key(shared_data *sd, int key) {
  if (key == '\0' || key == 'q') {
    return false;
  }
  for (const param_key &p : PARAM_KEYS) {
    if (p.key == key) {
      pthread_mutex_lock(&sd->mutex);
      double *value = &(sd->signal_param.*p.field);
      *value += p.step;
      limit_value(value, p.low, p.high);
      print_signal_param(&sd->signal_param);
      pthread_mutex_unlock(&sd->mutex);
      return true;
    }
  }
  for (const command_key &c : COMMAND_KEYS) {
    if (c.key == key) {
      queue_push({SOURCE_KEYBOARD, c.type, nullptr});
      return true;
    }
  }
  return true;
}

void *input_keyboard_thread(void *arg) {
  auto *sd = static_cast<shared_data *>(arg);
  pthread_mutex_lock(&sd->mutex);
  const int quit_fd = sd->quit_wake[0];
  pthread_mutex_unlock(&sd->mutex);
  while (true) {
    // Wait for a key or for a quit decided elsewhere (the window being
    // closed); without the wake-up pipe look at the flag now and then.
    pollfd pfds[2] = {{STDIN_FILENO, POLLIN, 0}, {quit_fd, POLLIN, 0}};
    const int ready = poll(pfds, quit_fd >= 0 ? 2 : 1, quit_fd >= 0 ? -1 : KEY_POLL_MS);
    if (ready == 0 || (ready < 0 && errno == EINTR) ||
        (pfds[1].revents != 0 && pfds[0].revents == 0)) {
      if (quit_requested(sd)) {
        break;
      }
      continue;
    }
    unsigned char key = 0;
    const ssize_t n = ready > 0 ? read(STDIN_FILENO, &key, 1) : -1;
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // End of input ends the client as "q" does; nothing more can come.
      std::fprintf(stderr, "INFO: End of keyboard input\n");
      break;
    }
    if (!handle_key(sd, key) || quit_requested(sd)) {
      break;
    }
  }
  queue_push({SOURCE_KEYBOARD, EV_QUIT, nullptr});
  std::fprintf(stderr, "INFO: Exit input thead %ld\n", static_cast<long>(pthread_self()));
  return nullptr;
}
