// xvfb.cpp - starts Xvfb with -displayfd so the server picks a free display
// and tells its number once it accepts connections.
#include "xvfb.h"

#include <chrono>

namespace testsupport {

PrivateXServer::PrivateXServer(const std::string &screen) {
  server_ = std::make_unique<Subprocess>(std::vector<std::string>{
      "/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", screen, "+extension", "GLX", "-nolisten",
      "tcp"});
  if (!server_->wait_for_out("\n", std::chrono::seconds(20))) {
    return;
  }
  std::string out = server_->out();
  out.erase(out.find('\n'));
  display_ = ":" + out;
}

} // namespace testsupport
