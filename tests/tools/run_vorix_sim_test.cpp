// run_vorix_sim_test.cpp - the vorix-sim program over real named pipes, with the
// test acting as the client: hand-shake, requests and answers, chunked
// computations, abort, reconnection, the fault flags and the command line.
// The signal model itself is tested in ecg_model_test.cpp.
#include "ecg_model.h"
#include "messages.h"
#include "server.h"
#include "subprocess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using testsupport::Subprocess;
using testsupport::TempDir;
using clock_type = std::chrono::steady_clock;
using frame_bytes = std::vector<std::uint8_t>;

namespace {

// The time allowed for each expected frame, connection or process exit.
constexpr auto ANSWER_TIMEOUT = 5000ms;
// Long enough to tell "nothing more comes" from a late frame.
constexpr auto QUIET_PERIOD = 600ms;
// The number of full CHUNK_SAMPLES chunks; LAST_CHUNK_COUNT is what remains for the sixth.
// Example: if SIGNAL_SAMPLES were 700 with 128-sample chunks, the sixth would hold 700 - 640 = 60.
constexpr int FULL_CHUNKS = 5;
constexpr int LAST_CHUNK_COUNT = vorix_sim::SIGNAL_SAMPLES - FULL_CHUNKS * CHUNK_SAMPLES;

// Value-initialised, so every payload byte of the message is zero.
message make(std::uint8_t type) {
  message m{};
  m.type = type;
  return m;
}

// A MSG_SET_SIGNAL request carrying the four parameters in the order the brace lists use: heart
// rate, low frequency, high frequency, ratio.
message set_signal(signal_param p) {
  message m = make(MSG_SET_SIGNAL);
  m.data.set_signal = p;
  return m;
}

// The client's side of the two pipes: reads the server's output pipe, writes
// its input pipe, and frames the bytes as the real client does.
class pipe_client {
public:
  pipe_client(std::string in_path, std::string out_path)
      : in_path_(std::move(in_path)), out_path_(std::move(out_path)) {}
  ~pipe_client() { disconnect(); }
  pipe_client(const pipe_client &) = delete;
  pipe_client &operator=(const pipe_client &) = delete;

