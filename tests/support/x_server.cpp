// x_server.cpp - starting and stopping a private Xvfb for a test process.
#include "x_server.h"

#include "subprocess.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace testsupport {

namespace {

std::string find_xvfb() {
  const char *path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

} // namespace

PrivateXServer::PrivateXServer() {
  const std::string xvfb = find_xvfb();
  if (xvfb.empty()) {
    return;
  }
  // -displayfd 1: the server picks a free display and writes its number
  // on standard output once it accepts connections.
  server_ = std::make_unique<Subprocess>(
      std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                               "tcp", "+extension", "GLX", "-noreset"});
  if (!server_->wait_for_out("\n", std::chrono::seconds(10))) {
    return;
  }
  std::string number = server_->out();
  number = number.substr(0, number.find('\n'));
  display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() = default;

void PrivateXServer::use() const {
  if (!display_.empty()) {
    setenv("DISPLAY", display_.c_str(), 1);
  }
}

const std::string &use_private_display() {
  static const PrivateXServer server;
  server.use();
  return server.display();
}

} // namespace testsupport
