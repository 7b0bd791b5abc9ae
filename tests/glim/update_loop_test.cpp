// update_loop_test.cpp - the toolkit's pump: the clock, timers on a frozen
// clock, the text throb, the event list (no display), and redraw pacing,
// resize handling, timers fired by the pump and the idle quality upgrade
// against a real window.
#include <gtest/gtest.h>

#include "glim_internal.h"
#include "tree_fixture.h"
#include "x_server.h"
#include "x_window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using glim::detail::advance_clock;

TEST(Clock, FrozenClockMovesOnlyWhenAdvancedAndSleepingAdvancesIt) {
  glim::detail::reset_toolkit();
  EXPECT_FALSE(glim::detail::clock_frozen());
  glim::detail::freeze_clock();
  const double t0 = glim_report_time();
  EXPECT_EQ(glim_report_time(), t0) << "a frozen clock stands still";
  advance_clock(2.5);
  EXPECT_EQ(glim_report_time(), t0 + 2.5);
  EXPECT_NEAR(glim::detail::clock_epoch_seconds() - glim_report_time(), 1168625572.0, 1e-6)
      << "the epoch clock of the repeating timers is the same clock";
  const auto wall = std::chrono::steady_clock::now();
  glim_sleep(20.0f);
  EXPECT_LT(std::chrono::steady_clock::now() - wall, 1s) << "sleeping on it does not wait";
  EXPECT_NEAR(glim_report_time(), t0 + 22.5, 1e-6);
  glim_sleep(-1.0f);
  EXPECT_NEAR(glim_report_time(), t0 + 22.5, 1e-6) << "a negative sleep is nothing";
  glim_started_time = t0;
  EXPECT_NEAR(glim_report_relative_time(), 22.5, 1e-6);
  glim::detail::reset_toolkit();
  EXPECT_FALSE(glim::detail::clock_frozen());
}

// Timers on a frozen clock: they fire exactly when the test moves time on.
class Timers : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    glim::detail::freeze_clock();
  }
};

std::vector<int> fired;

TEST_F(Timers, OneShotTimersRunOnceInDueOrder) {
  fired.clear();
  auto note = [](void *user) { fired.push_back(*static_cast<int *>(user)); };
  static int two = 2, one = 1, three = 3;
  const int a = Glim_Set_Timer(note, &two, 2);
  const int b = Glim_Set_Timer(note, &one, 1);
  Glim_Set_Timer(note, &three, 3);
  EXPECT_EQ(b, a + 1);
  glim_check_timer();
  EXPECT_TRUE(fired.empty()) << "nothing is due yet";
  advance_clock(1.5);
  glim_check_timer();
  EXPECT_EQ(fired, (std::vector<int>{1})) << "only what is due";
  advance_clock(1.5);
  glim_check_timer();
  glim_check_timer();
  EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
}

void note_remaining(void *user, int remaining) {
  static_cast<std::vector<int> *>(user)->push_back(remaining);
}

TEST_F(Timers, RepeatingTimerCountsDownItsRepeats) {
  std::vector<int> calls;
  glim_set_timer(note_remaining, &calls, 0.001, 2);
  glim_timers_do();
  EXPECT_TRUE(calls.empty()) << "not due before its interval";
  advance_clock(0.02);
  glim_timers_do(); // all three are overdue: they run in this one call
  glim_timers_do();
  EXPECT_EQ(calls, (std::vector<int>{2, 1, 0}));
}

TEST_F(Timers, ForeverTimerRunsUntilCancelled) {
  std::vector<int> calls;
  GlimTimer *t = glim_set_timer(note_remaining, &calls, 0.002, -1);
  for (int i = 0; i < 3; ++i) {
    advance_clock(0.0025); // due at 2, 4 and 6 ms: one each time
    glim_timers_do();
  }
  EXPECT_EQ(calls, (std::vector<int>{-1, -1, -1})) << "once per interval";
  glim_cancel_timer(t);
  advance_clock(0.01);
  glim_timers_do();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Timers, ZeroIntervalForeverTimerRunsOncePerCall) {
  std::vector<int> calls;
  GlimTimer *t = glim_set_timer(note_remaining, &calls, 0.0, -1);
  glim_timers_do();
  glim_timers_do();
  EXPECT_EQ(calls.size(), 2u);
  glim_cancel_timer(t);
}