  // Opens the read end without waiting, waits for the server's first bytes,
  // then opens the write end (the server's read end is open by then).
  bool connect() { return open_read_end() && open_write_end(); }
  // The two halves of connect(): the read end, and the server's first bytes.
  bool open_read_end() {
    const auto end = clock_type::now() + ANSWER_TIMEOUT;
    // A nonblocking read open of a FIFO succeeds even with no writer; the open is retried every 10
    // ms, for example while the path is not there yet, until ANSWER_TIMEOUT.
    while ((rd_ = ::open(out_path_.c_str(), O_RDONLY | O_NONBLOCK)) < 0) {
      if (clock_type::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(10ms);
    }
    pollfd p = {rd_, POLLIN, 0};
    // Data ready on the read end shows that the server has opened its write end and written; the
    // result is false on time-out.
    return ::poll(&p, 1, static_cast<int>(ANSWER_TIMEOUT.count())) > 0;
  }
  bool open_write_end() {
    // A nonblocking write open of a FIFO fails with ENXIO while no reader has it open, which is
    // why connect calls this only after the server has written.
    wr_ = ::open(in_path_.c_str(), O_WRONLY | O_NONBLOCK);
    return wr_ >= 0;
  }

  void disconnect() {
    // Each open end is closed and set to -1, so a second call, or the destructor after an explicit
    // call, closes nothing twice.
    for (int *fd : {&rd_, &wr_}) {
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
    }
  }
  // Leaves the write end open, which the tests of a half-closed client need.
  void close_read_end() {
    ::close(rd_);
    rd_ = -1;
  }
  void close_write_end() {
    ::close(wr_);
    wr_ = -1;
  }

  void send_bytes(const frame_bytes &bytes) {
    // With a nonblocking write end a full pipe gives a short write or -1, which fails the
    // assertion instead of hanging.
    ASSERT_EQ(::write(wr_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void send(const message &m) {
    std::uint8_t buf[MESSAGE_BUF_SIZE];
    int len = 0;
    // A fatal assertion in this void helper returns only from the helper; the test goes on unless
    // it checks for a fatal failure.
    ASSERT_TRUE(fill_message_buf(&m, buf, sizeof buf, &len));
    send_bytes(frame_bytes(buf, buf + len));
  }

  // Up to n bytes; fewer when the deadline passes. Rides over a moment
  // without a writer (the server restarting).
  frame_bytes read_bytes(std::size_t n, std::chrono::milliseconds timeout) {
    frame_bytes out;
    const auto end = clock_type::now() + timeout;
    while (out.size() < n) {
      // The remaining time is rounded up to whole milliseconds, so a sub-millisecond rest still
      // gets one poll.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - clock_type::now());
      if (left.count() <= 0) {
        break;
      }
      pollfd p = {rd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        break;
      }
      std::uint8_t buf[MESSAGE_BUF_SIZE];
      // Asks for no more than is still wanted, so the bytes of the next frame stay in the pipe for
      // the next read.
      const ssize_t got = ::read(rd_, buf, std::min(sizeof buf, n - out.size()));
      if (got > 0) {
        out.insert(out.end(), buf, buf + got);
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return out;
  }

  // One frame by its type byte, checksum not checked; empty on time-out.
  frame_bytes read_frame(std::chrono::milliseconds timeout = ANSWER_TIMEOUT) {
    frame_bytes frame = read_bytes(1, timeout);
    int size = 0;
    // get_message_size gives the whole frame length from the type byte; for a byte it does not
    // know, that single byte is returned as the frame.
    if (frame.empty() || !get_message_size(frame[0], &size)) {
      return frame;
    }
    // Example: a size of 3 asks for 2 more bytes; on time-out fewer arrive and the frame is
    // returned short.
    const frame_bytes rest = read_bytes(static_cast<std::size_t>(size - 1), timeout);
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
  }

  std::optional<message> read_message(std::chrono::milliseconds timeout = ANSWER_TIMEOUT) {
    const frame_bytes frame = read_frame(timeout);
    message m{};
    // nullopt on time-out, on a short frame, or when parse_message_buf rejects the bytes,
    // including a frame with a failed checksum.
    if (frame.empty() || !parse_message_buf(frame.data(), static_cast<int>(frame.size()), &m)) {
      return std::nullopt;
    }
    return m;
  }

  // Reads frames until one of the given type; the types passed over are
  // appended to skipped.
  std::optional<message> read_until(std::uint8_t type, std::vector<int> *skipped = nullptr) {
    // Ends at the wanted type or at the first read_message failure, which returns nullopt; the
    // skipped types let a test check what came in between.
    for (;;) {
      std::optional<message> m = read_message();
      if (!m || m->type == type) {
        return m;
      }
      if (skipped != nullptr) {
        skipped->push_back(m->type);
      }
    }
  }

private:
  std::string in_path_;
  std::string out_path_;
  int rd_ = -1;
  int wr_ = -1;
};

// Receives a whole computation: the samples of the chunks, their cids and
// counts, up to MSG_DONE.
struct received_signal {
  std::vector<float> samples;
  std::vector<int> cids;
  std::vector<int> counts;
  bool done = false;
};

// Ends on MSG_DONE, on a read failure with done left false, or on any other type, which fails the
// test; samples are appended in arrival order without checking cids.
received_signal receive_signal(pipe_client &client) {
  received_signal r;
  while (std::optional<message> m = client.read_message()) {
    if (m->type == MSG_DONE) {
      r.done = true;
      break;
    }
    if (m->type != MSG_COMPUTE_DATA) {
      ADD_FAILURE() << "unexpected message type " << int(m->type) << " during a computation";
      break;
    }
    r.cids.push_back(m->data.data.chunk_id);
    r.counts.push_back(m->data.data.nbr_samples);
    r.samples.insert(r.samples.end(), m->data.data.data,
                     m->data.data.data + m->data.data.nbr_samples);
  }
  return r;
}

// Bitwise comparison: no tolerance, and a NaN matches a NaN with the same bits.
bool same_bits(const std::vector<float> &a, const std::vector<float> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Paths with a blank and quotes, made as named pipes before the server starts.
class VorixSim : public ::testing::Test {
protected:
  void SetUp() override {
    // The pipes exist before any server starts; HelpUnknownFlagsAndPaths covers a server that
    // makes them itself.
    ASSERT_EQ(::mkfifo(in_path.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(out_path.c_str(), 0600), 0);
  }

  // Each call starts a fresh server on the same pipes; the returned Subprocess kills a server that
  // is still running when it is destroyed.
  std::unique_ptr<Subprocess> start(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {VORIX_SIM_BIN, "--in", in_path, "--out", out_path};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return std::make_unique<Subprocess>(argv);
  }

  // dir comes first so that the paths can be built from it; members are destroyed in reverse
  // order, so the client closes its ends before the directory is removed.
  TempDir dir;
  const std::string in_path = dir.file("vorix in 'q'");
  const std::string out_path = dir.file("vorix \"out\"");
  pipe_client client{in_path, out_path};
};

} // namespace

TEST_F(VorixSim, AnswersStartupVersionAndSetSignal) {
  // With --once the server exits once its first client leaves, as checked at the end.
  auto sim = start({"--once"});
  ASSERT_TRUE(client.connect()) << sim->err();
  std::optional<message> startup = client.read_message();
  ASSERT_TRUE(startup);
  ASSERT_EQ(startup->type, MSG_STARTUP);
  // All STARTUP_TEXT_LEN bytes are compared, so extra bytes or a different field length would fail
  // too.
  EXPECT_EQ(
      std::string(reinterpret_cast<const char *>(startup->data.startup.message), STARTUP_TEXT_LEN),
      "vorix-sim");

  client.send(make(MSG_GET_VERSION));
  std::optional<message> version = client.read_message();
  ASSERT_TRUE(version);
  ASSERT_EQ(version->type, MSG_VERSION);
  EXPECT_EQ(version->data.version.major, 1);
  EXPECT_EQ(version->data.version.minor, 4);
  EXPECT_EQ(version->data.version.patch, 2);

  struct case_t {
    signal_param p;
    std::uint8_t answer;
  };
  // Three cases on the limits are accepted; then one field at a time goes just outside, or is NaN
  // or infinity. Each answer is read before the next request.
  const case_t cases[] = {
      {{60.0, 0.1, 0.25, 0.5}, MSG_OK},        {{10.0, 0.5, 1.0, 0.0}, MSG_OK},
      {{200.0, 0.1, 0.25, 1.0}, MSG_OK},       {{9.5, 0.1, 0.25, 0.5}, MSG_ERROR},
      {{200.5, 0.1, 0.25, 0.5}, MSG_ERROR},    {{60.0, 0.05, 0.25, 0.5}, MSG_ERROR},
      {{60.0, 0.1, 1.5, 0.5}, MSG_ERROR},      {{60.0, 0.1, 0.25, 1.5}, MSG_ERROR},
      {{60.0, 0.1, 0.25, -0.1}, MSG_ERROR},    {{std::nan(""), 0.1, 0.25, 0.5}, MSG_ERROR},
      {{60.0, 0.1, INFINITY, 0.5}, MSG_ERROR},
  };
  for (const case_t &c : cases) {
    client.send(set_signal(c.p));
    std::optional<message> answer = client.read_message();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, c.answer) << c.p.heart_rate_mean << " " << c.p.low_freq << " "
                                      << c.p.high_freq << " " << c.p.freq_ratio;
  }

  client.disconnect();
  EXPECT_EQ(sim->wait(ANSWER_TIMEOUT), 0) << "--once ends when the client leaves";
  // At least one MSG_SET_SIGNAL must appear in the server's log.
  EXPECT_NE(sim->err().find("vorix-sim: MSG_SET_SIGNAL"), std::string::npos);
}

TEST_F(VorixSim, ComputeSendsTheModelSignalInSixChunksThenDone) {
  auto sim = start({"--once", "--seed", "9"});
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));

  const signal_param p = {72.0, 0.12, 0.3, 0.4};
  client.send(set_signal(p));
  ASSERT_EQ(client.read_message()->type, MSG_OK);

  // The seed advances per computation: with --seed 9 the first must equal generate_ecg(p, 9) and
  // the second generate_ecg(p, 10), bit for bit.
  for (std::uint64_t seed : {9u, 10u}) {
    client.send(make(MSG_COMPUTE));
    const received_signal r = receive_signal(client);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.cids, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Five chunks of 128 samples and a last one with the remainder, with chunk ids 0 to 5 in
    // order.
    EXPECT_EQ(r.counts, (std::vector<int>{128, 128, 128, 128, 128, LAST_CHUNK_COUNT}));
    EXPECT_TRUE(same_bits(r.samples, vorix_sim::generate_ecg(p, seed)))
        << "computation with seed " << seed << " differs from the model";
  }
}

TEST_F(VorixSim, AbortStopsTheComputationWithoutDone) {
  // Chunks 150 ms apart leave time for the second request and the abort to arrive while chunks are
  // still pending.
  auto sim = start({"--once", "--chunk-delay-ms", "150"});
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));

  client.send(make(MSG_COMPUTE));
  std::optional<message> first = client.read_message();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->type, MSG_COMPUTE_DATA);

  // A second request while computing is refused; the computation goes on.
  client.send(make(MSG_COMPUTE));
  std::vector<int> skipped;
  // Chunks may keep arriving before the refusal; only MSG_COMPUTE_DATA may be passed over.
  ASSERT_TRUE(client.read_until(MSG_ERROR, &skipped));
  for (int type : skipped) {
    EXPECT_EQ(type, MSG_COMPUTE_DATA);
  }

  client.send(make(MSG_ABORT));
  skipped.clear();
  ASSERT_TRUE(client.read_until(MSG_ABORT, &skipped));
  for (int type : skipped) {
    EXPECT_EQ(type, MSG_COMPUTE_DATA) << "only chunks may come before the abort answer";
  }
  // Chunks are 150 ms apart, so a computation that kept running would pass more chunks than this.
  EXPECT_LT(skipped.size(), 4u) << "the abort must stop the computation midway";
  // The QUIET_PERIOD of 600 ms spans four chunk delays of 150 ms, so a chunk still being sent
  // would show up.
  EXPECT_TRUE(client.read_frame(QUIET_PERIOD).empty()) << "nothing, and no MSG_DONE, after abort";

  // Abort while idle is answered too, and a new computation runs in full.
  client.send(make(MSG_ABORT));
  ASSERT_EQ(client.read_message()->type, MSG_ABORT);
  client.send(make(MSG_COMPUTE));
  const received_signal r = receive_signal(client);
  EXPECT_TRUE(r.done);
  EXPECT_EQ(r.samples.size(), static_cast<std::size_t>(vorix_sim::SIGNAL_SAMPLES));
}

TEST_F(VorixSim, DropsCorruptInputAndKeepsServing) {
  auto sim = start({"--once"});
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));

