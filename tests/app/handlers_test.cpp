// The control thread's handlers on their state: what each event changes,
// what it sends to vorix, what it logs and what it asks the window to draw.
#include "capture.h"
#include "event_queue.h"
#include "messages.h"
#include "subprocess.h"
#include "utils.h"
#include "vessik.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::xwin_calls;

class Handlers : public ::testing::Test {
protected:
  void SetUp() override {
    queue_cleanup();
    xwin_calls().clear();
    ASSERT_EQ(pipe(out_), 0);
    fcntl(out_[0], F_SETFL, O_NONBLOCK);
    sd_.fd_out = out_[1];
    control_state_alloc(&cs_);
  }
  void TearDown() override {
    queue_cleanup();
    close(out_[0]);
    close(out_[1]);
  }

  void key(int type) { handle_keyboard({SOURCE_KEYBOARD, type, nullptr}, &cs_, &sd_); }
  void receive(const message &m) {
    handle_pipe_in({SOURCE_PIPE_IN, 0, new message(m)}, &cs_, &sd_);
  }
  void receive(uint8_t type) {
    message m{};
    m.type = type;
    receive(m);
  }
  // Sends the chunks of a whole signal whose samples are all `value`.
  void receive_signal(float value, int samples = SIGNAL_LEN, uint8_t first_cid = 0) {
    uint8_t cid = first_cid;
    for (int done = 0; done < samples; done += CHUNK_SAMPLES) {
      message m{};
      m.type = MSG_COMPUTE_DATA;
      m.data.data.chunk_id = cid++;
      m.data.data.nbr_samples = static_cast<uint8_t>(std::min(CHUNK_SAMPLES, samples - done));
      for (int i = 0; i < CHUNK_SAMPLES; ++i) {
        m.data.data.data[i] = value;
      }
      receive(m);
    }
  }
  // Handles the follow-up events the handlers queued for themselves.
  int run_follow_ups() {
    int n = 0;
    event ev;
    while (queue_pop_timeout(&ev, 0)) {
      handle_keyboard(ev, &cs_, &sd_);
      ++n;
    }
    return n;
  }
  // Frames written to vorix since the last call.
  std::vector<message> sent() {
    std::vector<message> msgs;
    uint8_t buf[8192];
    const ssize_t n = read(out_[0], buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      int len = 0;
      EXPECT_TRUE(get_message_size(buf[at], &len));
      message m{};
      EXPECT_TRUE(parse_message_buf(buf + at, len, &m));
      msgs.push_back(m);
      at += len;
    }
    return msgs;
  }

  int out_[2] = {-1, -1};
  shared_data sd_;
  control_state cs_;
  testsupport::StderrCapture log_;
};

TEST_F(Handlers, RangeComputesTwentyOneSignalsUpToHeartRate110) {
  key(EV_RECEIVE_SIGNAL_RANGE);
  EXPECT_EQ(sd_.signal_param.heart_rate_mean, 10.0);
  std::vector<double> rates;
  for (int i = 0; i <= RANGE_END; ++i) {
    ASSERT_EQ(run_follow_ups(), 1); // EV_SET_SIGNAL
    std::vector<message> m = sent();
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].type, MSG_SET_SIGNAL);
    rates.push_back(m[0].data.set_signal.heart_rate_mean);
    receive(MSG_OK);
    ASSERT_EQ(run_follow_ups(), 1); // EV_RECEIVE_SIGNAL_SINGLE
    m = sent();
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].type, MSG_COMPUTE);
    receive_signal(static_cast<float>(i));
    receive(MSG_DONE);
  }
  EXPECT_EQ(run_follow_ups(), 0) << "no 22nd signal";
  EXPECT_FALSE(cs_.receive_signal_range);
  EXPECT_FALSE(cs_.computing);
  EXPECT_EQ(sd_.signal_param.heart_rate_mean, 110.0);
  ASSERT_EQ(rates.size(), 21u);
  EXPECT_EQ(rates.front(), 10.0);
  EXPECT_EQ(rates.back(), 110.0);

  const std::string log = log_.text();
  EXPECT_NE(log.find("INFO: Received signal 20 of the range 0--20\n"), std::string::npos);
  EXPECT_EQ(testsupport::count_of(log, "DEBUG: MSG_OK but in receive_signal_range  -> "
                                       "EV_RECEIVE_SIGNAL_SINGLE\n"),
            21);
  // The last plot shows the last signal (value 20) with its y range.
  ASSERT_GE(xwin_calls().size(), 2u);
  const auto &set = xwin_calls()[xwin_calls().size() - 2];
  EXPECT_EQ(set.what, "set_plot");
  EXPECT_FLOAT_EQ(set.low, 19.5f);
  EXPECT_FLOAT_EQ(set.high, 20.5f);
  EXPECT_EQ(xwin_calls().back().y, std::vector<float>(SIGNAL_LEN, 20.0f));
}

