// session.cpp - starts vorix-sim and waits until it has made its pipes.
#include "session.h"

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace testsupport {

namespace {

// A missing path counts as false, the same as a path that is not a named pipe.
bool is_fifo(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

// Starts vorix-sim, then polls every 10 ms, at most 500 times (about 5 s), until both pipes exist.
// It returns after that even when they are still absent.
Session::Session(const std::vector<std::string> &sim_flags) {
  in_ = dir_.file("vorix 'in'");
  out_ = dir_.file("vorix \"out\"");
  start_sim(sim_flags);
  for (int i = 0; i < 500 && !(is_fifo(in_) && is_fifo(out_)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Seed 7 and --once are always passed, with sim_flags after them. Because the paths go to execve
// as separate arguments, the blank and quotes in them need no quoting.
void Session::start_sim(const std::vector<std::string> &sim_flags) {
  std::vector<std::string> argv = {VORIX_SIM_BIN, "--in",   in_, "--out",
                                   out_,          "--seed", "7", "--once"};
  argv.insert(argv.end(), sim_flags.begin(), sim_flags.end());
  sim_ = std::make_unique<Subprocess>(argv);
}

// Waiting after SIGKILL reaps the old simulator before the new one opens the same pipes.
void Session::kill_and_restart_sim(const std::vector<std::string> &sim_flags) {
  sim_->kill_with(SIGKILL);
  sim_->wait();
  start_sim(sim_flags);
}

// vessik gets the simulator's --out pipe as its first argument and its --in pipe as its second.
std::unique_ptr<Subprocess> Session::client(int stdin_fd, const std::vector<std::string> &env) {
  return std::make_unique<Subprocess>(std::vector<std::string>{VESSIK_BIN, out_, in_}, env,
                                      stdin_fd);
}

} // namespace testsupport