  client.send_bytes({0x0A});       // not a message type
  client.send_bytes({0x04, 0x00}); // MSG_GET_VERSION with a bad checksum
  client.send_bytes({0x07, 1, 2}); // MSG_SET_SIGNAL cut short
  // Waiting for this log line makes sure the short frame has been thrown away before a real
  // request follows, so the request's bytes are not taken as the rest of that frame.
  ASSERT_TRUE(sim->wait_for_err("discarded an incomplete frame", ANSWER_TIMEOUT)) << sim->err();
  client.send(make(MSG_GET_VERSION));
  std::optional<message> m = client.read_message();
  ASSERT_TRUE(m);
  // The first answer after the garbage must be the version, so none of the three pieces was
  // answered.
  EXPECT_EQ(m->type, MSG_VERSION) << "the garbage must get no answer";
  const std::string err = sim->err();
  EXPECT_NE(err.find("vorix-sim: dropped byte 0x0a"), std::string::npos) << err;
  EXPECT_NE(err.find("vorix-sim: dropped a corrupt frame of type 4"), std::string::npos) << err;
}

TEST_F(VorixSim, WaitsForTheNextClientAndGreetsItAgain) {
  // Without --once the server serves one client after another.
  auto sim = start();
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));
  client.send(set_signal({150.0, 0.1, 0.25, 0.5}));
  ASSERT_EQ(client.read_message()->type, MSG_OK);
  client.send(make(MSG_COMPUTE));
  // Only the first chunk is read, so the client leaves in the middle of the computation.
  ASSERT_EQ(client.read_message()->type, MSG_COMPUTE_DATA);
  client.disconnect(); // in the middle of the computation
  // A client that came back before the server noticed would meet the old
  // session's pipe ends.
  ASSERT_TRUE(sim->wait_for_err("closed both pipes", ANSWER_TIMEOUT)) << sim->err();

  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));
  client.send(make(MSG_COMPUTE));
  const received_signal r = receive_signal(client);
  EXPECT_TRUE(r.done);
  // Seed 2: the cut-off computation used seed 1 and the count goes on across clients, while the
  // 150 bpm setting is back to the defaults.
  EXPECT_TRUE(same_bits(r.samples, vorix_sim::generate_ecg(DEFAULT_SIGNAL_PARAM, 2)))
      << "a new client starts from the default parameters; the seed counts on";
  EXPECT_TRUE(sim->running());
  // count_of counts non-overlapping matches, which gives one line per client.
  EXPECT_EQ(testsupport::count_of(sim->err(), "client connected"), 2) << sim->err();
}

