// slider_test.cpp - sliders and the text scrollbar with no display: the
// value kept in the knob's percent box (set, get, thickness, knob size), the
// knob dragged and the track paged through the mouse handlers, the wheel and
// the step functions, the text scrollbar scrolling its box's lines, the
// messages for wrong objects, and removal leaving no global naming a knob.
#include "pointer_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Each callback call is kept as "tag value" with four decimals, so tests compare exact strings;
// SetUp empties it because it lives at namespace scope and would otherwise carry calls over from
// earlier tests.
std::vector<std::string> events;
// Formats the tag passed as the slider's param and the reported value into one line; snprintf cuts
// anything past 63 characters.
void note_value(void *param, float value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s %.4f", static_cast<const char *>(param), value);
  events.emplace_back(line);
}
// Casts away const so a string literal can be passed as the void * param; note_value only reads
// it.
void *tag(const char *s) { return const_cast<char *>(s); }

class Slider : public PointerTree {
protected:
  void SetUp() override {
    PointerTree::SetUp();
    events.clear();
  }
  // A flat grey panel under root_ to hold sliders, so removing it removes them together.
  GlimObject *container(float l, float t, float w, float h) {
    return GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), l, t, w, h);
  }
};

// Every value must come back from the getter within 1e-5 for each track, orientation and knob
// size, down to tracks of 3 and 0.5.
TEST_F(Slider, NewSlidersReadHalfAndKeepEverySetValueWhateverTheTrackSize) {
  struct Track {
    float l, t, length;
  };
  const Track tracks[] = {{0, 0, 100}, {10, 20, 50}, {40, 40, 3}, {1, 90, 0.5f}};
  const float values[] = {0.0f, 0.125f, 1.0f / 3.0f, 0.5f, 0.77f, 1.0f};
  for (const Track &tr : tracks) {
    for (bool horizontal : {true, false}) {
      GlimObject *c = container(5, 5, 80, 60);
      GlimObject *s = horizontal
                          ? GlimMakeSliderHorizontal(c, note_value, tag("s"), tr.l, tr.t, tr.length)
                          : GlimMakeSliderVertical(c, note_value, tag("s"), tr.l, tr.t, tr.length);
      ASSERT_NE(s, nullptr);
      EXPECT_FLOAT_EQ(Glim_GetSlider(s), 0.5f) << "a new slider";
      for (float v : values) {
        // Each value is tried with three knob sizes, so the getter must not depend on how long the
        // knob is.
        for (float size : {1.0f, 2.0f, 0.5f}) {
          Glim_SetSlider(s, v, size);
          EXPECT_NEAR(Glim_GetSlider(s), v, 1e-5)
              << "track " << tr.length << (horizontal ? " across" : " down") << " size " << size;
          // The knob's window box agrees with its percent box: a re-layout
          // leaves it where it is.
          GlimObject *knob = s->children;
          const float before[4] = {knob->xleft, knob->xright, knob->ytop, knob->ybottom};
          // A re-layout recomputes the window box from the percent box, so any disagreement
          // between the two would show as movement here.
          Glim_object_correct_position(knob, 0);
          EXPECT_NEAR(knob->xleft, before[0], 1e-3);
          EXPECT_NEAR(knob->xright, before[1], 1e-3);
          EXPECT_NEAR(knob->ytop, before[2], 1e-3);
          EXPECT_NEAR(knob->ybottom, before[3], 1e-3);
        }
      }
      // Removing the container each pass leaves only the next pass's sliders in the tree.
      Glim_RemoveObject(c);
    }
  }
  EXPECT_TRUE(events.empty()) << "setting a value calls no callback";
}

