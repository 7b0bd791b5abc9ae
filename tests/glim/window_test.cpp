// window_test.cpp - start-up and the window seen from outside: the toolkit's
// options, messages and exit statuses, mapping on the first update, the
// window manager's close request with and without a callback, and the
// gallery's screenshot. Programs run as subprocesses under the test's X
// server.
#include "glim.h"
#include "subprocess.h"
#include "x_server.h"
#include "x_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Subprocess;

// Window id printed by a program as "<prefix>0x...".
unsigned long window_id(Subprocess &p, const std::string &prefix) {
  // The helper waits up to 10 s for the prefix followed by "0x"; 0 means the id never appeared,
  // and callers assert against that.
  if (!p.wait_for_out(prefix + "0x", 10s)) {
    return 0;
  }
  const std::string out = p.out();
  // The position skips only the prefix, so strtoul starts at "0x", which base 16 accepts.
  const auto pos = out.find(prefix + "0x") + prefix.size();
  return std::strtoul(out.c_str() + pos, nullptr, 16);
}

// Every program these tests start talks to a server of this process's own:
// on a server shared with tests running in parallel, other windows and
// connections could decide the outcome.
void use_private_display() {
  // An empty display name means the private server did not start.
  ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
}

struct OptionCase {
  std::vector<std::string> args;
  std::string expected;    // text the output must contain
  // starts_up also sets the expected exit status: 0 when the window comes up, 1 when an option
  // ends the process.
  bool starts_up;          // the window comes up ("size" printed)
  std::string absent = {}; // text the output must not contain
};