// A client that leaves by closing its read end first may close its write end
// only after the server has opened the input for the next client. That late
// hang-up belongs to the old client: the next one is served all the same.
TEST_F(VorixSim, ALateHangUpOfTheLastClientDoesNotEndTheNextSession) {
  auto sim = start();
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));
  client.close_read_end();
  // A second 'waiting for a client' shows that the server has left the first session; closing the
  // write end only then puts the hang-up into the next session.
  ASSERT_TRUE(sim->wait_for_err_count("waiting for a client", 2, ANSWER_TIMEOUT)) << sim->err();
  client.close_write_end();

  // The next client reads its greeting before it opens its write end, so the
  // server meets the old hang-up while no one writes.
  pipe_client next{in_path, out_path};
  // Only the read end is opened, so no one is writing when the old hang-up reaches the server.
  ASSERT_TRUE(next.open_read_end());
  ASSERT_TRUE(next.read_until(MSG_STARTUP));
  ASSERT_TRUE(sim->wait_for_err("no client is writing", ANSWER_TIMEOUT)) << sim->err();
  ASSERT_TRUE(next.open_write_end());
  next.send(make(MSG_COMPUTE));
  const received_signal r = receive_signal(next);
  EXPECT_TRUE(r.done) << sim->err();
  EXPECT_EQ(testsupport::count_of(sim->err(), "client connected"), 2) << sim->err();
}