TEST_F(Slider, TheKnobStaysInsideTheTrackAndBadValuesAreRefused) {
  GlimObject *s = GlimMakeSliderHorizontal(root_, nullptr, nullptr, 10, 10, 40);
  GlimObject *knob = s->children;
  // The track runs from 10 to 50; a knob asked to be 100 times as long is cut to exactly that
  // span, leaving it no room to move.
  Glim_SetSlider(s, 1.0f, 100.0f); // longer than the track: it fills it
  EXPECT_FLOAT_EQ(knob->xleft, 10);
  EXPECT_FLOAT_EQ(knob->xright, 50);
  EXPECT_EQ(Glim_GetSlider(s), 0.0f) << "a knob that fills its track reads 0";
  // The knob at 0.3, a tenth as long, twice as thick and centred across.
  const float thick = knob->ybottom - knob->ytop;
  // Value 0.3 with a knob a tenth of the 40-long track gives a 4-long knob; thickness 2 doubles
  // its height while its centre stays on the track's centre line.
  Glim_SetSliderKnob(s, 0.3f, 0.1f, 2.0f);
  EXPECT_NEAR(knob->xright - knob->xleft, 4, 1e-4);
  EXPECT_NEAR(Glim_GetSlider(s), 0.3f, 1e-5);
  EXPECT_NEAR(knob->ybottom - knob->ytop, 2 * thick, 1e-4);
  EXPECT_NEAR(cy(knob), cy(s), 1e-4);
  // Out-of-range values are clamped: 7 puts the knob flush with the right end at 50, -3 flush with
  // the left end at 10.
  Glim_SetSlider(s, 7.0f, 1.0f);
  EXPECT_FLOAT_EQ(Glim_GetSlider(s), 1.0f) << "clamped";
  EXPECT_FLOAT_EQ(knob->xright, 50);
  Glim_SetSlider(s, -3.0f, 1.0f);
  EXPECT_FLOAT_EQ(Glim_GetSlider(s), 0.0f);
  EXPECT_FLOAT_EQ(knob->xleft, 10);
  // A NaN value is refused with a message, and the knob stays at 10 where the -3 call left it.
  testing::internal::CaptureStdout();
  Glim_SetSlider(s, std::nanf(""), 1.0f);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim_SetSlider: value nan is not a number; knob left where it was.\n");
  EXPECT_FLOAT_EQ(knob->xleft, 10);
}

TEST_F(Slider, WrongObjectsGetTheirMessageAndNothingChanges) {
  GlimObject *panel = container(0, 0, 10, 10);
  testing::internal::CaptureStdout();
  Glim_SetSlider(panel, 0.5f, 1.0f);
  Glim_SetSliderKnob(panel, 0.5f, 1.0f, 1.0f);
  Glim_SetSlider_Thickness(panel, 2.0f);
  // The getter returns 0 for a wrong object, the same as for a full knob, so only the captured
  // message tells the two apart.
  EXPECT_EQ(Glim_GetSlider(panel), 0.0f);
  Glim_SetSlider(nullptr, 0.5f, 1.0f);
  GlimAddTextScrollbar(panel, 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim_SetSlider: Wrong object class 1\n"
            "Glim_SetSliderKnob: Wrong object class 1\n"
            "Glim_SetSlider_Thickness: Wrong object class 1\n"
            "Glim_GetSlider: Wrong object class 1\n"
            "Glim_SetSlider: Wrong object class (null object)\n"
            "GlimAddTextSlider: Not child of text-edit-box (but 1).\n");
  EXPECT_EQ(panel->children, nullptr) << "no scrollbar made";
  EXPECT_FLOAT_EQ(panel->xright, 10);
}