TEST_F(Timers, EqualDueTimesRunInQueueingOrder) {
  std::vector<int> order;
  struct Tag {
    std::vector<int> *order;
    int id;
  };
  auto record = [](void *user, int) {
    auto *tag = static_cast<Tag *>(user);
    tag->order->push_back(tag->id);
  };
  Tag tags[3] = {{&order, 1}, {&order, 2}, {&order, 3}};
  const double due[3] = {100.0, 50.0, 100.0}; // long past, on the epoch clock
  for (int i = 0; i < 3; ++i) {
    auto *t = static_cast<GlimTimer *>(std::calloc(1, sizeof(GlimTimer)));
    t->due = due[i];
    t->callback = record;
    t->user = &tags[i];
    glim_queue_timer(t);
  }
  glim_timers_do();
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

TEST(TextThrob, AlphaPulsesThroughItsNineteenStepCycle) {
  GlimObject text{};
  text.color[3] = 1.0f;
  const float want[19] = {0.9f,  0.8f,  0.7f,  0.6f,  0.5f,  0.4f,  0.3f,  0.2f,  0.1f, 0.15f,
                          0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f, 0.95f, 1.0f};
  for (int i = 0; i < 19; ++i) {
    glim_text_throb_func(&text, 5);
    EXPECT_NEAR(text.color[3], want[i], 1e-4) << "step " << i;
  }
  text.color[3] = 0.37f; // off the cycle: back to it at 0.9
  glim_text_throb_func(&text, 5);
  EXPECT_FLOAT_EQ(text.color[3], 0.9f);
  glim_text_throb_func(&text, 0); // the last call leaves it opaque
  EXPECT_FLOAT_EQ(text.color[3], 1.0f);
}

TEST_F(Timers, TheTextThrobRunsOnARepeatingTimer) {
  GlimObject text{};
  text.color[3] = 1.0f;
  glim_set_timer(glim_text_throb_func, &text, 0.05, 2);
  advance_clock(0.06);
  glim_timers_do();
  EXPECT_NEAR(text.color[3], 0.9f, 1e-4);
  advance_clock(0.1); // the two repeats left are both due
  glim_timers_do();
  EXPECT_FLOAT_EQ(text.color[3], 1.0f) << "the last repeat leaves it opaque";
}

using EventList = FreshTree;

TEST_F(EventList, ItemsComeOutInOrderAndAreRecycled) {
  GlimEventItem *a = glim_push_event();
  GlimEventItem *b = glim_push_event();
  a->payload[0] = 'a';
  b->payload[0] = 'b';
  GlimEventItem *first = glim_pop_event();
  EXPECT_EQ(first, a);
  EXPECT_EQ(first->payload[0], 'a') << "readable until the next push";
  EXPECT_EQ(glim_push_event(), a) << "the popped item is reused";
  EXPECT_EQ(glim_pop_event(), b);
  EXPECT_EQ(glim_pop_event(), a);
  EXPECT_EQ(glim_pop_event(), nullptr) << "an empty list gives nothing";
}

class Pump : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (Glimdpy == nullptr) {
      // A server of our own: an Expose from another test's window would
      // turn an idle pass into a redraw.
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      GlimInitWindow(640, 480, 0, nullptr);
    }
  }
  void SetUp() override {
    glim::detail::reset_toolkit(); // keeps the window, makes a new outer window
    ASSERT_TRUE(x_.ok());
    // Map, then take every pending event (Expose, ConfigureNotify).
    for (int i = 0; i < 100 && !(Glim_windowmapped_state && x_.viewable(Glimwin)); ++i) {
      GlimUpdateCheck();
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(x_.viewable(Glimwin));
    settle();
  }
  // Handles pending events and lets any requested redraw happen.
  void settle() {
    XSync(Glimdpy, False);
    Glim_Force_Redraw();
    GlimUpdateCheck();
    Glim_Display_Changed = 0;
  }
  testsupport::XConnection x_;
};

TEST_F(Pump, RequestsMergeIntoOneRedrawSpacedATenthApart) {
  Glim_ReDraw_Display();
  Glim_ReDraw_Display();
  Glim_ReDraw_Display();
  EXPECT_EQ(Glim_Display_Changed, 12);
  Glim_Force_Redraw();
  GlimUpdateCheck();
  EXPECT_EQ(Glim_Display_Changed, 0);
  EXPECT_GT(GLIM_FRAME_PERIOD, 0.0) << "the draw was timed on the wall clock";

  // The spacing on a clock that only the test moves, however long a draw
  // takes on a busy machine: as if the draw had just ended.
  glim::detail::freeze_clock();
  glim_last_redraw_time = glim_report_time();
  const double drawn_at = glim_last_redraw_time;
  Glim_ReDraw_Display();
  advance_clock(0.05);
  GlimUpdateCheck(); // within 0.1 s of the last redraw: held back
  EXPECT_EQ(Glim_Display_Changed, 4);
  EXPECT_EQ(glim_last_redraw_time, drawn_at);
  Glim_Force_Redraw();
  GlimUpdateCheck();
  EXPECT_EQ(Glim_Display_Changed, 0);
  EXPECT_GT(glim_last_redraw_time, drawn_at);
  Glim_ReDraw_Display();
  advance_clock(0.11);
  GlimUpdateCheck(); // a tenth of a second on: drawn without forcing
  EXPECT_EQ(Glim_Display_Changed, 0);
}

TEST_F(Pump, DisplayFunctDrawsUnaskedAfterFiveHundredSkips) {
  Glim_Display_Changed = 0;
  Glim_nondraws = 0;
  for (int i = 0; i < 501; ++i) {
    GlimDisplayFunct();
  }
  EXPECT_EQ(Glim_nondraws, 501);
  GlimDisplayFunct();
  EXPECT_EQ(Glim_nondraws, 0);
}