TEST_F(VorixSim, NoticesAnIdleClientThatClosedOnlyItsReadEnd) {
  auto sim = start({"--once"});
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));
  client.close_read_end(); // the write end stays open
  // With --once the server must notice the closed end while idle and exit with 0; no request is
  // sent that could fail on the closed end.
  EXPECT_EQ(sim->wait(ANSWER_TIMEOUT), 0) << sim->err();
  EXPECT_NE(sim->err().find("vorix-sim: the client closed its read end"), std::string::npos);
}

TEST_F(VorixSim, ChunkFaultsFireOnTheGivenComputation) {
  struct case_t {
    std::vector<std::string> flags;
    std::vector<int> cids; // of the faulty computation
    int bad_frames;        // chunks that fail their checksum
  };
  // The value 2 in each flag names the computation to spoil, so the first computation must be
  // clean. Expected: a wrong cid in third place, chunk 2 failing its checksum and missing, an
  // extra cid 6, and MSG_DONE right after chunk 0.
  const case_t cases[] = {
      {{"--fault-wrong-cid=2"}, {0, 1, 130, 3, 4, 5}, 0},
      {{"--fault-bad-checksum=2"}, {0, 1, 3, 4, 5}, 1},
      {{"--fault-extra-chunk=2"}, {0, 1, 2, 3, 4, 5, 6}, 0},
      {{"--fault-early-done=2"}, {0}, 0},
  };
  for (const case_t &c : cases) {
    SCOPED_TRACE(c.flags[0]);
    // Each case starts its own server on the same pipes; the client connects again after the
    // previous case's disconnect.
    auto sim = start(c.flags);
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.read_until(MSG_STARTUP));
    for (int computation = 1; computation <= 2; ++computation) {
      client.send(make(MSG_COMPUTE));
      std::vector<int> cids;
      int bad = 0;
      for (;;) {
        const frame_bytes frame = client.read_frame();
        ASSERT_FALSE(frame.empty());
        message m{};
        // A frame that does not parse is counted and skipped, so the rest of the computation is
        // still read.
        if (!parse_message_buf(frame.data(), static_cast<int>(frame.size()), &m)) {
          ++bad;
          continue;
        }
        if (m.type == MSG_DONE) {
          break;
        }
        ASSERT_EQ(m.type, MSG_COMPUTE_DATA);
        cids.push_back(m.data.data.chunk_id);
      }
      const std::vector<int> clean = {0, 1, 2, 3, 4, 5};
      EXPECT_EQ(cids, computation == 2 ? c.cids : clean);
      EXPECT_EQ(bad, computation == 2 ? c.bad_frames : 0);
    }
    client.disconnect();
    // reset kills and reaps this server before the next case starts another on the same pipes.
    sim.reset();
  }
}

