// The control thread's handlers on their state: what each event changes,
// what it sends to vorix, what it logs and what it asks the window to draw.
#include "capture.h"
#include "event_queue.h"
#include "messages.h"
#include "subprocess.h"
#include "vessik.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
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

TEST_F(Handlers, FailedSendIsReportedAndStateChangesStay) {
  close(out_[0]); // vorix has gone: the write fails with EPIPE
  out_[0] = open("/dev/null", O_RDONLY);
  signal(SIGPIPE, SIG_IGN);
  key(EV_RECEIVE_SIGNAL_SINGLE);
  EXPECT_TRUE(cs_.computing);
  EXPECT_NE(log_.text().find("ERROR: send_message() does not send all bytes of the message!\n"),
            std::string::npos);
}

} // namespace
