// gallery_run.h - the gallery program run for a test that operates it as a
// person does: started with its arguments, its window read from the
// "gallery window 0x..." line it prints, a reading connection and an XTest
// input connection on that window, and the waits a test needs (an output
// line, a look on screen). Header only: it reports through GoogleTest, which
// only the test programs link.
#pragma once

#include "subprocess.h"
#include "x_input.h"
#include "x_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class GalleryRun {
public:
  // `program` is the gallery's path; save() writes into `output_dir`;
  // `patience` is how long the gallery may take to answer (it draws with
  // software GL, maybe under the sanitizers, on a machine that runs other
  // tests at the same time).
  GalleryRun(std::string program, std::string output_dir,
             std::chrono::milliseconds patience = std::chrono::seconds(30))
      : program_(std::move(program)), output_dir_(std::move(output_dir)), patience_(patience) {}

  // Starts the gallery with `args` and `env` (in `workdir` when one is
  // given) and opens the connections to its window. Call it under
  // ASSERT_NO_FATAL_FAILURE: it stops at the first step that fails.
  void start(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
             const std::string &workdir = {}) {
    std::vector<std::string> argv;
    if (!workdir.empty()) {
      argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", workdir};
    }
    argv.push_back(program_);
    argv.insert(argv.end(), args.begin(), args.end());
    gallery_ = std::make_unique<Subprocess>(argv, env);
    ASSERT_TRUE(gallery_->wait_for_out("gallery window 0x", patience_)) << gallery_->out();
    const std::string out = gallery_->out();
    window_ = std::strtoul(out.c_str() + out.find("gallery window 0x") + 15, nullptr, 16);
    ASSERT_NE(window_, 0u);
    x_ = std::make_unique<XConnection>();
    ASSERT_TRUE(x_->ok());
    input_ = std::make_unique<XInput>(window_);
    ASSERT_TRUE(input_->ok()) << "no XTest on the server";
  }

  Subprocess &process() { return *gallery_; }
  unsigned long window() const { return window_; }
  XConnection &x() { return *x_; } // on the private server
  XInput &in() { return *input_; }

  // Waits for a line of the gallery's output.
  bool wait_line(const std::string &text) { return gallery_->wait_for_out(text + "\n", patience_); }
  // The same, a failure of the test (showing the output) when it does not come.
  bool line(const std::string &text) {
    return wait_line(text) || (ADD_FAILURE() << gallery_->out(), false);
  }
  int count(const std::string &text) { return count_of(gallery_->out(), text + "\n"); }

  Snapshot grab() { return x_->grab(window_); }
  // The window as it is now, in the output directory as `name`.ppm.
  void save(const std::string &name) { grab().save_ppm(output_dir_ + "/" + name + ".ppm"); }

  // Waits until the snapshot passes the check (the gallery redraws on its
  // own schedule).
  bool wait_for(const std::function<bool(const Snapshot &)> &check) {
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    while (std::chrono::steady_clock::now() < deadline) {
      const Snapshot s = grab();
      if (s.width > 0 && check(s)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  bool wait_for_pixel(float x, float y, const Rgb &want, int tol = 8) {
    return wait_for([&](const Snapshot &s) { return near(s.at_percent(x, y), want, tol); });
  }

  void click_at(float x, float y, int button = 1) {
    input_->move_to_percent(x, y);
    input_->click(button);
  }

private:
  std::string program_;
  std::string output_dir_;
  std::chrono::milliseconds patience_;
  std::unique_ptr<Subprocess> gallery_;
  unsigned long window_ = 0;
  std::unique_ptr<XConnection> x_;
  std::unique_ptr<XInput> input_;
};

} // namespace testsupport
