// mouse_test.cpp - mouse dispatch with the handlers called as the update loop
// calls them: the hit test, presses by mouse_sensitive code and kind, the
// release, the wheel, and dragging windows, knobs and text selections; and
// input that arrives while there is no window or nothing under the pointer.
// The window is taken as 1000 x 1000 pixels, so a pixel is 0.1 % of it.
#include "tree_fixture.h"
#include "x_server.h"

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> events;
void note(void *param) { events.push_back(static_cast<const char *>(param)); }
void note_toggle(int state, void *param) {
  events.push_back(std::string(static_cast<const char *>(param)) + " " + std::to_string(state));
}
void note_value(void *param, float value) {
  events.push_back(std::string(static_cast<const char *>(param)) + " " + std::to_string(value));
}
void note_click(int state) { events.push_back("click " + std::to_string(state)); }
void *tag(const char *s) { return const_cast<char *>(s); }

class Mouse : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    events.clear();
    GlimWindowSizeX = 1000;
    GlimWindowSizeY = 1000;
    root_ = outer();
  }
  // The pointer to (x, y) percent of the window, as the update loop reports
  // motion: the new position is stored, the handler gets the movement.
  static int move_to(float x, float y) {
    const int px = static_cast<int>(x * 10.0f + 0.5f);
    const int py = static_cast<int>(y * 10.0f + 0.5f);
    const int dx = px - Glim_MousePixX;
    const int dy = py - Glim_MousePixY;
    Glim_MousePixX = px;
    Glim_MousePixY = py;
    return Glim_handle_mouse_move(dx, dy);
  }
  static int press(float x, float y, int button = 1) {
    Glim_MousePixX = static_cast<int>(x * 10.0f + 0.5f);
    Glim_MousePixY = static_cast<int>(y * 10.0f + 0.5f);
    return Glim_handle_mouse_click(0, button);
  }
  static int release(int button = 1) { return Glim_handle_mouse_click(1, button); }
  static int click(float x, float y) {
    const int took = press(x, y);
    release();
    return took;
  }
  GlimObject *panel(GlimObject *parent, float l, float t, float w, float h) {
    return GlimMakePanel(parent, GLIM_PANEL_FLAT, grey(), l, t, w, h);
  }

  GlimObject *root_ = nullptr;
};

