// globals_test.cpp - the toolkit's state as a whole, without a display: the
// reset puts every global back and empties every area's private state, and
// removal clears every global that names the removed object.
#include "tree_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using Toolkit = FreshTree;

// Counts runs of both timer callbacks. It is zeroed before the timers are armed, so a nonzero
// count after the reset can only come from a timer that outlived it.
int fired = 0;
void count_one_shot(void *) { ++fired; }
// Same counter, with the extra int parameter that the repeating timer armed through glim_set_timer
// expects.
void count_repeat(void *, int) { ++fired; }

// Every global is first moved off its default value, so each check after reset_toolkit proves the
// reset acted rather than finding an untouched value.
TEST_F(Toolkit, ResetPutsEveryGlobalBackAndEmptiesEveryArea) {
  // Objects, and globals naming them.
  GlimObject *root = outer();
  GlimObject *p = GlimMakePanel(root, GLIM_PANEL_RAISED, grey(), 0, 0, 10, 10);
  GlimMakePanel(nullptr, GLIM_PANEL_RAISED, grey(), 0, 0, 10, 10);
  Set_PermanentObjs();
  Glim_keyboard_focus = p;
  Glim_ClickedObject = p;
  // Settings of every area.
  Glim_DZ = 5.0f;
  Glim_sqrtaspect = 2.0f;
  Glim_window_level = 300.0f;
  Glim_Display_Changed = 7;
  Glim_nondraws = 3;
  GLIM_FRAME_PERIOD = 1.0;
  glim_last_redraw_time = 5.0;
  Glim_MousePixX = 12;
  Glim_verbose = 2;
  Glim_Set_Window_Name("elsewhere");
  glim_render_qual_level = 2;
  glim_highest_qual_tried = 3;
  allow_cpu_antialiasing = 0;
  Glim_border_thickness = 3.0f;
  Glim_Default_Button_Outline_Style = 0;
  Glim_Default_Button_Color = GlimSetColor(0, 0, 0);
  Glim_letter_orientation = 1;
  glim_realize_image = 0;
  Glim_Default_Button_BorderThickness = 4.0f;
  Glim_OpenMenu = p;
  Glim_MenuDepth = 3;
  glim_pulldown_mousehighlight = p;
  glim_hover_active_box = p;
  glim_hover_last_x = 5.0f;
  glim_hover_last_mousemove_time = 9.0;
  Glim_Disable_Hoverboxes();
  Glim_Set_HoverBox_Style(GlimSetColor(0, 0, 1), GlimSetColor(1, 1, 1), 3.0f);
  glim_hover_timeout = 2.0f;
  // Keyboard and mouse state and the application's callbacks.
  Glim_Keyboard_state.shift_down = 1;
  Glim_Keyboard_state.cursor_col = 9;
  Glim_Keyboard_state.sel_start = 3;
  Glim_Register_Keyboard_Callback([](signed char) { return 1; });
  Glim_Register_MouseClick_Callback([](int) {});
  Glim_Register_MouseMove_Callback([] {});
  Glim_MouseX = 50.0f;
  Glim_ClickedY = 20.0f;
  Glim_Clicked_MouseButton = 3;
  Glim_PreviousMouseState = 0;
  // Window settings, put back too while no display is open.
  GlimWindowSizeX = 800;
  GlimDoubleBuffer = 0;
  BLEND = 1;
  // With no display open, asking for 4 samples leaves GlimMultiSample at 1, as asserted. The later
  // check for 0 then shows the reset restored it.
  glim_set_multisamp(4);
  ASSERT_EQ(GlimMultiSample, 1);
  // Private state: timers, the event list, the clock, start-up options.
  fired = 0;
  // Two one-shot timers and one repeating timer, all with zero delay, so all are due at once. Any
  // that survived the reset would raise fired at the checks below.
  Glim_Set_Timer(count_one_shot, nullptr, 0.0);
  Glim_Set_Timer(count_one_shot, nullptr, 0.0);
  glim_set_timer(count_repeat, nullptr, 0.0, -1);
  glim_push_event();
  glim_push_event();
  // The frozen clock jumps a million seconds ahead, so the later wall-clock comparison within 1.0
  // passes only if the reset unfreezes it.
  glim::detail::freeze_clock();
  glim::detail::advance_clock(1e6);
  char prog[] = "test", play[] = "-glim_test_play";
  char *argv[] = {prog, play, nullptr};
  // Stdout is captured so anything the argument parsing prints stays out of the test log. The
  // option's effect is read back through startup_options().
  testing::internal::CaptureStdout();
  Glim_AcceptCommandLineArguments(2, argv);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(glim::detail::startup_options().test_play);
  // Kept to show that the reset leaves the shared vector font in place rather than freeing it.
  GlimFont *font = glim::detail::vector_font();

  glim::detail::reset_toolkit();

  EXPECT_EQ(GlimRootObject, nullptr);
  EXPECT_EQ(GlimOuterWindow, nullptr);
  EXPECT_EQ(Glim_PermObjBoundary, nullptr);
  EXPECT_EQ(Glim_keyboard_focus, nullptr);
  EXPECT_EQ(Glim_ClickedObject, nullptr);
  EXPECT_EQ(Glim_DZ, 2.0f);
  EXPECT_EQ(Glim_sqrtaspect, 1.0f);
  EXPECT_EQ(Glim_window_level, 200.0f);
  EXPECT_EQ(Glim_Display_Changed, 0);
  EXPECT_EQ(Glim_nondraws, 0);
  EXPECT_EQ(GLIM_FRAME_PERIOD, 0.0);
  EXPECT_EQ(glim_last_redraw_time, 0.0);
  EXPECT_EQ(Glim_MousePixX, 0);
  EXPECT_EQ(Glim_verbose, 0);
  EXPECT_STREQ(glim_window_name, "Glim");
  EXPECT_EQ(glim_render_qual_level, 0);
  EXPECT_EQ(glim_highest_qual_tried, 0);
  EXPECT_EQ(allow_cpu_antialiasing, 1);
  EXPECT_EQ(Glim_border_thickness, 1.0f);
  EXPECT_EQ(Glim_Default_Button_Outline_Style, 1);
  EXPECT_EQ(Glim_Default_Button_Color.red, 0.75f);
  EXPECT_EQ(Glim_letter_orientation, 0);
  EXPECT_EQ(glim_realize_image, 1);
  EXPECT_EQ(Glim_Default_Button_BorderThickness, 1.0f);
  EXPECT_EQ(Glim_OpenMenu, nullptr);
  EXPECT_EQ(Glim_MenuDepth, 0);
  EXPECT_EQ(glim_pulldown_mousehighlight, nullptr);
  EXPECT_EQ(glim_hover_active_box, nullptr);
  EXPECT_EQ(glim_hover_last_x, -1.0f);
  EXPECT_EQ(glim_hover_last_mousemove_time, 0.0);
  EXPECT_EQ(glim_hoverboxes_enabled, 1);
  EXPECT_EQ(glim_hover_text_size, 1.4f);
  EXPECT_EQ(glim_hover_panel_color.blue, 0.75f);
  EXPECT_EQ(glim_hover_timeout, 0.75f);
  EXPECT_EQ(Glim_Keyboard_state.shift_down, 0);
  EXPECT_EQ(Glim_Keyboard_state.cursor_col, 0);
  EXPECT_EQ(Glim_Keyboard_state.sel_start, -1) << "no selection";
  EXPECT_EQ(Glim_Keyboard_Callback, nullptr);
  EXPECT_EQ(Glim_MouseClick_Callback, nullptr);
  EXPECT_EQ(Glim_MouseMove_Callback, nullptr);
  EXPECT_EQ(Glim_MouseX, 0.0f);
  EXPECT_EQ(Glim_ClickedY, 0.0f);
  EXPECT_EQ(Glim_Clicked_MouseButton, 0);
  EXPECT_EQ(Glim_PreviousMouseState, 1) << "released";
  EXPECT_EQ(GlimWindowSizeX, -1);
  EXPECT_EQ(GlimDoubleBuffer, 1);
  EXPECT_EQ(BLEND, 0);
  EXPECT_EQ(GlimMultiSample, 0);
  EXPECT_EQ(glim_render_quality_hint, 1.0f);
  EXPECT_EQ(GlimConfiguration[10], 0) << "the visual attribute list ends where it did";
  EXPECT_FALSE(glim::detail::startup_options().test_play);
  EXPECT_EQ(Glim_Vect_Font, font) << "the shared fonts live as long as the process";

  EXPECT_FALSE(glim::detail::clock_frozen());
  EXPECT_LT(std::fabs(glim_report_time() - glim::detail::clock_now()), 1.0)
      << "the clock follows the wall clock again";
  EXPECT_EQ(glim_pop_event(), nullptr) << "the event list is empty";
  // Checking and then running the timers after the reset must fire nothing, because the reset
  // emptied the timer list.
  glim_check_timer();
  glim_timers_do();
  EXPECT_EQ(fired, 0) << "no timer survives the reset";
  // After the reset, the first timer set is numbered 0 again.
  EXPECT_EQ(Glim_Set_Timer(count_one_shot, nullptr, 100.0), 0) << "timer numbers start again";
}