TEST_F(Slider, ThicknessScalesTrackAndKnobAcrossTheAxisAndOneChangesNothing) {
  // Both sliders here are made with a 4 % default width instead of the default that reset()
  // restores.
  Glim_Set_Default_Slider_Width(4);
  GlimObject *c = container(0, 0, 50, 50);
  for (bool horizontal : {true, false}) {
    GlimObject *s = horizontal ? GlimMakeSliderHorizontal(c, nullptr, nullptr, 10, 10, 80)
                               : GlimMakeSliderVertical(c, nullptr, nullptr, 10, 10, 80);
    GlimObject *k = s->children;
    // Whole-object copies, so every coordinate can be compared after a thickness of 1.
    const GlimObject before_s = *s, before_k = *k;
    Glim_SetSlider_Thickness(s, 1.0f);
    // Pointers to members walk both the percent box and the window box of slider and knob in one
    // loop.
    for (auto f :
         {&GlimObject::x1, &GlimObject::x2, &GlimObject::y1, &GlimObject::y2, &GlimObject::xleft,
          &GlimObject::xright, &GlimObject::ytop, &GlimObject::ybottom}) {
      EXPECT_FLOAT_EQ(s->*f, before_s.*f);
      EXPECT_FLOAT_EQ(k->*f, before_k.*f);
    }
    Glim_SetSlider_Thickness(s, 2.0f);
    const float thick = horizontal ? s->ybottom - s->ytop : s->xright - s->xleft;
    // In a container 50 wide, 4 % is 2 units across; thickness 2 doubles that to 4.
    EXPECT_FLOAT_EQ(thick, 2.0f * 0.04f * 50.0f) << "twice the default width of 4 %";
    EXPECT_FLOAT_EQ(horizontal ? s->ytop : s->xleft, horizontal ? before_s.ytop : before_s.xleft)
        << "the low edge stays";
    const float knob_centre = horizontal ? cy(k) : cx(k);
    EXPECT_NEAR(knob_centre, horizontal ? cy(s) : cx(s), 1e-4) << "the knob stays centred";
    // Across the axis the knob ends up 1.32 times as thick as the scaled track.
    EXPECT_NEAR(horizontal ? k->ybottom - k->ytop : k->xright - k->xleft, 1.32f * thick, 1e-4);
    EXPECT_FLOAT_EQ(Glim_GetSlider(s), 0.5f) << "the value is untouched";
  }
  EXPECT_FLOAT_EQ(glim_default_slider_width, 4.0f);
  testing::internal::CaptureStdout();
  // A width of 0 is refused with a message, and the earlier 4 stays.
  Glim_Set_Default_Slider_Width(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim_Set_Default_Slider_Width: width 0 is not above 0; it stays 4.\n");
  EXPECT_FLOAT_EQ(glim_default_slider_width, 4.0f);
  reset();
  EXPECT_FLOAT_EQ(glim_default_slider_width, 3.0f) << "the reset puts it back";
}

TEST_F(Slider, DraggingTheKnobMovesItAndReportsTheValueItNowShows) {
  // A track 50 % of the window long: the knob (8 % of it) starts at 0.5.
  GlimObject *s = GlimMakeSliderHorizontal(root_, note_value, tag("h"), 10, 10, 50);
  GlimObject *knob = s->children;
  const float start = knob->xleft;
  // Pressing the knob also makes it the wheel's target.
  press(cx(knob), cy(knob));
  EXPECT_EQ(glim_last_scrollable, knob);
  move_to(cx(knob) + 10, cy(knob));
  EXPECT_NEAR(knob->xleft, start + 10, 0.05);
  ASSERT_EQ(events.size(), 1u);
  const float reported = std::stof(events.back().substr(2));
  EXPECT_NEAR(reported, Glim_GetSlider(s), 1e-4) << "callback and getter agree";
  // The knob is 4 long (8 % of 50), so the value is its left edge's offset from 10 over the 46 it
  // can travel.
  EXPECT_NEAR(reported, (knob->xleft - 10) / (50 - 4), 1e-4);
  // Dragging to x 99, beyond the track, stops the knob with its right edge at 60 and reports 1.
  move_to(99, 12); // past the end: flush with it, value 1
  release();
  EXPECT_EQ(events.back(), "h 1.0000");
  EXPECT_FLOAT_EQ(knob->xright, 60);
  EXPECT_FLOAT_EQ(Glim_GetSlider(s), 1.0f);

  // Vertical: down is towards 1.
  events.clear();
  GlimObject *v = GlimMakeSliderVertical(root_, note_value, tag("v"), 80, 10, 50);
  press(cx(v->children), cy(v->children));
  // Dragging to y 5, above the vertical track, reports 0 because down is towards 1.
  move_to(cx(v->children), 5);
  release();
  EXPECT_EQ(events.back(), "v 0.0000");
  EXPECT_FLOAT_EQ(Glim_GetSlider(v), 0.0f);
}

TEST_F(Slider, APressInTheTroughPagesAnEighthTowardsThePointer) {
  GlimObject *s = GlimMakeSliderHorizontal(root_, note_value, tag("h"), 10, 10, 50);
  const float y = cy(s);
  // From 0.5, each trough press moves an eighth: right twice gives 0.625 then 0.75, left once
  // gives 0.625 again.
  click(58, y); // right of the knob
  click(58, y);
  click(12, y); // left of it
  GlimObject *v = GlimMakeSliderVertical(root_, note_value, tag("v"), 80, 10, 50);
  // Four presses above the knob take it from 0.5 to 0; at 0 the knob spans 10 to 14, so the fifth
  // press at y 12 lands on it and reports nothing.
  for (int i = 0; i < 5; ++i) {
    click(cx(v), 12); // above its knob, until the knob is there: it pages nothing
  }
  click(cx(v), 58); // below it
  EXPECT_EQ(events, (std::vector<std::string>{"h 0.6250", "h 0.7500", "h 0.6250", "v 0.3750",
                                              "v 0.2500", "v 0.1250", "v 0.0000", "v 0.1250"}));
  EXPECT_FLOAT_EQ(Glim_GetSlider(s), 0.625f);
  EXPECT_FLOAT_EQ(Glim_GetSlider(v), 0.125f);
  Glim_SetSlider(v, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(v->children->ytop, v->ytop) << "at 0 the knob is flush with the top";
}

TEST_F(Slider, TheWheelStepsTheKnobPressedLast) {
  GlimObject *s = GlimMakeSliderHorizontal(root_, note_value, tag("h"), 10, 10, 50);
  click(cx(s->children), cy(s->children));
  ASSERT_EQ(glim_last_scrollable, s->children);
  // Wheel button 5 steps the target forward by 0.05 and button 4 back: 0.55, 0.6, 0.55.
  click(50, 50, 5);
  click(50, 50, 5);
  click(50, 50, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"h 0.5500", "h 0.6000", "h 0.5500"}));
  // Twelve steps of 0.05 from 0.55 would pass 1, so they check the clamp at the end.
  for (int i = 0; i < 12; ++i) {
    Glim_scrolllist_down(s->children);
  }
  EXPECT_FLOAT_EQ(Glim_GetSlider(s), 1.0f) << "clamped at the end";
}

