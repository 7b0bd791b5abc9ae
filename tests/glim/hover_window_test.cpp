// hover_window_test.cpp - hover boxes in a real window of this process: the
// pointer moved by XTest from a second connection, the update loop
// (GlimUpdateCheck) reading the motion and running the check, the toolkit's
// clock frozen and advanced instead of waiting, and the box read back from
// the window's pixels.
#include "tree_fixture.h"
#include "x_input.h"
#include "x_server.h"
#include "x_window.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace {

using testsupport::near;
using testsupport::rgb;
using testsupport::Rgb;

const Rgb kHoverColour = rgb(1.0f, 1.0f, 0.75f);

class HoverWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (Glimdpy == nullptr) {
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      GlimInitWindow(640, 480, 0, nullptr);
      GlimUpdateCheck();
    }
  }
  void SetUp() override {
    glim::detail::reset_toolkit();
    glim::detail::freeze_clock();
    ASSERT_TRUE(x_.ok());
    for (int i = 0; i < 200 && !x_.viewable(Glimwin); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(x_.viewable(Glimwin));
    input_ = std::make_unique<testsupport::XInput>(Glimwin);
    ASSERT_TRUE(input_->ok());
  }
  void TearDown() override { glim::detail::reset_toolkit(); }

  // Runs update passes (each a tenth of a second later on the frozen clock)
  // until the condition holds; false after a deadline of real time.
  static bool pump_until(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      glim::detail::advance_clock(0.01);
      GlimUpdateCheck();
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The pointer to a point of the window, once the toolkit has seen it.
  bool point_at(float x, float y) {
    input_->move_to_percent(x, y);
    return pump_until(
        [&] { return std::fabs(Glim_MouseX - x) < 0.3f && std::fabs(Glim_MouseY - y) < 0.3f; });
  }
  // Lets `seconds` pass with the pointer still, then draws.
  static void rest(double seconds) {
    glim::detail::advance_clock(seconds);
    GlimUpdateCheck();
    glim::detail::advance_clock(0.2);
    GlimUpdateCheck();
  }
  testsupport::Snapshot grab() {
    glFinish();
    XSync(Glimdpy, False);
    return x_.grab(Glimwin);
  }

  testsupport::XConnection x_;
  std::unique_ptr<testsupport::XInput> input_;
};

TEST_F(HoverWindow, TheUpdateLoopShowsTheBoxAfterTheRestAndNotOverAnUnregisteredButton) {
  GlimObject *panel =
      GlimMakePanel(GlimOuterWindow, GLIM_PANEL_RAISED, GlimSetColor(0.6f, 0.7f, 0.6f), 10, 10, 80,
                    80); // window 10..90
  GlimObject *tipped = GlimMakeButton(panel, "Tipped", nullptr, nullptr, 5, 5, 30, 10);
  GlimMakeButton(panel, "Plain", nullptr, nullptr, 5, 60, 30, 10); // window y 58..66
  Glim_Register_Hover_Box(tipped, "Help text");
  Glim_Register_Hover_Box(panel, "Panel text");
  // The box goes over the button's upper left, 18.88 wide and 5.9 high: its
  // colour fills much of that area (the rest is its text).
  const float bl = tipped->xleft, bt = tipped->ytop;
  auto box_shown = [&](const testsupport::Snapshot &s) {
    int n = 0, all = 0;
    for (float x = bl; x < bl + 18.8f; x += 0.2f) {
      for (float y = bt; y < bt + 5.8f; y += 0.2f) {
        ++all;
        n += near(s.at_percent(x, y), kHoverColour, 8) ? 1 : 0;
      }
    }
    return n > all / 3;
  };

  ASSERT_TRUE(point_at(tipped->xleft + 3, tipped->ytop + 3));
  rest(0.5);
  EXPECT_FALSE(box_shown(grab())) << "not before 0.75 s";
  rest(0.3);
  ASSERT_NE(glim_hover_active_box, nullptr);
  EXPECT_TRUE(box_shown(grab()));

  // Over the unregistered button on the registered panel: nothing.
  ASSERT_TRUE(point_at(20, 62));
  EXPECT_EQ(glim_hover_active_box, nullptr) << "the move took the box away";
  rest(1.0);
  EXPECT_EQ(glim_hover_active_box, nullptr);
  EXPECT_FALSE(box_shown(grab()));
  // Over the panel itself: the panel's text.
  ASSERT_TRUE(point_at(60, 80));
  rest(1.0);
  ASSERT_NE(glim_hover_active_box, nullptr);
  EXPECT_STREQ(glim_hover_active_box->children->text, "Panel text");
}

} // namespace