TEST_F(Handlers, SingleSignalSetsTheYRangeFromItsValues) {
  key(EV_RECEIVE_SIGNAL_SINGLE);
  EXPECT_EQ(sent()[0].type, MSG_COMPUTE);
  receive_signal(0.0f);
  cs_.signal_data[100] = -3.0f;
  cs_.signal_data[200] = 4.0f;
  receive(MSG_DONE);
  ASSERT_EQ(xwin_calls().size(), 2u);
  EXPECT_EQ(xwin_calls()[0].n, SIGNAL_LEN);
  EXPECT_FLOAT_EQ(xwin_calls()[0].low, -3.5f);
  EXPECT_FLOAT_EQ(xwin_calls()[0].high, 4.5f);
  EXPECT_FALSE(cs_.computing);
}

TEST_F(Handlers, WrongCidDropsTheRestAndDoneReportsMissingValues) {
  key(EV_RECEIVE_SIGNAL_SINGLE);
  receive_signal(1.0f, SIGNAL_LEN, 1); // starts at cid 1 instead of 0
  EXPECT_EQ(cs_.cid, 0);
  EXPECT_EQ(cs_.received, 0);
  receive(MSG_DONE);
  const std::string log = log_.text();
  EXPECT_NE(log.find("WARN: received signal data has cid 1 which is different from cid 0 - "
                     "cannot align data to the grid properly\n"),
            std::string::npos);
  EXPECT_NE(log.find("WARN: vorix reports the computation is done but not all expected values "
                     "have been received 0 / 722 \n"),
            std::string::npos);
  EXPECT_TRUE(xwin_calls().empty()) << "the plot keeps its former content";
}

TEST_F(Handlers, OverfullChunkStoresWhatFitsAndStopsComputing) {
  key(EV_RECEIVE_SIGNAL_SINGLE);
  receive_signal(2.0f, 6 * CHUNK_SAMPLES);
  EXPECT_EQ(cs_.received, SIGNAL_LEN);
  EXPECT_FALSE(cs_.computing);
  EXPECT_EQ(cs_.cid, 6);
  EXPECT_NE(log_.text().find("ERROR: Received data cannot fit to the signal_data\n"),
            std::string::npos);
  receive(MSG_DONE);
  EXPECT_NE(log_.text().find("WARN: vorix reports the computation is done but the computing is "
                             "false\n"),
            std::string::npos);
}

TEST_F(Handlers, DoneWithMissingValuesInRangeModeQueuesNoNextStep) {
  key(EV_RECEIVE_SIGNAL_RANGE);
  run_follow_ups();
  receive(MSG_OK);
  run_follow_ups();
  sent();
  receive_signal(1.0f, 300);
  receive(MSG_DONE);
  EXPECT_TRUE(cs_.receive_signal_range);
  EXPECT_EQ(run_follow_ups(), 0);
  EXPECT_TRUE(sent().empty());
}

TEST_F(Handlers, CommandsOutOfTurn) {
  // "s" outside a range: nothing sent, nothing printed.
  key(EV_SET_SIGNAL);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(log_.text(), "");

  // Abort while idle warns and still sends MSG_ABORT.
  key(EV_ABORT);
  EXPECT_NE(log_.text().find("WARN: Abort requested but it is not computing\n"), std::string::npos);
  ASSERT_EQ(sent().size(), 1u);

  // "r" or "b" while computing are refused with the discard warning.
  key(EV_RECEIVE_SIGNAL_SINGLE);
  sent();
  key(EV_RECEIVE_SIGNAL_SINGLE);
  key(EV_RECEIVE_SIGNAL_RANGE);
  EXPECT_EQ(testsupport::count_of(log_.text(), "WARN: New computation requested but it is "
                                               "discarded due on ongoing computation\n"),
            2);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(cs_.receive_signal_range);

  // Data and MSG_DONE without a computation are reported and ignored.
  receive(MSG_ABORT);
  EXPECT_FALSE(cs_.computing);
  receive_signal(1.0f, 10);
  EXPECT_NE(log_.text().find("WARN: vorix sends new data without computing \n"), std::string::npos);
  EXPECT_EQ(cs_.received, 0);
}