TEST_F(VorixSim, PauseFaultSplitsAChunkAcrossTheByteTimeout) {
  auto sim = start({"--once", "--fault-pause-ms", "700"});
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.read_until(MSG_STARTUP));
  client.send(make(MSG_COMPUTE));
  for (int cid = 0; cid < vorix_sim::FAULT_CHUNK_ID; ++cid) {
    ASSERT_EQ(client.read_message()->type, MSG_COMPUTE_DATA);
  }
  // Reading for 400 ms, less than the 700 ms pause, must give exactly half of a MAX_FRAME_LEN
  // frame.
  const frame_bytes first_half = client.read_bytes(MAX_FRAME_LEN, 400ms);
  EXPECT_EQ(first_half.size(), static_cast<std::size_t>(MAX_FRAME_LEN / 2));
  const frame_bytes rest = client.read_bytes(MAX_FRAME_LEN - first_half.size(), ANSWER_TIMEOUT);
  frame_bytes whole = first_half;
  whole.insert(whole.end(), rest.begin(), rest.end());
  message m{};
  // The halves joined must parse as one frame: the pause splits a frame but does not spoil it.
  ASSERT_TRUE(parse_message_buf(whole.data(), static_cast<int>(whole.size()), &m));
  EXPECT_EQ(m.data.data.chunk_id, vorix_sim::FAULT_CHUNK_ID);
  EXPECT_TRUE(client.read_until(MSG_DONE));
}

