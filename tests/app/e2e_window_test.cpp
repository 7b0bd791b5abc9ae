// vessik's window seen from the X server while vorix-sim feeds it: the red
// trace inside the yellow frame spans the y range the log reports, a cleared
// plot is a flat line, the last signal of a range is on screen, and an
// uncovered window is repainted while the client waits for keys.
#include "ecg_model.h"
#include "session.h"
#include "subprocess.h"
#include "x_server.h"
#include "x_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

// Xlib's macros (None, Bool, ...) must come after GoogleTest's headers.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::Snapshot;

bool is_red(const Rgb &c) { return c.r > 150 && c.g < 100 && c.b < 100; }
bool is_yellow(const Rgb &c) { return c.r > 150 && c.g > 150 && c.b < 100; }
bool is_cover(const Rgb &c) { return c.r < 60 && c.g > 150 && c.b > 150; }

int count_red(const Snapshot &s) {
  return static_cast<int>(std::count_if(s.pixels.begin(), s.pixels.end(), is_red));
}

// The plot frame: the first and last rows and columns that are mostly yellow.
struct Frame {
  int top = -1, bottom = -1, left = -1, right = -1;
};

Frame find_frame(const Snapshot &s) {
  Frame f;
  for (int x = 0; x < s.width; ++x) {
    int n = 0;
    for (int y = 0; y < s.height; ++y) {
      n += is_yellow(s.at(x, y)) ? 1 : 0;
    }
    if (n > s.height / 2) {
      if (f.left < 0) {
        f.left = x;
      }
      f.right = x;
    }
  }
  for (int y = 0; y < s.height; ++y) {
    int n = 0;
    for (int x = 0; x < s.width; ++x) {
      n += is_yellow(s.at(x, y)) ? 1 : 0;
    }
    if (n > s.width / 2) {
      if (f.top < 0) {
        f.top = y;
      }
      f.bottom = y;
    }
  }
  return f;
}

// Vertical extent of the red pixels strictly inside the frame.
struct Extent {
  int top = 1 << 30, bottom = -1, count = 0;
};

Extent red_extent(const Snapshot &s, const Frame &f) {
  Extent e;
  for (int y = f.top + 2; y <= f.bottom - 2; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (is_red(s.at(x, y))) {
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        ++e.count;
      }
    }
  }
  return e;
}

// Last "DEBUG: Plot y range LOW .. HIGH" of the log.
bool last_range(const std::string &log, float *low, float *high) {
  const std::string key = "DEBUG: Plot y range ";
  const size_t at = log.rfind(key);
  return at != std::string::npos &&
         std::sscanf(log.c_str() + at + key.size(), "%f .. %f", low, high) == 2;
}

// Where value v lands on screen for a plot range low .. high.
double row_of(double v, double low, double high, const Frame &f) {
  // The frame's outline is 2 pixels thick around the plot area's edge.
  const double top = f.top + 1.0;
  const double bottom = f.bottom - 1.0;
  return top + (high - v) / (high - low) * (bottom - top);
}

class ClientWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    server_.use();
    x_ = std::make_unique<testsupport::XConnection>();
    ASSERT_TRUE(x_->ok());
    session_ = std::make_unique<testsupport::Session>(sim_flags());
    client_ = session_->client(-1, {"DISPLAY=" + server_.display()});
    ASSERT_TRUE(client_->wait_for_err("INFO: Create thread 'Pipe In' OK", 10s)) << client_->err();
    for (int i = 0; i < 250 && win_ == 0; ++i) {
      win_ = x_->find_by_title("Glim");
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(win_, 0u) << "no window titled Glim";
  }
  // Sends keys once the receiver has dropped the stale bytes: answers that
  // came before would be dropped with them.
  void keys(const std::string &k) {
    ASSERT_TRUE(client_->wait_for_err("DEBUG: Stale input drained", 10s)) << client_->err();
    client_->write_stdin(k);
  }
  void TearDown() override {
    if (client_ && client_->running()) {
      client_->write_stdin("q");
      EXPECT_EQ(client_->wait(10s), 0) << client_->err();
    }
  }
  // Grabs the window until `done` holds for the picture (or 5 s pass) and
  // keeps the last picture for a person to look at.
  template <class Pred> Snapshot grab_until(Pred done, const std::string &name) {
    Snapshot s;
    for (int i = 0; i < 100; ++i) {
      s = x_->grab(win_);
      if (s.width > 0 && done(s)) {
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    s.save_ppm(std::string(TEST_OUTPUT_DIR) + "/" + name + ".ppm");
    return s;
  }
  // Checks that the trace spans exactly the value range low + 0.5 .. high - 0.5.
  void expect_trace_fills_range(const Snapshot &s, float low, float high) {
    const Frame f = find_frame(s);
    ASSERT_GT(f.bottom - f.top, 200) << "plot frame not found";
    const Extent e = red_extent(s, f);
    ASSERT_GT(e.count, 500) << "no red trace";
    EXPECT_NEAR(e.top, row_of(high - 0.5, low, high, f), 3.0);
    EXPECT_NEAR(e.bottom, row_of(low + 0.5, low, high, f), 3.0);
  }

  testsupport::PrivateXServer server_;
  std::unique_ptr<testsupport::XConnection> x_;
  virtual std::vector<std::string> sim_flags() const { return {}; }

  std::unique_ptr<testsupport::Session> session_;
  std::unique_ptr<testsupport::Subprocess> client_;
  unsigned long win_ = 0;
};

TEST_F(ClientWindow, StartsWithAFlatLineOnTheBottomEdge) {
  const Snapshot s =
      grab_until([](const Snapshot &p) { return count_red(p) > 300; }, "vessik-start");
  const Frame f = find_frame(s);
  ASSERT_GT(f.bottom - f.top, 200);
  EXPECT_NEAR(f.top, 0.05 * 432 + 19.2 + 0.5, 3.0);
  EXPECT_NEAR(f.bottom, 0.84 * 432 + 19.2 + 0.5, 3.0);
  // Value 0 of the range 0 .. 9 lies on the frame's lower edge, which hides
  // most of it: whatever red shows is within a pixel or two of that edge.
  int red_near_bottom = 0, red_elsewhere = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (is_red(s.at(x, y))) {
        (std::abs(y - f.bottom) <= 3 ? red_near_bottom : red_elsewhere)++;
      }
    }
  }
  EXPECT_GT(red_near_bottom, 300);
  EXPECT_EQ(red_elsewhere, 0);
}

TEST_F(ClientWindow, SignalFillsItsYRangeAndClearFlattensIt) {
  keys("r");
  ASSERT_TRUE(client_->wait_for_err("DEBUG: Plot y range ", 10s)) << client_->err();
  float low = 0, high = 0;
  ASSERT_TRUE(last_range(client_->err(), &low, &high));
  ASSERT_LT(low, -0.5f);
  const Snapshot s = grab_until(
      [](const Snapshot &p) {
        const Extent e = red_extent(p, find_frame(p));
        return e.count > 500 && e.bottom - e.top > 100;
      },
      "vessik-signal");
  expect_trace_fills_range(s, low, high);

  // "c" draws zeros with the same range: one flat line at value 0.
  keys("c");
  const Snapshot flat = grab_until(
      [](const Snapshot &p) {
        const Extent e = red_extent(p, find_frame(p));
        return e.count > 300 && e.bottom - e.top <= 2;
      },
      "vessik-cleared");
  const Frame f = find_frame(flat);
  const Extent e = red_extent(flat, f);
  EXPECT_LE(e.bottom - e.top, 2);
  EXPECT_NEAR(e.top, row_of(0.0, low, high, f), 3.0);
}

// Signals that follow each other faster than the toolkit's redraw spacing.
class FastRange : public ClientWindow {
protected:
  std::vector<std::string> sim_flags() const override { return {"--chunk-delay-ms", "0"}; }
};

// Column of the highest red pixel inside the frame.
int column_of_peak(const Snapshot &s, const Frame &f) {
  for (int y = f.top + 2; y <= f.bottom - 2; ++y) {
    for (int x = f.left + 2; x <= f.right - 2; ++x) {
      if (is_red(s.at(x, y))) {
        return x;
      }
    }
  }
  return -1;
}