TEST_F(Slider, TheTextScrollbarShowsTheLinesForItsKnobsPlace) {
  GlimObject *box =
      GlimMakeTextEditBox(root_, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 4, 10, 10, 10, 40, 40);
  testing::internal::CaptureStdout();
  GlimAddTextScrollbar(box, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  GlimObject *bar = box->children;
  ASSERT_EQ(bar->kind, GLIM_KIND_TEXT_SCROLLBAR);
  // In the box's percent coordinates the bar stands just right of the box at 101, 4 wide.
  EXPECT_FLOAT_EQ(bar->x1, 101);
  EXPECT_FLOAT_EQ(bar->x2, 105) << "width 0 makes a 4 % bar";
  EXPECT_EQ(bar->mouse_sensitive, 0);
  GlimObject *knob = bar->children;
  EXPECT_EQ(knob->mouse_sensitive, 5);
  // The knob's track runs from 5 to 100, 95 long, and the knob covers four tenths of it.
  EXPECT_NEAR(knob->y2 - knob->y1, 95.0f * 4 / 10, 1e-4) << "four of ten lines in view";

  char text[64];
  Glim_Get_Text(box, text, sizeof text);
  EXPECT_STREQ(text, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10") << "the box's text is still its text";

  GlimObject *t = nullptr;
  for (GlimObject *c = box->children; c != nullptr; c = c->next) {
    // Keeps the last formbox child found, the part whose first_row the scrollbar moves.
    t = c->kind == GLIM_KIND_FORMBOX ? c : t;
  }
  ASSERT_NE(t, nullptr);
  // Capture output because dragging the knob prints "Scroll text".
  testing::internal::CaptureStdout();
  press(cx(knob), cy(knob));
  // At the bottom the first shown row is 10 - 4 = 6, so rows 6 to 9 are in view.
  move_to(cx(knob), 95); // to the bottom: the last four lines
  EXPECT_EQ(t->first_row, 6);
  move_to(cx(knob), 0); // to the top: the first ones
  EXPECT_EQ(t->first_row, 0);
  release();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Scroll text\n"), std::string::npos) << out;

  // When the caret scrolls the text, the knob goes along: at the last row
  // it stands at the bottom, at the first at the top.
  glim::detail::CaretRequest req;
  req.focus = t;
  req.char_width = 1;
  req.char_height = 1;
  // A caret on row 9 with one-unit characters scrolls the text to first_row 6 and must push the
  // knob to the bottom of the track.
  req.row = 9;
  glim::detail::place_caret(req);
  EXPECT_EQ(t->first_row, 6);
  EXPECT_NEAR(knob->y2, 100, 1e-4);
  EXPECT_NEAR(knob->ybottom, bar->ybottom, 1e-4);
  req.row = 0;
  glim::detail::place_caret(req);
  EXPECT_EQ(t->first_row, 0);
  EXPECT_NEAR(knob->y1, 5, 1e-4);
  // Moving the knob by the caret must not change its length.
  EXPECT_NEAR(knob->y2 - knob->y1, 95.0f * 4 / 10, 1e-4);

  // On the box's text or with a negative width it is made on the box.
  GlimObject *other = GlimMakeTextEditBox(root_, "x", 2, 5, 60, 60, 20, 20);
  // Passing the box's text child or a negative width still makes a 4-wide bar, placed on the box
  // itself.
  GlimAddTextScrollbar(other->children, -1);
  EXPECT_EQ(other->children->kind, GLIM_KIND_TEXT_SCROLLBAR);
  EXPECT_FLOAT_EQ(other->children->x2 - other->children->x1, 4);
}

TEST_F(Slider, RemovingAKnobOrItsSliderLeavesNoGlobalNamingIt) {
  // The first pass removes only the knob, the second removes the container and with it the slider.
  for (bool remove_knob : {true, false}) {
    GlimObject *c = container(0, 0, 50, 50);
    GlimObject *s = GlimMakeSliderVertical(c, note_value, tag("v"), 10, 10, 80);
    GlimObject *knob = s->children;
    press(cx(knob), cy(knob)); // caught, and the wheel's target
    ASSERT_EQ(Glim_ClickedObject, knob);
    ASSERT_EQ(glim_last_scrollable, knob);
    Glim_RemoveObject(remove_knob ? knob : c);
    EXPECT_TRUE(unnamed(knob));
    // Moving, releasing and the wheel after removal must not reach the removed knob.
    move_to(20, 20); // nothing is dragged any more
    release();
    click(50, 50, 5); // the wheel has nothing to scroll
    if (!remove_knob) {
      continue;
    }
    testing::internal::CaptureStdout();
    // With its knob gone the slider prints error 305 rather than using it; two such messages are
    // expected and the getter reads 0.
    click(cx(s), cy(s));
    Glim_SetSlider(s, 0.5f, 1.0f);
    EXPECT_EQ(Glim_GetSlider(s), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Glim Error 305: Missing slider knob.\nGlim Error 305: Missing slider knob.\n");
    Glim_RemoveObject(c);
  }
}

TEST_F(Slider, ScrollingAContainerHidesWhatLeavesItAndShowsWhatComesBack) {
  GlimObject *c = container(10, 10, 40, 40);
  GlimObject *a = GlimMakePanel(c, GLIM_PANEL_FLAT, grey(), 0, 0, 100, 50);
  GlimObject *b = GlimMakePanel(c, GLIM_PANEL_FLAT, grey(), 0, 60, 100, 30);
  GlimObject *fixed = GlimMakePanel(c, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
  a->clip_to_parent = b->clip_to_parent = 1;
  // Clipped children move 0.55 of the container's height: a from 0 to 55, b from 60 to 115, which
  // puts b outside and onto hidden_children.
  Glim_scroll_object(c, 0, 0.55f); // over half a height down
  EXPECT_NEAR(a->y1, 55, 1e-3);
  EXPECT_NEAR(b->y1, 115, 1e-3);
  EXPECT_EQ(b->parent, c);
  EXPECT_EQ(c->hidden_children, b) << "b left the container";
  EXPECT_FLOAT_EQ(fixed->y1, 0) << "children that are not clipped stay";
  // Scrolling back to 0 returns b to 60 and to the shown children, so hidden children were moved
  // as well.
  Glim_scroll_object(c, 0, 0);
  EXPECT_NEAR(b->y1, 60, 1e-3) << "moved while hidden too";
  EXPECT_EQ(c->hidden_children, nullptr);
  bool found = false;
  for (GlimObject *o = c->children; o != nullptr; o = o->next) {
    found = found || o == b;
  }
  EXPECT_TRUE(found) << "back among the shown children";
}

} // namespace
