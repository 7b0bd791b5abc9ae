// session.h - vorix-sim and its two named pipes in a scratch directory whose
// name has a blank and quotes in it, and vessik clients started against it.
#pragma once

#include "subprocess.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class Session {
public:
  // sim_flags are added to vorix-sim's command line (faults, delays).
  explicit Session(const std::vector<std::string> &sim_flags = {});
  // A vessik reading keys from a pipe, or from stdin_fd when it is >= 0.
  std::unique_ptr<Subprocess> client(int stdin_fd = -1, const std::vector<std::string> &env = {});
  Subprocess &sim() { return *sim_; }
  // Kills vorix-sim outright (SIGKILL: no goodbye on the pipes) and starts a
  // new one on the same pipes with sim_flags.
  void kill_and_restart_sim(const std::vector<std::string> &sim_flags = {});

private:
  void start_sim(const std::vector<std::string> &sim_flags);
  TempDir dir_;
  std::string in_, out_;
  std::unique_ptr<Subprocess> sim_;
};

} // namespace testsupport