TEST_F(Handlers, QuitAbortsOnlyARunningComputation) {
  key(EV_QUIT);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(sd_.quit, 1);

  sd_.quit = 0;
  key(EV_RECEIVE_SIGNAL_SINGLE);
  sent();
  key(EV_QUIT);
  const std::vector<message> m = sent();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].type, MSG_ABORT);
  EXPECT_EQ(sd_.quit, 1);
}

TEST_F(Handlers, ClearDrawsAFlatSignalWithTheCurrentLimits) {
  cs_.signal_data[5] = 3.0f;
  key(EV_CLEAR);
  ASSERT_EQ(xwin_calls().size(), 2u);
  EXPECT_EQ(xwin_calls()[0].what, "set_plot");
  EXPECT_FLOAT_EQ(xwin_calls()[0].low, 0.0f);
  EXPECT_FLOAT_EQ(xwin_calls()[0].high, 9.0f);
  EXPECT_EQ(xwin_calls()[1].y, std::vector<float>(SIGNAL_LEN, 0.0f));
}

TEST_F(Handlers, PeerMessagesAreLogged) {
  message v{};
  v.type = MSG_VERSION;
  v.data.version = {1, 4, 2};
  receive(v);
  v.data.version = {2, 0, 0};
  receive(v);
  message s{};
  s.type = MSG_STARTUP;
  std::memcpy(s.data.startup.message, "vorix-sim", 9);
  receive(s);
  receive(MSG_ERROR);
  const std::string log = log_.text();
  EXPECT_NE(log.find("INFO: vorix ver. 1.4-p2\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: vorix ver. 2.0\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: vorix restarted - 'vorix-sim'\n"), std::string::npos);
  EXPECT_NE(log.find("WARN: Receive error from vorix\n"), std::string::npos);
}

// A signal that cannot be plotted: the picture stays, the computation is
// over and so is a range, and the next request goes through.
TEST_F(Handlers, SignalThatCannotBePlottedIsDroppedAndEndsTheRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    std::vector<std::pair<int, float>> samples; // index, value
    bool range;
    const char *line;
  };
  const Case cases[] = {
      {{{100, inf}}, true, "ERROR: vorix sent a corrupt signal: 1 of 722 samples are not finite"},
      {{{0, -inf}, {721, std::nanf("")}},
       false,
       "ERROR: vorix sent a corrupt signal: 2 of 722 samples are not finite"},
      {{{5, std::nanf("")}}, true, "ERROR: vorix sent a corrupt signal: 1 of 722 samples"},
      {{{3, big}, {4, -big}},
       true,
       "ERROR: vorix sent a corrupt signal: its values -3.40282e+38 .. 3.40282e+38 are too far "
       "apart to plot"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    xwin_calls().clear();
    if (c.range) {
      key(EV_RECEIVE_SIGNAL_RANGE);
      run_follow_ups();
      receive(MSG_OK);
      run_follow_ups();
    } else {
      key(EV_RECEIVE_SIGNAL_SINGLE);
    }
    sent();
    ASSERT_TRUE(cs_.computing);
    receive_signal(1.0f);
    for (const auto &[at, value] : c.samples) {
      cs_.signal_data[at] = value;
    }
    receive(MSG_DONE);
    EXPECT_TRUE(xwin_calls().empty()) << "the plot keeps its former content";
    EXPECT_FLOAT_EQ(cs_.plot_min, PLOT_MIN_START);
    EXPECT_FLOAT_EQ(cs_.plot_max, PLOT_MAX_START);
    EXPECT_FALSE(cs_.computing);
    EXPECT_FALSE(cs_.receive_signal_range);
    EXPECT_EQ(run_follow_ups(), 0) << "no next range step";
    const std::string log = log_.text();
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(log.find("DEBUG: Plot y range"), std::string::npos) << log;
    EXPECT_EQ(log.find("WARN: The range 0--20 has been stopped at signal 0: vorix sent corrupt "
                       "data\n") != std::string::npos,
              c.range)
        << log;
    // Not stuck: the next request starts a computation.
    key(EV_RECEIVE_SIGNAL_SINGLE);
    EXPECT_TRUE(cs_.computing);
    key(EV_ABORT);
    sent();
    log_.clear();
  }
}

