// The "Pipe In" receiver fed through real pipes: stale bytes, unknown type
// bytes, silence inside a frame, corrupt frames, quitting, and a generator
// that closes its end and comes back.
#include "capture.h"
#include "event_queue.h"
#include "io_nonblock.h"
#include "messages.h"
#include "pipe_io.h"
#include "shared_data.h"
#include "subprocess.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::StderrCapture;

std::vector<uint8_t> frame_of(const message &m) {
  std::vector<uint8_t> buf(MESSAGE_BUF_SIZE);
  int len = 0;
  EXPECT_TRUE(fill_message_buf(&m, buf.data(), MESSAGE_BUF_SIZE, &len));
  buf.resize(static_cast<size_t>(len));
  return buf;
}

message simple(uint8_t type) {
  message m{};
  m.type = type;
  return m;
}

void write_all(int fd, const std::vector<uint8_t> &bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Pops the next pipe event within the deadline; returns its message type or -1.
int next_message_type(std::chrono::milliseconds deadline = 2000ms) {
  event ev{};
  if (!queue_pop_timeout(&ev, static_cast<int>(deadline.count()))) {
    return -1;
  }
  EXPECT_EQ(ev.source, SOURCE_PIPE_IN);
  auto *msg = static_cast<message *>(ev.data);
  if (msg == nullptr) {
    return 100 + ev.type; // the receiver's own EV_QUIT
  }
  const int type = msg->type;
  delete msg;
  return type;
}

class Receiver : public ::testing::Test {
protected:
  void SetUp() override { queue_cleanup(); }
  void TearDown() override {
    if (thread_.joinable()) {
      stop();
    }
    queue_cleanup();
  }
  void start() {
    thread_ = std::thread([this] { pipe_io_rx_thread(&sd_); });
  }
  void stop() {
    pthread_mutex_lock(&sd_.mutex);
    sd_.quit = 1;
    pthread_mutex_unlock(&sd_.mutex);
    thread_.join();
  }
  shared_data sd_;
  std::thread thread_;
};

TEST_F(Receiver, FramesChecksAndSkipsWhatIsNotAFrame) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  sd_.fd_in = p[0];
  StderrCapture log;

  // Stale bytes before the start are drained up to the first 500 ms pause.
  write_all(p[1], frame_of(simple(MSG_ABORT)));
  write_all(p[1], {0x55, 0x66});
  start();
  ASSERT_TRUE(log.wait_for("DEBUG: Stale input drained (4 bytes), receiving from vorix\n", 5s))
      << log.text();

  // An unknown type byte is reported and skipped; the frame after it counts.
  // A byte that would act on a terminal is shown escaped.
  write_all(p[1], {0x0A, 0x1B});
  write_all(p[1], frame_of(simple(MSG_OK)));
  EXPECT_EQ(next_message_type(), MSG_OK);

  // A full-length data frame with a bad checksum is dropped; the next is fine.
  message data{};
  data.type = MSG_COMPUTE_DATA;
  data.data.data.nbr_samples = 128;
  std::vector<uint8_t> bad = frame_of(data);
  bad.back() ^= 0x01;
  write_all(p[1], bad);
  write_all(p[1], frame_of(simple(MSG_DONE)));
  EXPECT_EQ(next_message_type(), MSG_DONE);

  // A frame cut by silence is discarded, then framing starts afresh.
  write_all(p[1], {MSG_VERSION, 1});
  ASSERT_TRUE(
      log.wait_for("WARN: the packet has not been received discard what has been read\n", 5s));
  message version{};
  version.type = MSG_VERSION;
  version.data.version = {1, 4, 2};
  write_all(p[1], frame_of(version));
  EXPECT_EQ(next_message_type(), MSG_VERSION);

  const auto asked = std::chrono::steady_clock::now();
  stop();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 1200ms);
  EXPECT_EQ(next_message_type(100ms), 100 + EV_QUIT);
  EXPECT_EQ(next_message_type(100ms), -1) << "nothing stale or corrupt was queued";

  const std::string text = log.text();
  EXPECT_NE(text.find("ERROR: Unknown message type has been received 0xa\n - '\\x0a'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ERROR: Unknown message type has been received 0x1b\n - '\\x1b'"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << "no raw escape byte in the log";
  EXPECT_NE(text.find("ERROR: Cannot parse message type 9\n"), std::string::npos);
  EXPECT_NE(text.find("WARN: the packet has not been received discard what has been read\n"),
            std::string::npos);
  EXPECT_NE(text.find("INFO: Exit io_rx_thread "), std::string::npos);
  EXPECT_EQ(text.find("Unknown message type has been received 0x55"), std::string::npos)
      << "stale bytes must be drained silently";
  close(p[0]);
  close(p[1]);
}

TEST_F(Receiver, WaitsForARestartedGeneratorWithoutSpinning) {
  testsupport::TempDir dir;
  const std::string path = dir.file("vorix out"); // a blank in the path
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  sd_.path_in = path.c_str();
  sd_.fd_in = io_open_read(path.c_str());
  ASSERT_GE(sd_.fd_in, 0);
  StderrCapture log;

  int writer = open(path.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  start();
  ASSERT_TRUE(log.wait_for("DEBUG: Stale input drained", 5s));
  write_all(writer, frame_of(simple(MSG_OK)));
  EXPECT_EQ(next_message_type(), MSG_OK);

  close(writer); // the generator goes away
  ASSERT_TRUE(log.wait_for("WARN: vorix has closed its end of the pipe", 5s));
  // Said once, not once per pass: nothing more in longer than a pass.
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(testsupport::count_of(log.text(), "WARN: vorix has closed its end of the pipe"), 1);

  writer = open(path.c_str(), O_WRONLY); // ...and comes back
  ASSERT_GE(writer, 0);
  message startup{};
  startup.type = MSG_STARTUP;
  std::memcpy(startup.data.startup.message, "vorix-sim", 9);
  write_all(writer, frame_of(startup));
  EXPECT_EQ(next_message_type(), MSG_STARTUP);
  stop();
  close(writer);
  close(sd_.fd_in);
}

// A peer that writes without a pause never lets the start-up drain end; a
// quit must end the thread all the same.
TEST_F(Receiver, QuitEndsTheDrainOfAPeerThatNeverPauses) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  fcntl(p[0], F_SETPIPE_SZ, 4096);
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  sd_.fd_in = p[0];
  StderrCapture log;

  std::atomic<bool> flooding{true};
  std::atomic<long> written{0};
  std::thread flood([&] {
    const std::vector<uint8_t> junk(512, 0x55);
    while (flooding) {
      pollfd out = {p[1], POLLOUT, 0};
      if (poll(&out, 1, 10) > 0) {
        const ssize_t n = write(p[1], junk.data(), junk.size());
        written += n > 0 ? n : 0;
      }
    }
  });
  std::promise<void> ended;
  std::future<void> done = ended.get_future();
  thread_ = std::thread([&] {
    pipe_io_rx_thread(&sd_);
    ended.set_value();
  });
  // More than the pipe holds has gone through: the receiver is draining.
  for (int i = 0; i < 500 && written < 3 * 4096; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_GE(written, 3 * 4096);

  set_quit(&sd_);
  const bool in_time = done.wait_for(3s) == std::future_status::ready;
  flooding = false; // lets a drain that missed the quit end, so the test does not hang
  flood.join();
  thread_.join();
  EXPECT_TRUE(in_time) << "the drain did not notice the quit";
  EXPECT_EQ(next_message_type(100ms), 100 + EV_QUIT);
  EXPECT_EQ(log.text().find("DEBUG: Stale input drained"), std::string::npos);
  close(p[0]);
  close(p[1]);
}

} // namespace