TEST_F(VorixSim, RestartFaultGreetsAgainAndCloseFaultExits) {
  // Three faults at once: stray bytes before the first greeting, a restart after computation 1,
  // and an exit after computation 2.
  auto sim = start({"--fault-stray-bytes", "--fault-restart", "--fault-close=2"});
  ASSERT_TRUE(client.connect());
  // The stray bytes come before the first greeting and must be exactly these four.
  EXPECT_EQ(client.read_bytes(4, ANSWER_TIMEOUT), (frame_bytes{0x0A, 0x55, 0xAA, 0xFF}));
  ASSERT_EQ(client.read_message()->type, MSG_STARTUP);

  client.send(make(MSG_COMPUTE));
  EXPECT_TRUE(receive_signal(client).done);
  // Same client, same descriptors: the server comes back by itself, without
  // stray bytes this time.
  std::optional<message> again = client.read_message();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->type, MSG_STARTUP);
  EXPECT_TRUE(sim->running());

  client.send(make(MSG_COMPUTE));
  EXPECT_TRUE(receive_signal(client).done);
  // --fault-close=2 closes the output after computation 2, and the server exits with 0.
  EXPECT_EQ(sim->wait(ANSWER_TIMEOUT), 0) << sim->err();
  EXPECT_NE(sim->err().find("fault: closed the output pipe after computation 2"),
            std::string::npos);
}

TEST_F(VorixSim, SampleVanishAndGreetingFaults) {
  auto sim = start(
      {"--fault-sample", "nan@1", "--fault-vanish=2", "--fault-startup-text", "hi\x1b]0;\x07"});
  ASSERT_TRUE(client.connect()) << sim->err();
  std::optional<message> startup = client.read_message();
  ASSERT_TRUE(startup);
  ASSERT_EQ(startup->type, MSG_STARTUP);
  // The field must hold the given text followed by zero bytes; the expected string is built with
  // an explicit length so that the embedded zeros count.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(startup->data.startup.message), 9),
            std::string("hi\x1b]0;\x07\0\0", 9));

  // Computation 1: chunk 2 starts with the sample given, the rest is the model's.
  client.send(make(MSG_COMPUTE));
  const received_signal r = receive_signal(client);
  ASSERT_TRUE(r.done);
  std::vector<float> model = vorix_sim::generate_ecg(DEFAULT_SIGNAL_PARAM, 1);
  // Index of the first sample of chunk FAULT_CHUNK_ID; once that sample is copied into the model,
  // every other sample must match bit for bit.
  const std::size_t at = vorix_sim::FAULT_CHUNK_ID * CHUNK_SAMPLES;
  EXPECT_TRUE(std::isnan(r.samples[at]));
  model[at] = r.samples[at];
  EXPECT_TRUE(same_bits(r.samples, model));

  // Computation 2: the generator goes away after chunk 2 and comes back.
  client.send(make(MSG_COMPUTE));
  std::vector<int> cids;
  for (;;) {
    std::optional<message> m = client.read_message();
    ASSERT_TRUE(m);
    if (m->type != MSG_COMPUTE_DATA) {
      EXPECT_EQ(m->type, MSG_STARTUP) << "greeted again, without MSG_DONE";
      break;
    }
    cids.push_back(m->data.data.chunk_id);
  }
  // Chunks 0 to 2 arrive, then a fresh greeting instead of the rest, and the server process keeps
  // running.
  EXPECT_EQ(cids, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(sim->running());
}