TEST_F(Pump, ResizeKeepsAtLeastTwoPixelsAndShrinkingReopensQuality) {
  auto resize_to = [this](int w, int h) {
    x_.resize(Glimwin, w, h);
    for (int i = 0; i < 100; ++i) {
      GlimUpdateCheck();
      if (GlimWindowSizeX == std::max(w, 2) && GlimWindowSizeY == std::max(h, 2)) {
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  };
  // The level stays at 0 throughout, so the redraws the resizes cause
  // cannot raise the history themselves.
  glim_render_qual_level = 0;
  allow_cpu_antialiasing = 0;
  glim_highest_qual_tried = 3;
  ASSERT_TRUE(resize_to(700, 500));
  EXPECT_EQ(glim_highest_qual_tried, 3) << "growing keeps the quality history";
  ASSERT_TRUE(resize_to(1, 1));
  EXPECT_EQ(GlimWindowSizeX, 2);
  EXPECT_EQ(GlimWindowSizeY, 2);
  EXPECT_EQ(glim_highest_qual_tried, 0) << "shrinking lets quality climb again";
  ASSERT_TRUE(resize_to(640, 480));
  allow_cpu_antialiasing = 1;
}

TEST_F(Pump, DueTimersFireFromThePumpWhenTheClockMovesOn) {
  glim::detail::freeze_clock();
  int runs = 0;
  Glim_Set_Timer([](void *n) { ++*static_cast<int *>(n); }, &runs, 2.0);
  GlimUpdateCheck();
  EXPECT_EQ(runs, 0);
  advance_clock(1.9);
  GlimUpdateCheck();
  EXPECT_EQ(runs, 0);
  advance_clock(0.2);
  GlimUpdateCheck();
  EXPECT_EQ(runs, 1);
  advance_clock(10);
  GlimUpdateCheck();
  EXPECT_EQ(runs, 1) << "a one-shot timer runs once";
  glim::detail::use_wall_clock();
}

TEST_F(Pump, IdleWindowIsDrawnOnceOneLevelBetter) {
  glim_render_qual_level = 0;
  glim_last_render_quality = 0;
  allow_cpu_antialiasing = 1;
  glim_last_redraw_time = glim_report_time() - 1.0; // idle for a second
  GlimUpdateCheck();
  EXPECT_EQ(glim_last_render_quality, 1);
  EXPECT_EQ(glim_render_qual_level, 0) << "the level itself is left alone";
  EXPECT_EQ(glim_suspend_quality_adjustments, 0);

  const double upgraded_at = glim_last_redraw_time;
  glim_last_redraw_time = glim_report_time() - 1.0;
  const double idle_since = glim_last_redraw_time;
  GlimUpdateCheck();
  EXPECT_EQ(glim_last_redraw_time, idle_since) << "once per change of the scene";
  EXPECT_GT(upgraded_at, 0.0);

  glim_deactivate_cpu_antialiasing();
  glim_last_render_quality = 0;
  GlimUpdateCheck();
  EXPECT_EQ(glim_last_render_quality, 0) << "no upgrade once antialiasing is off";
}

} // namespace

TEST_F(Pump, DueTimeTellsAWaitingLoopWhenThePumpHasWork) {
  glim::detail::freeze_clock();
  glim_last_redraw_time = glim_report_time();
  allow_cpu_antialiasing = 0; // no idle upgrade
  EXPECT_EQ(Glim_Update_Due_In(), -1.0) << "nothing to do until an event or a request";

  // A redraw held back by the spacing is due when the spacing ends.
  Glim_ReDraw_Display();
  advance_clock(0.03);
  EXPECT_NEAR(Glim_Update_Due_In(), 0.07, 0.002);
  advance_clock(0.071);
  EXPECT_EQ(Glim_Update_Due_In(), 0.0);
  GlimUpdateCheck();
  EXPECT_EQ(Glim_Display_Changed, 0) << "the pass the due time announced draws";
  EXPECT_EQ(Glim_Update_Due_In(), -1.0);

  // The idle upgrade and one-shot timers are waited for as well.
  allow_cpu_antialiasing = 1;
  glim_render_qual_level = 0;
  glim_last_render_quality = 0;
  EXPECT_NEAR(Glim_Update_Due_In(), 0.8, 0.002);
  allow_cpu_antialiasing = 0;
  static int fired = 0;
  fired = 0;
  Glim_Set_Timer([](void *) { ++fired; }, nullptr, 0.5);
  EXPECT_NEAR(Glim_Update_Due_In(), 0.5, 0.002);
  advance_clock(0.5);
  EXPECT_EQ(Glim_Update_Due_In(), 0.0);
  GlimUpdateCheck();
  EXPECT_EQ(fired, 1);

  // An X event already on its way is work now.
  XClearArea(Glimdpy, Glimwin, 0, 0, 1, 1, True);
  XSync(Glimdpy, False);
  EXPECT_EQ(Glim_Update_Due_In(), 0.0);
  EXPECT_GE(Glim_Connection_Fd(), 0);
  settle();
}