TEST_F(Handlers, RequestThatCannotBeSentStartsNothing) {
  close(out_[0]); // vorix has gone: the write fails with EPIPE
  out_[0] = open("/dev/null", O_RDONLY);
  signal(SIGPIPE, SIG_IGN);
  key(EV_RECEIVE_SIGNAL_SINGLE);
  EXPECT_FALSE(cs_.computing);
  key(EV_RECEIVE_SIGNAL_SINGLE); // tried again, not refused as a running computation
  EXPECT_FALSE(cs_.computing);
  std::string log = log_.text();
  EXPECT_EQ(
      testsupport::count_of(log, "ERROR: send_message() does not send all bytes of the message!\n"),
      2);
  EXPECT_EQ(log.find("discarded due on ongoing computation"), std::string::npos) << log;

  // A range whose parameters cannot be sent is over.
  key(EV_RECEIVE_SIGNAL_RANGE);
  EXPECT_EQ(run_follow_ups(), 1);
  EXPECT_FALSE(cs_.receive_signal_range);
  EXPECT_FALSE(cs_.range_set_sent);
  log = log_.text();
  EXPECT_NE(log.find("WARN: The range 0--20 has been stopped at signal 0: the parameters could "
                     "not be sent\n"),
            std::string::npos)
      << log;
}

TEST_F(Handlers, RestartOfVorixEndsAComputationAndARange) {
  message startup{};
  startup.type = MSG_STARTUP;
  std::memcpy(startup.data.startup.message, "vorix-sim", 9);

  // While idle it is only logged.
  receive(startup);
  EXPECT_EQ(log_.text(), "INFO: vorix restarted - 'vorix-sim'\n");

  // In the middle of a computation: it is over, and "r" is not refused.
  key(EV_RECEIVE_SIGNAL_SINGLE);
  receive_signal(1.0f, 300);
  receive(startup);
  EXPECT_FALSE(cs_.computing);
  EXPECT_NE(log_.text().find("WARN: The computation has been stopped: vorix restarted\n"),
            std::string::npos);
  key(EV_RECEIVE_SIGNAL_SINGLE);
  EXPECT_TRUE(cs_.computing);
  receive_signal(2.0f);
  receive(MSG_DONE);
  EXPECT_FALSE(cs_.computing);

  // Between two steps of a range: the range is over, and the next single
  // signal is not counted as one of its steps.
  key(EV_RECEIVE_SIGNAL_RANGE);
  run_follow_ups();
  receive(MSG_OK);
  run_follow_ups();
  receive_signal(3.0f);
  receive(MSG_DONE);
  ASSERT_EQ(run_follow_ups(), 1); // the next step's parameters went out
  EXPECT_TRUE(cs_.range_set_sent);
  receive(startup);
  EXPECT_FALSE(cs_.receive_signal_range);
  EXPECT_FALSE(cs_.range_set_sent);
  EXPECT_NE(
      log_.text().find("WARN: The range 0--20 has been stopped at signal 1: vorix restarted\n"),
      std::string::npos);
  receive(MSG_OK); // the old step's answer, if it still comes, starts nothing
  EXPECT_EQ(run_follow_ups(), 0);
  key(EV_RECEIVE_SIGNAL_SINGLE);
  receive_signal(4.0f);
  receive(MSG_DONE);
  EXPECT_EQ(log_.text().find("INFO: Received signal 1 of the range"), std::string::npos);
  EXPECT_EQ(run_follow_ups(), 0);
}

// Bytes from vorix never reach the terminal raw: the words and line breaks
// stay, the bytes that are not printable are shown as \xNN.
TEST_F(Handlers, PeerTextReachesTheLogEscaped) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"vorix-sim", "vorix-sim"},
      {std::string("\x1b]0;pwn\x07!", 9), "\\x1b]0;pwn\\x07!"},
      {std::string("ab\0cdefgh", 9), "ab"}, // the text ends at its first NUL
      {"a\\b\r\n\x7f\xff\x80z", "a\\x5cb\\x0d\\x0a\\x7f\\xff\\x80z"},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(c.bytes.size(), 9u);
    message m{};
    m.type = MSG_STARTUP;
    std::memcpy(m.data.startup.message, c.bytes.data(), 9);
    receive(m);
    EXPECT_EQ(log_.text(), "INFO: vorix restarted - '" + c.shown + "'\n");
    log_.clear();
  }
  const uint8_t esc = 0x1b;
  EXPECT_EQ(printable_bytes(&esc, 1), "\\x1b");
}

} // namespace
