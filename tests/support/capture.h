// capture.h - test helpers for the client: standard error captured into a
// string, and a recording stand-in for the plot window adaptor.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// Redirects file descriptor 2 into a temporary file for its lifetime.
class StderrCapture {
public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture &) = delete;
  StderrCapture &operator=(const StderrCapture &) = delete;
  // Everything written so far.
  std::string text() const;
  // Forgets what has been written so far.
  void clear();
  // Waits until the text has been written; false when the deadline passes.
  bool wait_for(const std::string &text, std::chrono::milliseconds deadline) const;

private:
  int saved_fd_ = -1;
  std::string path_;
};

// Calls the client made into the window adaptor, for the handler tests.
struct XwinCall {
  std::string what; // "init", "set_plot", "redraw_plot", "close", "service"
  int n = 0;
  float low = 0, high = 0;
  std::vector<float> y;
};
std::vector<XwinCall> &xwin_calls();

} // namespace testsupport