TEST_F(Mouse, WithoutAWindowOrATreeInputIsIgnored) {
  reset(); // no window size, no objects
  EXPECT_EQ(Glim_handle_mouse_click(0, 1), 0);
  EXPECT_EQ(Glim_handle_mouse_click(1, 1), 0);
  EXPECT_EQ(Glim_handle_mouse_move(5, 5), 0);
  Glim_UpdateMouse(10, 10, 0);
  EXPECT_EQ(Glim_handle_key_input('a'), 0);
  Glim_handle_key_release('a');
  EXPECT_EQ(Glim_ClickedObject, nullptr);

  // A window but no object tree: nothing to press, nothing said.
  GlimWindowSizeX = GlimWindowSizeY = 100;
  testing::internal::CaptureStdout();
  EXPECT_EQ(press(50, 50), 0);
  EXPECT_EQ(release(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(Mouse, APressThatHitsNothingIsReportedAndIgnored) {
  GlimObject *button = GlimMakeButton(root_, "B", note, tag("B"), 10, 10, 10, 10);
  testing::internal::CaptureStdout();
  EXPECT_EQ(press(150, 50), 0) << "outside the window";
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Warning: Null clicked obj; press ignored.\n");
  release();
  EXPECT_EQ(click(15, 15), 1) << "and the next press works";
  EXPECT_EQ(events, (std::vector<std::string>{"B"}));
  EXPECT_EQ(button->state, 0);
}

TEST_F(Mouse, ExtremeInputIsHarmless) {
  GlimObject *box = GlimMakeTextFormBox(root_, "abc", 4, nullptr, nullptr, 0, 0, 20, 5);
  Glim_MousePixX = INT_MAX;
  Glim_MousePixY = INT_MIN;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Glim_handle_mouse_click(0, 1), 0);
  EXPECT_EQ(Glim_handle_mouse_move(INT_MIN, INT_MAX), 0);
  EXPECT_EQ(Glim_handle_mouse_click(1, 1), 1);
  testing::internal::GetCapturedStdout();
  // A text whose characters have no width: the cursor goes to column 0.
  box->children->scale = 0;
  EXPECT_EQ(press(15, 2), 1);
  EXPECT_EQ(Glim_Keyboard_state.cursor_col, 0);
  EXPECT_EQ(move_to(99, 2), 1);
  release();
  box->children->scale = 1;
  press(0.1f, 2);
  release();
  for (const int k : {INT_MIN, INT_MAX, -1, 0, 127, 255, 70000}) {
    EXPECT_EQ(Glim_handle_key_input(k), 1);
    Glim_handle_key_release(k);
  }
  EXPECT_STREQ(box->children->text, "abc");
}

TEST_F(Mouse, ARepeatedPressOrReleaseIsIgnored) {
  GlimMakeButton(root_, "B", note, tag("B"), 10, 10, 10, 10);
  EXPECT_EQ(release(), 0) << "released already at start";
  EXPECT_EQ(press(15, 15), 1);
  EXPECT_EQ(press(15, 15), 0);
  EXPECT_EQ(release(), 1);
  EXPECT_EQ(release(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"B"}));
  EXPECT_EQ(Glim_Get_MouseButton_Clicked(), 1);
  EXPECT_FLOAT_EQ(Glim_ClickedX, 15.0f);
}

TEST_F(Mouse, HitTestTakesTheTopmostWithinClipsAndTheFirstMetOnATie) {
  using glim::detail::topmost_object_at;
  GlimObject *a = panel(root_, 10, 10, 20, 20);
  EXPECT_EQ(topmost_object_at(10, 10), a) << "edges belong to the box";
  EXPECT_EQ(topmost_object_at(30, 30), a);
  EXPECT_EQ(topmost_object_at(30.01f, 20), root_);
  // Same depth, overlapping: the first met in pre-order (the newer child,
  // at the front of the list) wins.
  GlimObject *b = panel(root_, 20, 20, 20, 20);
  EXPECT_EQ(topmost_object_at(25, 25), b);
  // A child is in front of its parent.
  GlimObject *child = panel(a, 0, 0, 50, 50);
  EXPECT_EQ(topmost_object_at(12, 12), child);
  // A clipped child is not hit outside its parent's box.
  GlimObject *outside = panel(a, 150, 0, 50, 50);
  outside->clip_to_parent = 1;
  EXPECT_EQ(topmost_object_at(42, 12), root_);
  outside->clip_to_parent = 0;
  EXPECT_EQ(topmost_object_at(42, 12), outside);
  // Text is never a target; an invisible panel is not, its children are.
  GlimMakeTextLabel(root_, "label", GlimSetColor(0, 0, 0), 1, 1, 60, 60);
  EXPECT_EQ(topmost_object_at(61, 61), root_);
  GlimObject *ghost = panel(root_, 70, 70, 20, 20);
  ghost->invisible = 1;
  GlimObject *seen = panel(ghost, 50, 50, 50, 50);
  EXPECT_EQ(topmost_object_at(72, 72), root_);
  EXPECT_EQ(topmost_object_at(88, 88), seen);
  // Hidden children are not there at all.
  GlimObject *hidden = panel(root_, 0, 90, 5, 5);
  Glim_object_detach(hidden);
  Glim_object_attach_hidden(root_, hidden);
  EXPECT_EQ(topmost_object_at(2, 92), root_);
}

TEST_F(Mouse, ButtonsToggleAndRadiosActOnThePress) {
  Glim_Register_MouseClick_Callback(note_click);
  GlimObject *button = GlimMakeButton(root_, "B", note, tag("button"), 0, 0, 10, 10);
  GlimObject *toggle = GlimMakeToggleButton(root_, note_toggle, tag("toggle"), 20, 0, 10, 10);
  GlimObject *a = GlimMakeRadioButton(root_, note, tag("A"), 40, 0, 10, 10);
  GlimObject *b = GlimMakeRadioButton(a, note, tag("B"), 60, 0, 10, 10);

  press(5, 5);
  EXPECT_EQ(button->state, 1);
  EXPECT_EQ(button->subtype, GLIM_PANEL_SUNKEN) << "drawn pressed while held";
  EXPECT_EQ(Glim_ClickedObject, button);
  release();
  EXPECT_EQ(button->subtype, GLIM_PANEL_RAISED);
  EXPECT_EQ(Glim_ClickedObject, nullptr);

  click(24, 5);
  click(24, 5);
  click(44, 5); // A is on already: nothing
  click(64, 5);
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(a->state, 0);
  EXPECT_EQ(toggle->state, 0);
  click(95, 95); // the outer window: nothing takes it
  click(50, 5);  // between the radios' diamonds: the root
  EXPECT_EQ(events,
            (std::vector<std::string>{"button", "click 1", "toggle 1", "click 1", "toggle 0",
                                      "click 1", "click 1", "B", "click 1", "click 1", "click 1"}));
  // A plain panel that takes clicks goes to the application.
  GlimObject *plain = panel(root_, 80, 80, 10, 10);
  plain->mouse_sensitive = 1;
  events.clear();
  click(85, 85);
  EXPECT_EQ(events, (std::vector<std::string>{"click 0", "click 1"}));
}

TEST_F(Mouse, APressOnAFormBoxGivesItsTextTheFocusAndPlacesTheCursor) {
  GlimObject *box = GlimMakeTextFormBox(root_, "hello", 10, nullptr, nullptr, 10, 10, 42, 5);
  GlimObject *t = box->children;
  const float cell = 42.0f / 10.5f;
  struct Case {
    float x;
    int col;
  };
  // The cursor goes before the character whose cell the press is in, a half
  // cell to the left; at most to the end of the text.
  for (const Case c :
       {Case{10.1f, 0}, Case{10 + 1.6f * cell, 1}, Case{10 + 3.4f * cell, 2}, Case{51.9f, 5}}) {
    press(c.x, 12);
    EXPECT_EQ(Glim_keyboard_focus, t);
    EXPECT_EQ(Glim_Keyboard_state.cursor_col, c.col) << "at " << c.x;
    EXPECT_EQ(Glim_Keyboard_state.sel_start, c.col);
    EXPECT_EQ(Glim_Keyboard_state.sel_end, c.col);
    EXPECT_EQ(Glim_Keyboard_state.cursor_row, 0);
    release();
  }
  click(80, 80);
  EXPECT_EQ(Glim_keyboard_focus, nullptr) << "a press elsewhere ends the editing";

  // An edit box of three rows: the row under the pointer, the end of the
  // last line below the text.
  GlimObject *lines = GlimMakeTextEditBox(root_, "one\ntwo", 3, 10, 10, 40, 42, 30);
  struct RowCase {
    float x, y;
    int row, col;
  };
  for (const RowCase c :
       {RowCase{10 + 2.6f * cell, 41, 0, 2}, RowCase{51, 51, 1, 3}, RowCase{12, 65, 1, 3}}) {
    Glim_Keyboard_state.sel_start = 2;
    press(c.x, c.y);
    EXPECT_EQ(Glim_keyboard_focus, lines->children);
    EXPECT_EQ(Glim_Keyboard_state.cursor_row, c.row) << c.x << ", " << c.y;
    EXPECT_EQ(Glim_Keyboard_state.cursor_col, c.col) << c.x << ", " << c.y;
    EXPECT_EQ(Glim_Keyboard_state.sel_start, -1) << "no selection in an edit box";
    release();
  }

  // A form box without its text: the message, and no focus.
  GlimObject *broken = GlimMakeTextFormBox(root_, "", 4, nullptr, nullptr, 0, 90, 10, 5);
  Glim_RemoveObject(broken->children);
  testing::internal::CaptureStdout();
  EXPECT_EQ(click(5, 92), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Glim error: no text box child.\n");
  EXPECT_EQ(Glim_keyboard_focus, nullptr);
}

TEST_F(Mouse, DraggingAMovableWindowMovesItWithEverythingInIt) {
  GlimObject *content = GlimMakeWindow(GLIM_PANEL_RAISED, grey(), grey(), 20, 20, 40, 40);
  GlimObject *frame = content->parent;
  GlimObject *line = Glim_Add_Line(content, grey(), 1, 10, 10, 90, 90);
  const float frame_top = frame->ytop, content_left = content->xleft, line_right = line->xright;
  press(30, frame_top + 0.5f);
  EXPECT_EQ(Glim_ClickedObject, frame);
  EXPECT_EQ(move_to(35, frame_top + 0.5f - 10), 1);
  EXPECT_EQ(move_to(40, frame_top + 0.5f - 15), 1);
  release();
  EXPECT_EQ(move_to(60, 60), 0) << "nothing is caught after the release";
  EXPECT_FLOAT_EQ(frame->ytop, frame_top - 15);
  EXPECT_FLOAT_EQ(content->xleft, content_left + 10);
  EXPECT_FLOAT_EQ(line->xright, line_right + 10);
  // The frame keeps its new place through a re-layout.
  EXPECT_FLOAT_EQ(frame->x1, 30);
  Glim_object_correct_position(frame, 1);
  EXPECT_FLOAT_EQ(frame->xleft, 30);
  EXPECT_FLOAT_EQ(content->xleft, content_left + 10);
}

int window_kills = 0;

TEST_F(Mouse, TheKillBoxCallsTheKillCallbackAndRemovesTheWindow) {
  GlimObject *content = GlimMakeWindow(GLIM_PANEL_RAISED, grey(), grey(), 20, 20, 40, 40);
  GlimObject *frame = content->parent;
  window_kills = 0;
  Glim_RegisterWindowKillEventFunction(
      content, [](void *) { ++window_kills; }, nullptr);
  // The kill box: 92..97 % across the title bar, 20..80 % down it.
  const float kill_x = 20 + 0.945f * 40, kill_y = (frame->ytop + frame->ybottom) / 2;
  EXPECT_EQ(glim::detail::topmost_object_at(kill_x, kill_y)->draw_kind, GLIM_DRAW_BUTTON);
  EXPECT_EQ(press(kill_x, kill_y), 1);
  EXPECT_EQ(window_kills, 1);
  EXPECT_EQ(root_->children, nullptr) << "the window is gone";
  EXPECT_EQ(Glim_ClickedObject, nullptr);
  EXPECT_EQ(release(), 1);

  // A kill callback that removes the window itself: it goes once.
  static GlimObject *self = nullptr;
  self = GlimMakeWindow(GLIM_PANEL_RAISED, grey(), grey(), 20, 20, 40, 40);
  Glim_RegisterWindowKillEventFunction(
      self, [](void *) { Glim_RemoveObject(self); }, nullptr);
  press(kill_x, (self->parent->ytop + self->parent->ybottom) / 2);
  release();
  EXPECT_EQ(root_->children, nullptr);
}

// A track with a knob, made by hand as the slider code will make them.
GlimObject *slider(GlimObject *parent, bool horizontal, float l, float t, float w, float h) {
  GlimObject *track =
      GlimMakePanel(parent, GLIM_PANEL_SUNKEN, GlimSetColor(0.3f, 0.3f, 0.3f), l, t, w, h);
  track->kind = horizontal ? GLIM_KIND_HSLIDER : GLIM_KIND_VSLIDER;
  track->mouse_sensitive = 6;
  track->value_callback = note_value;
  track->callback_param = tag(horizontal ? "h" : "v");
  GlimObject *knob = horizontal
                         ? GlimMakePanel(track, 1, GlimSetColor(0.6f, 0.6f, 0.6f), 0, -16, 10, 132)
                         : GlimMakePanel(track, 1, GlimSetColor(0.6f, 0.6f, 0.6f), -16, 0, 132, 10);
  knob->kind = track->kind;
  knob->mouse_sensitive = horizontal ? 3 : 4;
  return track;
}

TEST_F(Mouse, AKnobFollowsThePointerAlongItsTrackAndStopsFlushAtItsEnds) {
  GlimObject *h = slider(root_, true, 10, 10, 50, 4);
  GlimObject *knob = h->children;
  press(11, 12);
  EXPECT_EQ(glim_last_scrollable, knob);
  move_to(31, 12); // 20 % of the window: 40 % of the track
  EXPECT_FLOAT_EQ(knob->xleft, 30);
  EXPECT_NEAR(knob->x1, 40, 1e-4);
  EXPECT_NEAR(knob->x2, 50, 1e-4);
  move_to(95, 30); // far past the end
  EXPECT_FLOAT_EQ(knob->xright, 60);
  EXPECT_FLOAT_EQ(knob->xleft, 55);
  move_to(-40, 12); // far past the start
  EXPECT_FLOAT_EQ(knob->xleft, 10);
  release();
  EXPECT_EQ(events, (std::vector<std::string>{"h 0.444444", "h 1.000000", "h 0.000000"}));

  // Vertical, and a scrollbar knob, which keeps its percent box.
  events.clear();
  GlimObject *v = slider(root_, false, 80, 10, 4, 50);
  press(82, 11);
  move_to(82, 200);
  release();
  EXPECT_FLOAT_EQ(v->children->ybottom, 60);
  EXPECT_NEAR(v->children->y1, 90, 1e-4);
  v->children->mouse_sensitive = 5;
  const float y1 = v->children->y1;
  press(82, 58);
  move_to(82, 10);
  release();
  EXPECT_FLOAT_EQ(v->children->ytop, 10);
  EXPECT_FLOAT_EQ(v->children->y1, y1);
  EXPECT_EQ(events, (std::vector<std::string>{"v 1.000000", "v 0.000000"}));
}

TEST_F(Mouse, APressOnATrackPagesTowardsThePointer) {
  // The knob sits at the start: the value is 0 and a press beyond it adds
  // one page.
  GlimObject *h = slider(root_, true, 10, 10, 50, 4);
  press(50, 12);
  release();
  EXPECT_EQ(glim_last_scrollable, h->children);
  EXPECT_EQ(events, (std::vector<std::string>{"h 0.125000"}));
  // A press before a knob at the start stays at 0.
  h->children->xleft += 20;
  h->children->xright += 20;
  press(12, 12);
  release();
  EXPECT_EQ(events.back(), "h 0.000000");
  // A track without its knob.
  Glim_RemoveObject(h->children);
  testing::internal::CaptureStdout();
  EXPECT_EQ(click(50, 12), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Glim Error 305: Missing slider knob.\n");
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(Mouse, TheWheelActsOnTheReleaseAndEndsTheEditing) {
  GlimObject *box = GlimMakeTextFormBox(root_, "x", 4, nullptr, nullptr, 0, 0, 10, 5);
  EXPECT_EQ(press(50, 50, 4), 0) << "nothing to scroll";
  EXPECT_EQ(release(4), 0);
  GlimObject *knob = slider(root_, false, 80, 10, 4, 50)->children;
  glim_last_scrollable = knob;
  Glim_keyboard_focus = box->children;
  EXPECT_EQ(press(50, 50, 5), 1);
  EXPECT_EQ(Glim_keyboard_focus, box->children) << "the press does nothing";
  EXPECT_EQ(release(5), 1);
  EXPECT_EQ(Glim_keyboard_focus, nullptr);
  EXPECT_EQ(press(50, 50, 7), 1);
  EXPECT_EQ(release(7), 1) << "higher buttons count as the wheel";
  EXPECT_EQ(glim_last_scrollable, knob);
}

TEST_F(Mouse, MenusOpenOnAPressAndCloseOnAPressElsewhere) {
  GlimObject *menu = panel(root_, 0, 0, 10, 5);
  menu->kind = GLIM_KIND_MENU;
  menu->mouse_sensitive = 1;
  click(5, 2);
  EXPECT_EQ(Glim_OpenMenu, menu);
  EXPECT_EQ(menu->state, 2);
  EXPECT_EQ(menu->subtype, GLIM_PANEL_RAISED);
  click(50, 50); // the window's background
  EXPECT_EQ(Glim_OpenMenu, nullptr);
  EXPECT_EQ(menu->state, 0);
  click(5, 2);
  GlimObject *other = panel(root_, 50, 0, 10, 5);
  other->mouse_sensitive = 1;
  click(55, 2);
  EXPECT_EQ(Glim_OpenMenu, nullptr);
}

TEST_F(Mouse, AListItemStaysSelectedUntilTheNextPress) {
  GlimObject *list = panel(root_, 0, 0, 50, 50);
  list->kind = GLIM_KIND_SELECTION_LIST;
  GlimObject *item = panel(list, 0, 0, 100, 10);
  item->kind = GLIM_KIND_SELECTION_ITEM;
  item->mouse_sensitive = 1;
  item->callback = note;
  item->callback_param = tag("item");
  click(10, 2);
  EXPECT_EQ(Glim_Selected_Item, item);
  EXPECT_EQ(item->subtype, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"item"}));
  click(10, 40);
  EXPECT_EQ(Glim_Selected_Item, nullptr);
  EXPECT_EQ(item->subtype, 0);
}

// Selecting by dragging copies through the X server's cut buffer.
class MouseWithDisplay : public Mouse {
protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    Mouse::SetUp();
  }
};

TEST_F(MouseWithDisplay, DraggingOverAOneLineBoxSelectsAndTheReleaseCopiesIt) {
  GlimObject *box = GlimMakeTextFormBox(root_, "abcdefgh", 10, nullptr, nullptr, 10, 10, 42, 5);
  const float cell = 42.0f / 10.5f;
  press(10 + 6.0f * cell, 12); // before "f"
  EXPECT_EQ(glim_highlighted_text, nullptr);
  EXPECT_EQ(move_to(10 + 2.5f * cell, 12), 1); // back to before "c"
  ASSERT_NE(glim_highlighted_text, nullptr);
  EXPECT_STREQ(glim_highlighted_text->text, "  cde   ");
  EXPECT_EQ(Glim_Keyboard_state.sel_shown, 2);
  move_to(10 + 99 * cell, 12); // past the end: to the end
  EXPECT_STREQ(glim_highlighted_text->text, "     fgh");
  move_to(10 + 1.5f * cell, 12);
  EXPECT_EQ(release(), 1);
  EXPECT_EQ(Glim_Keyboard_state.sel_start, 1) << "the release orders the selection";
  EXPECT_EQ(Glim_Keyboard_state.sel_end, 5);
  const std::optional<std::string> copied = glim::detail::fetch_cut_buffer();
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(*copied, "bcde");
  EXPECT_EQ(Glim_keyboard_focus, box->children) << "the text keeps the focus";
  EXPECT_NE(glim_highlighted_text, nullptr) << "and the highlight stays until a key";

  // A press elsewhere removes the highlight and ends the selection's focus.
  click(80, 80);
  EXPECT_EQ(glim_highlighted_text, nullptr);
  EXPECT_EQ(box->children->next, nullptr) << "the highlight object is gone";
}

} // namespace