TEST_F(VorixSim, FloodFaultWritesJunkUntilTheClientLeaves) {
  auto sim = start({"--once", "--fault-flood"});
  ASSERT_TRUE(client.connect());
  const frame_bytes junk = client.read_bytes(100000, ANSWER_TIMEOUT);
  ASSERT_EQ(junk.size(), 100000u) << "more than a pipe holds: written without a pause";
  // Steps by 4, the pattern's length; 100000 is a multiple of 4, so the last slice stays in range.
  for (std::size_t i = 0; i < junk.size(); i += 4) {
    ASSERT_EQ(frame_bytes(junk.begin() + i, junk.begin() + i + 4),
              (frame_bytes{0x0A, 0x55, 0xAA, 0xFF}))
        << "at " << i;
  }
  // Leaving ends the flood; with --once the server then exits with 0.
  client.disconnect();
  EXPECT_EQ(sim->wait(ANSWER_TIMEOUT), 0) << sim->err();
}

TEST(VorixSimCommandLine, VersionPrintsNameAndVersionOnOneLine) {
  // Among other flags too: the version is printed and nothing is served.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{VORIX_SIM_BIN, "--version"},
        std::vector<std::string>{VORIX_SIM_BIN, "--once", "--version", "--in",
                                 "/nonexistent/in"}}) {
    Subprocess p(args);
    EXPECT_EQ(p.wait(), 0);
    // Exactly one line with one trailing newline, and stderr must stay empty.
    EXPECT_EQ(p.out(), std::string("vorix-sim ") + VESSIK_VERSION + "\n");
    EXPECT_EQ(p.err(), "");
  }
}

TEST(VorixSimCommandLine, HelpUnknownFlagsAndPaths) {
  Subprocess help({VORIX_SIM_BIN, "--help"});
  EXPECT_EQ(help.wait(), 0);
  for (const char *flag :
       {"--in", "--out", "--seed", "--once", "--chunk-delay-ms", "--help", "--version",
        "--fault-wrong-cid", "--fault-bad-checksum", "--fault-pause-ms", "--fault-extra-chunk",
        "--fault-early-done", "--fault-close", "--fault-restart", "--fault-stray-bytes",
        "--fault-sample", "--fault-flood", "--fault-vanish", "--fault-startup-text"}) {
    // Every flag, fault flags included, must be named in the help text.
    EXPECT_NE(help.out().find(flag), std::string::npos) << flag;
  }

  TempDir dir;
  const std::string plain = dir.file("plain file");
  std::FILE *f = std::fopen(plain.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("keep", f);
  std::fclose(f);
  const std::string fifo = dir.file("new pipe");
  // Each of these must end with status 2 and a message starting 'vorix-sim: '; the last refuses an
  // --out that is a regular file while its --in does not exist yet.
  const std::vector<std::vector<std::string>> refused = {
      {"--bogus"},
      {"--seed", "x"},
      {"--chunk-delay-ms", "-1"},
      {"--fault-pause-ms", "0"},
      {"--fault-close=0"},
      {"--fault-sample", "x"},
      {"--fault-sample", "inf@0"},
      {"--fault-startup-text", "ten bytes!"},
      {"--fault-startup-text", ""},
      {"--in"},
      {"--in", fifo, "--out", plain},
  };
  for (const auto &args : refused) {
    std::vector<std::string> argv = {VORIX_SIM_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    Subprocess p(argv);
    EXPECT_EQ(p.wait(), 2) << args[0];
    EXPECT_NE(p.err().find("vorix-sim: "), std::string::npos) << args[0];
  }
  struct stat st = {};
  // stat fails for the pipe that was never made: the paths are checked before anything is created.
  EXPECT_NE(::stat(fifo.c_str(), &st), 0) << "nothing is created when the other path is refused";
  ASSERT_EQ(::stat(plain.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 4) << "a file that is not a pipe is never overwritten";

  // Missing pipes are made.
  const std::string in = dir.file("in"), out = dir.file("out");
  Subprocess sim({VORIX_SIM_BIN, "--in", in, "--out", out});
  // The log line is waited for so that both paths exist when they are checked; the server is
  // killed when sim goes out of scope.
  ASSERT_TRUE(sim.wait_for_err("waiting for a client", ANSWER_TIMEOUT)) << sim.err();
  for (const std::string &path : {in, out}) {
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << path;
  }
}