TEST(Startup, PrintsBannerAndMapsWindowOnFirstUpdate) {
  use_private_display();
  Subprocess p({GLIM_PROBE_BIN, "size"});
  ASSERT_EQ(p.wait(), 0) << p.out();
  const std::string out = p.out();
  // rfind with position 0 checks that the output begins with the banner.
  EXPECT_EQ(out.rfind("\nUsing GLIM - V0.96\n\n", 0), 0u) << out;
  // The window is not mapped after start-up and is mapped after the first update.
  EXPECT_NE(out.find("mapped-before 0\nmapped-after 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("size 640 480\n"), std::string::npos) << out;
}

TEST(Startup, OptionsTakeEffectOrEndTheProcessWithTheirMessage) {
  use_private_display();
  const OptionCase cases[] = {
      {{"-windowsz_x", "800"}, " Setting windowsz_x to 800\n", true},
      {{"-windowsz_x", "800"}, "size 800 480\n", true}, // the height stays the application's
      {{"-windowsz_y", "300", "-windowsz_x", "200"}, "size 200 300\n", true},
      {{"-windowsz_x"}, "ERROR: Missing windowsz_x value.\n", false},
      {{"-windowsz_y", "tall"}, "ERROR: Bad windowsz_y 'tall'.\n", false},
      {{"-dz", "deep"}, "ERROR: Bad dz 'deep'.\n", false},
      {{"-dz", "1.5"}, " Setting DZ to 1.5\n", true},
      {{"-aspect_ratio"}, "ERROR: Missing Aspect Ratio value.\n", false},
      {{"-glim_v", "3"}, " Setting verbosity to 3\n", true},
      {{"-glim_v", "3x"}, "ERROR: Bad verbosity level '3x'.\n", false},
      {{"-v", "3", "plain", "-unknown"}, "size 640 480\n", true, "verbosity"},
      {{"-h"}, "\nGlim Option Summary:\n -v xx\t\t : Set verbosity. Default = 0.\n", true},
      {{"-blend"}, " Setting BLEND\n", true},
  };
  // Each case runs in a process of its own, so one option's effect cannot carry over to the next
  // case.
  for (const OptionCase &c : cases) {
    std::vector<std::string> argv = {GLIM_PROBE_BIN, "size"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Subprocess p(argv);
    const int status = p.wait();
    const std::string out = p.out();
    // The option and its first value label any failure message.
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_NE(out.find(c.expected), std::string::npos) << what << ":\n" << out;
    EXPECT_EQ(out.find("size ") != std::string::npos, c.starts_up) << what << ":\n" << out;
    EXPECT_EQ(status, c.starts_up ? 0 : 1) << what << ": a failed start-up is not a success";
    // Only the "-v" case sets absent: its output must contain no "verbosity" text.
    if (!c.absent.empty()) {
      EXPECT_EQ(out.find(c.absent), std::string::npos) << what << ":\n" << out;
    }
  }
}

TEST(Startup, MultisamplingFallsBackToWhatTheServerOffers) {
  use_private_display();
  // The environment asks the probe for 64 samples; the server either lowers the count to its
  // maximum or refuses multisampling.
  Subprocess p({GLIM_PROBE_BIN, "size", "-glim_v", "1"}, {"GLIM_PROBE_SAMPLES=64"});
  ASSERT_EQ(p.wait(), 0);
  const std::string out = p.out();
  const bool reduced = out.find(" MultiSample reduced to max supported of ") != std::string::npos;
  const bool denied = out.find("Multi-sample DENIED.\n") != std::string::npos;
  // Comparing the two flags with EXPECT_NE demands exactly one of the two messages.
  EXPECT_NE(reduced, denied) << out;
  EXPECT_NE(out.find("size 640 480\n"), std::string::npos) << out;
  // Multisampling in force doubles the quality hint.
  EXPECT_NE(out.find(reduced ? "multisample 1 hint 2\n" : "multisample 0 hint 1\n"),
            std::string::npos)
      << out;
}

TEST(Startup, NoDisplayEndsWithStatusOne) {
  // The probe runs without a usable display; the banner is still printed before the failure.
  Subprocess p({GLIM_PROBE_BIN, "size"}, {"DISPLAY"});
  EXPECT_EQ(p.wait(), 1);
  const std::string out = p.out();
  EXPECT_NE(out.find("Using GLIM - V0.96"), std::string::npos);
  EXPECT_NE(out.find("Error: Could not open display.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("size"), std::string::npos);
}

TEST(WindowManagerClose, WithoutCallbackEndsTheProcessWithStatusZero) {
  use_private_display();
  Subprocess p({GLIM_PROBE_BIN, "close"});
  const unsigned long win = window_id(p, "window ");
  ASSERT_NE(win, 0u) << p.out();
  testsupport::XConnection x;
  ASSERT_TRUE(x.ok());
  // With no callback set, a window-manager delete request ends the probe with status 0 before it
  // prints "still running" or times out.
  x.send_wm_delete(win);
  EXPECT_EQ(p.wait(10s), 0);
  EXPECT_EQ(p.out().find("still running"), std::string::npos) << p.out();
  EXPECT_EQ(p.out().find("timeout"), std::string::npos) << p.out();
}

TEST(WindowManagerClose, WithCallbackCallsItWithItsParameterAndGoesOn) {
  use_private_display();
  Subprocess p({GLIM_PROBE_BIN, "close", "callback"});
  const unsigned long win = window_id(p, "window ");
  ASSERT_NE(win, 0u) << p.out();
  testsupport::XConnection x;
  ASSERT_TRUE(x.ok());
  x.send_wm_delete(win);
  EXPECT_EQ(p.wait(10s), 0);
  // The callback receives its parameter, 42, and the program carries on running after it returns.
  EXPECT_NE(p.out().find("kill callback 42\nstill running\n"), std::string::npos) << p.out();
}

TEST(WindowSettings, MultisampleEntryIsAddedReplacedAndRemoved) {
  int32_t saved[GLIM_CONFIGURATION_SIZE];
  // GlimConfiguration is global, so it is saved here and restored at the end of the test.
  std::copy(GlimConfiguration, GlimConfiguration + GLIM_CONFIGURATION_SIZE, saved);
  // The first 11 entries, ending in a 0 terminator at index 10, are the list without
  // multisampling.
  const std::vector<int32_t> plain(GlimConfiguration, GlimConfiguration + 11);
  auto list = [] { return std::vector<int32_t>(GlimConfiguration, GlimConfiguration + 13); };

  glim_set_multisamp(0); // nothing to remove
  EXPECT_EQ(std::vector<int32_t>(GlimConfiguration, GlimConfiguration + 11), plain);
  EXPECT_EQ(GlimMultiSample, 0);
  // A nonzero count writes GLIM_SAMPLES_ARB, the count and a new terminator at indices 10 to 12.
  glim_set_multisamp(4);
  EXPECT_EQ(list()[10], GLIM_SAMPLES_ARB);
  EXPECT_EQ(list()[11], 4);
  EXPECT_EQ(list()[12], 0);
  EXPECT_EQ(GlimMultiSample, 1);
  // A second count replaces the pair in place rather than adding another one.
  glim_set_multisamp(8);
  EXPECT_EQ(list()[11], 8);
  EXPECT_EQ(list()[12], 0);
  // Zero puts the terminator back at index 10 and clears GlimMultiSample.
  glim_set_multisamp(0);
  EXPECT_EQ(list()[10], 0);
  EXPECT_EQ(GlimMultiSample, 0);
  std::copy(saved, saved + GLIM_CONFIGURATION_SIZE, GlimConfiguration);
}

TEST(WindowSettings, BadCursorStyleIsReportedAndIgnored) {
  // A known good style is set first, so each refused style can be seen to leave it unchanged.
  Glim_Set_Mouse_Cursor(GLIM_CURSOR_HAND);
  EXPECT_EQ(glim_current_mouse_cursor_style, GLIM_CURSOR_HAND);
  for (int bad : {4, 5, -1}) {
    testing::internal::CaptureStdout();
    Glim_Set_Mouse_Cursor(bad);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Glim_Set_Mouse_Cursor: Bad style " + std::to_string(bad) + "\n");
    EXPECT_EQ(glim_current_mouse_cursor_style, GLIM_CURSOR_HAND);
  }
}

TEST(WindowSettings, QualityHintIsTheInverseOfTheMagnitude) {
  // The hint is stored as 1 / |value|: 0.5 gives 2, and -4 gives 0.25.
  Glim_Set_Render_Quality_Hint(0.5f);
  EXPECT_FLOAT_EQ(glim_render_quality_hint, 2.0f);
  Glim_Set_Render_Quality_Hint(-4.0f);
  EXPECT_FLOAT_EQ(glim_render_quality_hint, 0.25f);
  // The default of 1 is restored for later tests.
  Glim_Set_Render_Quality_Hint(1.0f);
}

TEST(Gallery, ShowsItsSceneAndClosesOnRequest) {
  // Its own server: no other test's window can cover the gallery's.
  testsupport::PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  server.use();
  // DISPLAY is passed explicitly so the gallery draws on this test's own server.
  Subprocess p({GALLERY_BIN}, {"DISPLAY=" + server.display()});
  const unsigned long win = window_id(p, "gallery window ");
  ASSERT_NE(win, 0u) << p.out();
  testsupport::XConnection x;
  ASSERT_TRUE(x.ok());

  using testsupport::near;
  using testsupport::rgb;
  const testsupport::Rgb background = rgb(0.75f, 0.75f, 0.75f);
  const testsupport::Rgb flat = rgb(0.3f, 0.5f, 0.8f);
  testsupport::Snapshot shot;
  // The main loop draws within its first passes; wait for the scene.
  for (int i = 0; i < 100; ++i) {
    // The window is grabbed up to 100 times, 50 ms apart, until the flat panel's colour appears.
    shot = x.grab(win);
    if (shot.width > 0 && near(shot.at_percent(0.56f * 17, 12), flat)) {
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_GT(shot.width, 0);
  // The screenshot is saved to the test output directory; the check passes only if the file was
  // written.
  EXPECT_TRUE(shot.save_ppm(std::string(TEST_OUTPUT_DIR) + "/gallery.ppm"));

  struct Probe {
    const char *what;
    float x, y;
    testsupport::Rgb colour;
  };
  // The drawings take the left 56 % of the window; the movable window lies
  // over their lower right.
  auto left = [](float at) { return 0.56f * at; };
  // Points are percentages of the window: left(17) is 0.56 × 17 ≈ 9.52 % across.
  const Probe probes[] = {
      {"outer window", 0.5f, 1, background},
      {"flat panel", left(17), 12, flat},
      {"raised panel face", left(50), 12, rgb(0.8f, 0.5f, 0.3f)},
      {"sunken panel face", left(83), 12, rgb(0.4f, 0.7f, 0.4f)},
      {"invisible container", left(4), 28, background},
      {"child of the container", left(17), 41, rgb(0.9f, 0.8f, 0.3f)},
      {"lines panel", left(70), 28, rgb(0, 0, 0)},
      {"disk centre", left(2 + 45 * 0.25f), 60 + 36 * 0.5f, rgb(0.8f, 0.1f, 0.1f)},
      {"movable window content", 41, 90, rgb(0.85f, 0.85f, 0.9f)},
      {"movable window title", 41, 61, rgb(0.2f, 0.2f, 0.6f)},
      {"interaction panel", 80, 62, rgb(0.82f, 0.84f, 0.88f)},
  };
  // Each probe's colour is compared with near, and the colours got and expected are printed on a
  // mismatch.
  for (const Probe &pr : probes) {
    const testsupport::Rgb got = shot.at_percent(pr.x, pr.y);
    EXPECT_TRUE(near(got, pr.colour)) << pr.what << ": " << testsupport::describe(got)
                                      << " expected " << testsupport::describe(pr.colour);
  }
  // The close request must end the gallery with status 0 within 10 s.
  x.send_wm_delete(win);
  EXPECT_EQ(p.wait(10s), 0);
}

} // namespace
