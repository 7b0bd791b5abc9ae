// xvfb.h - a private X server for a test: Xvfb on a free display number,
// killed by the destructor. Tests that look for windows by title use one so
// that windows of tests running in parallel cannot be mistaken for theirs.
#pragma once

#include "subprocess.h"

#include <memory>
#include <string>

namespace testsupport {

class PrivateXServer {
public:
  explicit PrivateXServer(const std::string &screen = "800x600x24");
  bool ok() const { return !display_.empty(); }
  // ":N", for DISPLAY.
  const std::string &display() const { return display_; }

private:
  std::unique_ptr<Subprocess> server_;
  std::string display_;
};

} // namespace testsupport