TEST_F(FastRange, LastSignalIsOnScreen) {
  // The generator is seeded: the range's last signal is its 21st computation
  // (seed 7 + 20) at heart rate 110. Its tallest peak must be where the
  // picture's is; the signal before it has its peak elsewhere.
  const std::vector<float> last = vorix_sim::generate_ecg({110.0, 0.1, 0.25, 0.5}, 27);
  const std::vector<float> before = vorix_sim::generate_ecg({105.0, 0.1, 0.25, 0.5}, 26);
  ASSERT_EQ(last.size(), 722u);
  const auto peak = [](const std::vector<float> &v) {
    return static_cast<int>(std::max_element(v.begin(), v.end()) - v.begin());
  };
  const auto column = [](const Frame &f, int sample) {
    return f.left + 1 + sample * (f.right - f.left - 2) / 722.0;
  };

  keys("b");
  ASSERT_TRUE(client_->wait_for_err("INFO: Received signal 20 of the range 0--20", 60s))
      << client_->err();
  float low = 0, high = 0;
  ASSERT_TRUE(last_range(client_->err(), &low, &high));
  // No key, no event: only the client's own servicing can put it on screen.
  const Snapshot s = grab_until(
      [&](const Snapshot &p) {
        const Frame f = find_frame(p);
        return std::abs(column_of_peak(p, f) - column(f, peak(last))) <= 3;
      },
      "vessik-range");
  expect_trace_fills_range(s, low, high);
  const Frame f = find_frame(s);
  ASSERT_GT(std::abs(column(f, peak(last)) - column(f, peak(before))), 6.0);
  EXPECT_NEAR(column_of_peak(s, f), column(f, peak(last)), 3.0);
}

TEST_F(ClientWindow, UncoveredWindowIsRepaintedWhileIdle) {
  grab_until([](const Snapshot &p) { return count_red(p) > 300; }, "vessik-before-cover");
  // Cover the whole window with a cyan one of our own, then take it away.
  Display *dpy = XOpenDisplay(server_.display().c_str());
  ASSERT_NE(dpy, nullptr);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = 0x00FFFF;
  const ::Window cover =
      XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 800, 600, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  // The covered window has lost its picture (the server keeps no backing
  // store): from here on only a repaint by the client brings the trace back.
  const Snapshot covered =
      grab_until([](const Snapshot &p) { return count_red(p) == 0; }, "vessik-covered");
  ASSERT_EQ(count_red(covered), 0) << "the cover did not hide the trace";
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);
  XCloseDisplay(dpy);

  const Snapshot s = grab_until(
      [](const Snapshot &p) {
        int cyan = 0;
        for (const Rgb &c : p.pixels) {
          cyan += is_cover(c) ? 1 : 0;
        }
        return cyan == 0 && count_red(p) > 300;
      },
      "vessik-uncovered");
  const Frame f = find_frame(s);
  EXPECT_GT(f.bottom - f.top, 200) << "frame repainted";
  int cyan = 0;
  for (const Rgb &c : s.pixels) {
    cyan += is_cover(c) ? 1 : 0;
  }
  EXPECT_EQ(cyan, 0) << "the uncovered window was not repainted";
}

TEST_F(ClientWindow, ClosingTheWindowEndsTheClientCleanly) {
  x_->send_wm_delete(win_);
  EXPECT_EQ(client_->wait(10s), 0) << client_->err();
  const std::string log = client_->err();
  EXPECT_NE(log.find("INFO: Window closed\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: Joining the thread Keyboard has been OK\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: Joining the thread Pipe In has been OK\n"), std::string::npos);
}

// The window manager's close request in the middle of a range ends the
// client as "q" would: both threads joined, status 0, the generator told.
TEST_F(ClientWindow, ClosingTheWindowDuringARangeEndsTheClientCleanly) {
  keys("b");
  ASSERT_TRUE(client_->wait_for_err("INFO: Received signal 1 of the range 0--20", 30s))
      << client_->err();
  x_->send_wm_delete(win_);
  EXPECT_EQ(client_->wait(10s), 0) << client_->err();
  const std::string log = client_->err();
  EXPECT_NE(log.find("INFO: Window closed\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: Joining the thread Keyboard has been OK\n"), std::string::npos);
  EXPECT_NE(log.find("INFO: Joining the thread Pipe In has been OK\n"), std::string::npos);
  EXPECT_TRUE(session_->sim().wait_for_err("vorix-sim: exiting (--once)", 10s))
      << session_->sim().err();
}

} // namespace
