// x_server.h - a private Xvfb for one test process, so that tests which read
// pixels back from their window are never covered by another test's window
// when tests run in parallel on a shared X server.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class Subprocess;

class PrivateXServer {
public:
  // Starts Xvfb on a free display; display() is empty when that failed.
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer &) = delete;
  PrivateXServer &operator=(const PrivateXServer &) = delete;

  // ":N", or empty when the server did not start.
  const std::string &display() const { return display_; }
  // Points this process's DISPLAY at the server.
  void use() const;

private:
  std::unique_ptr<Subprocess> server_;
  std::string display_;
};

// Starts, once per process, a private server and points DISPLAY at it.
// Returns its ":N", or an empty string when Xvfb did not start.
const std::string &use_private_display();

} // namespace testsupport