// Each global that the toolkit lists as naming an object is tested on its own, with a tree rebuilt
// for every pass.
TEST_F(Toolkit, RemovalClearsEveryGlobalThatNamesTheObject) {
  const auto refs = glim::detail::object_references();
  // At least nine such references are expected, so an empty or shortened list fails here instead
  // of passing the loop vacuously.
  ASSERT_GE(refs.size(), 9u);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    GlimObject **ref = refs[i];
    // A fresh tree on each pass keeps an earlier removal from leaving state behind.
    reset();
    GlimObject *root = outer();
    GlimObject *other = GlimMakePanel(root, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
    GlimObject *gone = GlimMakePanel(root, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
    GlimObject *child = GlimMakePanel(gone, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
    // Every reference points at the surviving panel, except the one under test, which points at a
    // child of the removed panel. Removal must therefore clear references to descendants, not only
    // to the removed object itself.
    for (GlimObject **r : refs) {
      *r = other;
    }
    *ref = child;
    Glim_RemoveObject(gone);
    EXPECT_EQ(*ref, nullptr) << "reference " << i;
    // Only the reference under test may change; every other reference must still name the panel
    // that was not removed.
    for (GlimObject **r : refs) {
      if (r != ref) {
        EXPECT_EQ(*r, other) << "a reference to another object stays";
      }
    }
  }
}

} // namespace
