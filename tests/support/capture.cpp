// capture.cpp - stderr capture and the recording window adaptor.
#include "capture.h"

#include "../../app/xwin_glim_plot.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace testsupport {

// Sends this process's standard error into a new file made by mkstemp. The flush comes first so
// that stdio text buffered before the switch goes to the old target. The old descriptor 2 is kept
// in saved_fd_ so that the destructor can put it back.
StderrCapture::StderrCapture() {
  char tmpl[] = "/tmp/vessik-stderr-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) {
    std::abort();
  }
  path_ = tmpl;
  std::fflush(stderr);
  saved_fd_ = dup(2);
  dup2(fd, 2);
  close(fd);
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  dup2(saved_fd_, 2);
  close(saved_fd_);
  unlink(path_.c_str());
}

// Each call flushes and then reads the whole file from its start, so the result includes
// everything written since the last clear().
std::string StderrCapture::text() const {
  std::fflush(stderr);
  std::ifstream in(path_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Truncates through descriptor 2 itself and rewinds it, so the next write lands at offset 0
// instead of after a run of zero bytes.
void StderrCapture::clear() {
  std::fflush(stderr);
  if (ftruncate(2, 0) != 0 || lseek(2, 0, SEEK_SET) != 0) {
    std::abort();
  }
}

// Rereads the whole file every 10 ms. The deadline is checked only after a miss, so text that is
// already there gives true even with a zero deadline.
bool StderrCapture::wait_for(const std::string &text, std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (this->text().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<XwinCall> &xwin_calls() {
  static std::vector<XwinCall> calls;
  return calls;
}

} // namespace testsupport

using testsupport::xwin_calls;

void xwin_init() { xwin_calls().push_back({"init", 0, 0, 0, {}}); }
void xwin_set_plot(int n, float low, float high) {
  xwin_calls().push_back({"set_plot", n, low, high, {}});
}
// Copies the n y values and ignores the x values.
void xwin_redraw_plot(int n, const float *, const float *y) {
  xwin_calls().push_back({"redraw_plot", n, 0, 0, std::vector<float>(y, y + n)});
}
void xwin_close() { xwin_calls().push_back({"close", 0, 0, 0, {}}); }
// These four are not recorded; -1 reports that there is neither a descriptor to wait on nor a due
// time.
void xwin_redraw() {}
void xwin_service() {}
int xwin_wait_fd() { return -1; }
int xwin_service_due_ms() { return -1; }
