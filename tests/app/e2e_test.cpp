// vessik and vorix-sim end to end over real named pipes, keys from a pipe or
// a pseudo-terminal: the log lines, the exit status and the terminal mode.
#include "session.h"
#include "subprocess.h"
#include "x_server.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::count_of;
using testsupport::Session;
using testsupport::Subprocess;
using testsupport::TempDir;

// The clients' windows go to a server of this process's own, so that tests
// running in parallel on a shared server cannot disturb them.
class PrivateDisplay : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
  }
};

const auto *const kPrivateDisplay = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

// The client is taking frames from vorix once its receiver has dropped what
// lay in the pipe before it started.
constexpr const char *kReceiving = "DEBUG: Stale input drained";

bool receiving(Subprocess &c) { return c.wait_for_err(kReceiving, 10s); }

TEST(EndToEnd, VersionSignalAndRangeThenQuit) {
  Session s;
  auto c = s.client();
  ASSERT_TRUE(c->wait_for_err("INFO: Create thread 'Pipe In' OK", 10s)) << c->err();
  ASSERT_TRUE(receiving(*c)) << c->err();
  c->write_stdin("g");
  ASSERT_TRUE(c->wait_for_err("INFO: vorix ver. ", 5s)) << c->err();
  c->write_stdin("b");
  ASSERT_TRUE(c->wait_for_err("INFO: Received signal 20 of the range 0--20", 60s)) << c->err();
  c->write_stdin("r");
  // The 22nd signal plotted: its MSG_DONE has been handled, so "q" aborts nothing.
  ASSERT_TRUE(c->wait_for_err_count("DEBUG: Plot y range ", 22, 10s)) << c->err();
  EXPECT_EQ(count_of(c->err(), "cid: 5 len: 82\n"), 22);
  c->write_stdin("q");
  EXPECT_EQ(c->wait(10s), 0);

  const std::string log = c->err();
  EXPECT_EQ(count_of(log, "INFO: Request new signal\n"), 22);
  EXPECT_EQ(count_of(log, "DEBUG: Send MSG_SET_SIGNAL\n"), 21);
  EXPECT_NE(log.find("INFO: Signal param heart_rate_mean: 110.000000 "), std::string::npos);
  EXPECT_EQ(log.find("WARN:"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;
  for (const char *line : {"INFO: Create thread 'Keyboard' OK\n", "Call queue_cleanup\n",
                           "INFO: Joining the thread Keyboard has been OK\n",
                           "INFO: Joining the thread Pipe In has been OK\n",
                           "INFO: Exit input thead ", "INFO: Exit io_rx_thread "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST(EndToEnd, QuitWhileComputingAbortsAndEndOfInputQuits) {
  Session s({"--chunk-delay-ms", "200"});
  auto c = s.client();
  ASSERT_TRUE(receiving(*c)) << c->err();
  c->write_stdin("r");
  ASSERT_TRUE(c->wait_for_err("DEBUG: Received signal data cid: 0", 5s)) << c->err();
  c->close_stdin(); // end of input while vorix computes
  EXPECT_EQ(c->wait(10s), 0) << c->err();
  EXPECT_NE(c->err().find("INFO: End of keyboard input"), std::string::npos);
  // The generator saw the abort.
  EXPECT_TRUE(s.sim().wait_for_err("vorix-sim: MSG_ABORT: computation 1 stopped", 5s))
      << s.sim().err();
}

TEST(EndToEnd, RestartedGeneratorIsPickedUp) {
  Session s({"--fault-restart"});
  auto c = s.client();
  ASSERT_TRUE(receiving(*c)) << c->err();
  c->write_stdin("r");
  ASSERT_TRUE(c->wait_for_err("INFO: vorix restarted - 'vorix-sim'", 10s)) << c->err();
  c->write_stdin("r");
  ASSERT_TRUE(c->wait_for_err("DEBUG: Received signal data cid: 5 len: 82", 10s)) << c->err();
  c->write_stdin("q");
  EXPECT_EQ(c->wait(10s), 0);
}

TEST(EndToEnd, VanishedGeneratorIsReportedAndTheClientGoesOn) {
  Session s({"--fault-close"});
  auto c = s.client();
  ASSERT_TRUE(receiving(*c)) << c->err();
  c->write_stdin("r");
  ASSERT_TRUE(c->wait_for_err("WARN: vorix has closed its end of the pipe", 10s)) << c->err();
  EXPECT_EQ(s.sim().wait(5s), 0);
  c->write_stdin("g"); // nobody reads: the write fails, the client survives
  ASSERT_TRUE(c->wait_for_err("ERROR: send_message() does not send all bytes of the message!", 5s))
      << c->err();
  c->write_stdin("q");
  EXPECT_EQ(c->wait(10s), 0);
  EXPECT_EQ(count_of(c->err(), "WARN: vorix has closed its end of the pipe"), 1);
}

TEST(EndToEnd, TerminalSettingsComeBackOnQuitAndOnSignals) {
  for (int sig : {0, SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    Session s;
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    auto c = s.client(slave);
    ASSERT_TRUE(c->wait_for_err("INFO: Create thread 'Pipe In' OK", 10s)) << c->err();
    termios raw{};
    tcgetattr(slave, &raw);
    EXPECT_FALSE(raw.c_lflag & ICANON) << "raw mode while running";
    EXPECT_TRUE(raw.c_oflag & OPOST) << "output still returns the carriage";
    if (sig == 0) {
      ASSERT_EQ(write(master, "q", 1), 1);
      EXPECT_EQ(c->wait(10s), 0);
    } else {
      c->kill_with(sig);
      EXPECT_EQ(c->wait(10s), 128 + sig);
    }
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    close(master);
    close(slave);
  }
}

// Each fault of the generator, and the lines the client answers it with.
TEST(EndToEnd, GeneratorFaultsAreReportedAndSurvived) {
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"--fault-wrong-cid"},
       {"WARN: received signal data has cid 130 which is different from cid 2",
        "not all expected values have been received 256 / 722 \n"}},
      {{"--fault-bad-checksum"},
       {"ERROR: Cannot parse message type 9\n",
        "WARN: received signal data has cid 3 which is different from cid 2"}},
      {{"--fault-pause-ms", "900"},
       {"WARN: the packet has not been received discard what has been read\n"}},
      {{"--fault-extra-chunk"},
       {"ERROR: Received data cannot fit to the signal_data\n",
        "WARN: vorix reports the computation is done but the computing is false\n"}},
      {{"--fault-early-done"}, {"not all expected values have been received 128 / 722 \n"}},
      {{"--fault-sample", "inf"},
       {"ERROR: vorix sent a corrupt signal: 1 of 722 samples are not finite numbers; it is "
        "dropped and the plot keeps its former content\n"}},
      {{"--fault-sample", "nan"}, {"ERROR: vorix sent a corrupt signal: 1 of 722 samples"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags[0]);
    Session s(c.flags);
    auto client = s.client();
    ASSERT_TRUE(receiving(*client)) << client->err();
    client->write_stdin("r");
    for (const std::string &line : c.lines) {
      EXPECT_TRUE(client->wait_for_err(line, 10s)) << line << "\n" << client->err();
    }
    // The client is still at work: after an abort, which also ends a
    // computation whose end the fault swallowed, the next one goes through.
    ASSERT_TRUE(s.sim().wait_for_err("vorix-sim: computation 1 done", 10s)) << s.sim().err();
    client->write_stdin("a");
    EXPECT_TRUE(client->wait_for_err("INFO: Abort from vorix\n", 10s)) << client->err();
    client->write_stdin("r");
    EXPECT_TRUE(client->wait_for_err("DEBUG: Plot y range ", 10s)) << client->err();
    client->write_stdin("q");
    EXPECT_EQ(client->wait(10s), 0);
  }
}

// A path that cannot be opened or is not a named pipe ends the client with
// status 100 and the path named; the read path is looked at first, so the
// client does not wait for a generator on the write path to learn that.
TEST(EndToEnd, PathsThatAreNotNamedPipesGiveStatus100AndNameThePath) {
  TempDir dir;
  const std::string fifo_in = dir.file("in pipe");
  const std::string fifo_out = dir.file("out pipe");
  const std::string missing = dir.file("nope");
  const std::string plain = dir.file("plain file");
  const std::string folder = dir.file("folder");
  ASSERT_EQ(mkfifo(fifo_in.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(fifo_out.c_str(), 0600), 0); // nobody ever reads it
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string keep = "keep these bytes";
  std::FILE *f = std::fopen(plain.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(keep.c_str(), f);
  std::fclose(f);

  struct Case {
    std::string read, write, named;
  };
  const Case cases[] = {
      {missing, missing + "2", missing},    // both missing: only the read path is named
      {fifo_in, missing, missing},          // the read pipe is fine, the write pipe missing
      {missing, fifo_out, missing},         // read pipe missing, write pipe without reader
      {plain, fifo_out, plain},             // a regular file is not read in a loop
      {"/dev/null", fifo_out, "/dev/null"}, // nor a device
      {folder, fifo_out, folder},           // nor a directory
      {fifo_in, plain, plain},              // a regular file is never written
      {fifo_in, "/dev/null", "/dev/null"},
      {fifo_in, folder, folder},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.read + " / " + c.write);
    Subprocess p({VESSIK_BIN, c.read, c.write});
    EXPECT_EQ(p.wait(5s), 100);
    EXPECT_EQ(p.err(), "ERROR: Cannot open named pipe " + c.named + "\n");
  }
  struct stat st {};
  ASSERT_EQ(stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, static_cast<off_t>(keep.size()));
  f = std::fopen(plain.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char back[64] = {};
  EXPECT_EQ(std::fread(back, 1, sizeof back, f), keep.size());
  std::fclose(f);
  EXPECT_EQ(std::string(back), keep);
}

// A generator that writes without a pause never lets the start-up drain end;
// "q" must end the client all the same.
TEST(EndToEnd, QuitEndsTheClientWhileTheGeneratorFloodsIt) {
  Session s({"--fault-flood"});
  auto c = s.client();
  ASSERT_TRUE(c->wait_for_err("INFO: Create thread 'Pipe In' OK", 10s)) << c->err();
  ASSERT_TRUE(s.sim().wait_for_err("fault: flooding", 10s)) << s.sim().err();
  c->write_stdin("q");
  EXPECT_EQ(c->wait(10s), 0) << c->err();
  const std::string log = c->err();
  EXPECT_NE(log.find("INFO: Joining the thread Pipe In has been OK\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(kReceiving), std::string::npos) << "the flood never paused";
}

// Without a display the toolkit cannot start: the client ends with the
// toolkit's status 1, before it has touched the terminal or started a thread.
TEST(EndToEnd, NoDisplayEndsWithStatusOneAndTheTerminalAsItWas) {
  Session s;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  auto c = s.client(slave, {"DISPLAY"});
  EXPECT_EQ(c->wait(10s), 1) << c->err();
  EXPECT_NE(c->out().find("Error: Could not open display.\n"), std::string::npos) << c->out();
  EXPECT_EQ(c->err().find("INFO: Create thread"), std::string::npos) << c->err();
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(master);
  close(slave);
}

// The generator goes away in the middle of a computation and comes back
// greeting with bytes that would retitle a terminal: the greeting is logged
// escaped, the lost computation is over, and the next one is not refused.
TEST(EndToEnd, GeneratorRestartingMidwayEndsTheComputation) {
  Session s({"--fault-vanish", "--fault-startup-text", "\x1b]0;pwn\x07!"});
  auto c = s.client();
  ASSERT_TRUE(receiving(*c)) << c->err();
  c->write_stdin("r");
  ASSERT_TRUE(c->wait_for_err("INFO: vorix restarted - '\\x1b]0;pwn\\x07!'\n", 10s)) << c->err();
  ASSERT_TRUE(c->wait_for_err("WARN: The computation has been stopped: vorix restarted\n", 5s))
      << c->err();
  c->write_stdin("r");
  ASSERT_TRUE(c->wait_for_err("DEBUG: Plot y range ", 10s)) << c->err();
  c->write_stdin("q");
  EXPECT_EQ(c->wait(10s), 0);
  const std::string log = c->err();
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << "no raw escape byte reaches the terminal";
  EXPECT_EQ(log.find("discarded due on ongoing computation"), std::string::npos) << log;
}

TEST(EndToEnd, HelpPrintsUsageAndKeys) {
  for (const char *flag : {"--help", "-h"}) {
    Subprocess p({VESSIK_BIN, flag});
    EXPECT_EQ(p.wait(5s), 0);
    const std::string out = p.out();
    EXPECT_NE(out.find("/tmp/vorix.out"), std::string::npos);
    EXPECT_NE(out.find("/tmp/vorix.in"), std::string::npos);
    EXPECT_NE(out.find("compute a range of 21 signals"), std::string::npos);
    // Where the log goes and how to get out, for a person who just installed it.
    EXPECT_NE(out.find("Log: one line per event on standard error"), std::string::npos) << out;
    EXPECT_NE(out.find("Quit: press q"), std::string::npos) << out;
  }
}

TEST(EndToEnd, VersionPrintsNameAndVersionOnOneLine) {
  Subprocess p({VESSIK_BIN, "--version"});
  EXPECT_EQ(p.wait(5s), 0);
  EXPECT_EQ(p.out(), std::string("vessik ") + VESSIK_VERSION + "\n");
  EXPECT_EQ(p.err(), "") << "no window, no pipes, no log";
}

} // namespace
