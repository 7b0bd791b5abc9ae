// The keyboard thread with a pipe as standard input: parameter steps and
// clamps, command keys, and the ways the thread ends.
#include "capture.h"
#include "event_queue.h"
#include "input_key_thrd.h"
#include "shared_data.h"
#include "subprocess.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the keyboard thread over the given input (standard input is a pipe
// that ends after it) and returns the event types it queued.
std::vector<int> run_keys(shared_data *sd, const std::string &keys, std::string *log_out) {
  queue_cleanup();
  // With standard input closed, pipe() would hand out descriptor 0 itself.
  if (fcntl(0, F_GETFD) == -1) {
    open("/dev/null", O_RDONLY);
  }
  int p[2];
  EXPECT_EQ(pipe(p), 0);
  const int saved_stdin = dup(0);
  dup2(p[0], 0);
  close(p[0]);
  EXPECT_EQ(write(p[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  close(p[1]);
  {
    testsupport::StderrCapture log;
    std::thread t([sd] { input_keyboard_thread(sd); });
    t.join();
    *log_out = log.text();
  }
  dup2(saved_stdin, 0);
  close(saved_stdin);
  std::vector<int> types;
  event ev;
  while (queue_pop_timeout(&ev, 0)) {
    types.push_back(ev.type);
  }
  return types;
}

struct StepCase {
  std::string keys;
  signal_param expected;
};

TEST(KeyboardThread, ParameterKeysStepAndClamp) {
  const StepCase cases[] = {
      {"1", {55.0, 0.1, 0.25, 0.5}},
      {std::string(10, '1'), {10.0, 0.1, 0.25, 0.5}},
      {std::string(30, '2'), {200.0, 0.1, 0.25, 0.5}},
      {"34", {60.0, 0.15, 0.25, 0.5}},
      {"5", {60.0, 0.1, 0.25, 0.5}},
      {"6666", {60.0, 0.1, 0.45, 0.5}},
      {std::string(11, '7'), {60.0, 0.1, 0.25, 0.0}},
      {std::string(9, '8'), {60.0, 0.1, 0.25, 1.0}},
  };
  for (const StepCase &c : cases) {
    SCOPED_TRACE(c.keys);
    shared_data sd;
    std::string log;
    run_keys(&sd, c.keys, &log);
    EXPECT_NEAR(sd.signal_param.heart_rate_mean, c.expected.heart_rate_mean, 1e-9);
    EXPECT_NEAR(sd.signal_param.low_freq, c.expected.low_freq, 1e-9);
    EXPECT_NEAR(sd.signal_param.high_freq, c.expected.high_freq, 1e-9);
    EXPECT_NEAR(sd.signal_param.freq_ratio, c.expected.freq_ratio, 1e-9);
    // Every parameter key prints the whole line, also when the clamp held it.
    EXPECT_EQ(testsupport::count_of(log, "INFO: Signal param heart_rate_mean: "),
              static_cast<int>(c.keys.size()));
  }
}

TEST(KeyboardThread, PrintsTheParameterLine) {
  shared_data sd;
  std::string log;
  run_keys(&sd, "4", &log);
  EXPECT_NE(log.find("INFO: Signal param heart_rate_mean: 60.000000 low freq.: 0.150000 high "
                     "freq.: 0.250000 low hifgh freq_ratio: 0.500000\n"),
            std::string::npos);
}

TEST(KeyboardThread, CommandKeysQueueTheirEventsAndQEnds) {
  shared_data sd;
  std::string log;
  // Upper case and escape bytes do nothing; "q" ends before the "r" after it.
  const std::vector<int> types = run_keys(&sd, "gsrbcaQ\x1b[Aq r", &log);
  const std::vector<int> expected = {
      EV_GET_VERSION, EV_SET_SIGNAL, EV_RECEIVE_SIGNAL_SINGLE, EV_RECEIVE_SIGNAL_RANGE, EV_CLEAR,
      EV_ABORT,       EV_QUIT};
  EXPECT_EQ(types, expected);
  EXPECT_NE(log.find("INFO: Exit input thead "), std::string::npos);
  EXPECT_EQ(log.find("INFO: End of keyboard input"), std::string::npos);
}

TEST(KeyboardThread, NulAndEndOfInputEndLikeQ) {
  shared_data sd;
  std::string log;
  EXPECT_EQ(run_keys(&sd, std::string("g\0r", 3), &log),
            (std::vector<int>{EV_GET_VERSION, EV_QUIT}));
  EXPECT_EQ(run_keys(&sd, "c", &log), (std::vector<int>{EV_CLEAR, EV_QUIT}));
  EXPECT_NE(log.find("INFO: End of keyboard input"), std::string::npos);
}

} // namespace
