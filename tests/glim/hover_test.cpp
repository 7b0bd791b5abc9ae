// hover_test.cpp - hover boxes on the toolkit's frozen clock: the box's size
// and placement, the rest timer and the jitter rule, the object on top
// deciding, the timed removal, button changes, registration and removal
// with their objects. The pointer moves through the motion handler as the
// update loop reports it; the window is taken as 1000 x 1000 pixels.
#include "tree_fixture.h"

#include <string>
#include <vector>

namespace {

using glim::detail::advance_clock;

class Hover : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    glim::detail::freeze_clock();
    GlimWindowSizeX = 1000;
    GlimWindowSizeY = 1000;
    root_ = outer();
    Glim_Set_HoverBox_Style(GlimSetColor(1.0f, 1.0f, 0.75f), GlimSetColor(0, 0, 0), 0);
  }
  static void move_to(float x, float y) {
    const int px = static_cast<int>(x * 10.0f + 0.5f);
    const int py = static_cast<int>(y * 10.0f + 0.5f);
    const int dx = px - Glim_MousePixX, dy = py - Glim_MousePixY;
    Glim_MousePixX = px;
    Glim_MousePixY = py;
    Glim_handle_mouse_move(dx, dy);
  }
  // Time passes with the pointer still; the update loop looks again.
  static void rest(double seconds) {
    advance_clock(seconds);
    glim_hover_box_check();
  }
  static std::vector<std::string> box_lines() {
    std::vector<std::string> lines;
    if (glim_hover_active_box != nullptr) {
      for (GlimObject *c = glim_hover_active_box->children; c != nullptr; c = c->next) {
        lines.insert(lines.begin(), c->text); // the newest child comes first
      }
    }
    return lines;
  }
  GlimObject *button(const char *label, float l, float t, float w, float h) {
    return GlimMakeButton(root_, label, nullptr, nullptr, l, t, w, h);
  }

  GlimObject *root_ = nullptr;
};

TEST_F(Hover, BoxSizeAndPlacementKeepItInsideTheWindow) {
  struct Case {
    float left, top;
    int lines, longest;
    float x, y, w, h;
  };
  const Case cases[] = {
      // Two lines of 2 and 4 characters at the default size.
      {20, 30, 2, 4, 20, 30, 9.78f, 10.8f},
      // At the right edge: moved left to end at 97.
      {95, 30, 1, 10, 97 - 20.7f, 30, 20.7f, 5.9f},
      // Near the bottom: moved up by a line's box (8.4) ...
      {20, 95, 1, 4, 20, 97 - 8.4f, 9.78f, 5.9f},
      // ... or by the whole box when it is taller.
      {20, 95, 6, 4, 20, 97 - 30.4f, 9.78f, 30.4f},
      // Near the left and top edges: 3 further in.
      {1, 2, 1, 4, 4, 5, 9.78f, 5.9f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    const auto p = glim::detail::hover_box_place(c.left, c.top, c.lines, c.longest, 1.4f);
    EXPECT_NEAR(p.x, c.x, 1e-4f);
    EXPECT_NEAR(p.y, c.y, 1e-4f);
    EXPECT_NEAR(p.width, c.w, 1e-4f);
    EXPECT_NEAR(p.height, c.h, 1e-4f);
  }
}

TEST_F(Hover, ABoxShowsAfterTheRestTimeOverARegisteredButtonAndJitterDoesNotRestartIt) {
  GlimObject *b = button("Save", 20, 30, 10, 5);
  Glim_Register_Hover_Box(b, "ab\nabcd");
  EXPECT_TRUE(b->hover_flags & GLIM_HOVER_REGISTERED);
  move_to(22, 32);
  rest(0.5);
  move_to(22.7f, 32.7f); // within 0.75: still resting
  rest(0.2);
  EXPECT_EQ(glim_hover_active_box, nullptr) << "0.7 s is not long enough";
  rest(0.1);
  ASSERT_NE(glim_hover_active_box, nullptr);
  GlimObject *box = glim_hover_active_box;
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"ab", "abcd"}));
  EXPECT_FLOAT_EQ(box->xleft, 20);
  EXPECT_FLOAT_EQ(box->ytop, 30);
  EXPECT_NEAR(box->xright - box->xleft, 9.78f, 1e-4f);
  EXPECT_NEAR(box->ybottom - box->ytop, 10.8f, 1e-4f);
  EXPECT_GT(box->z, b->z);
  EXPECT_FLOAT_EQ(box->color[2], 0.75f);
  // Lines at 5 % and 50 % of the box; both drawn with the character size
  // that makes the longer line fill 92.5 % of the width.
  GlimObject *second = box->children, *first = second->next;
  EXPECT_FLOAT_EQ(first->y1, 5);
  EXPECT_FLOAT_EQ(second->y1, 50);
  float w1 = 0, w2 = 0, h = 0;
  Glim_Get_Text_Size(first, &w1, &h);
  Glim_Get_Text_Size(second, &w2, &h);
  EXPECT_NEAR(w2, 0.925f * 9.78f, 1e-3f);
  EXPECT_NEAR(w1, 0.925f * 9.78f * 2 / 4, 1e-3f) << "half as many characters, half as wide";

  // Moving away more than 0.75 removes it at once.
  move_to(24, 32);
  EXPECT_EQ(glim_hover_active_box, nullptr);
}

TEST_F(Hover, ABoxGoesAfterItsTimeAndComesBackOnlyAfterThePointerMoves) {
  GlimObject *b = button("Save", 20, 30, 10, 5);
  Glim_Register_Hover_Box(b, "Saves the file");
  move_to(22, 32);
  rest(0.8);
  ASSERT_NE(glim_hover_active_box, nullptr);
  rest(5.0);
  EXPECT_NE(glim_hover_active_box, nullptr) << "still shown after 5 s";
  rest(0.8);
  EXPECT_EQ(glim_hover_active_box, nullptr) << "gone after about 5.75 s";
  rest(100);
  EXPECT_EQ(glim_hover_active_box, nullptr) << "not again while the pointer rests";
  move_to(26, 33);
  rest(0.8);
  EXPECT_NE(glim_hover_active_box, nullptr) << "again after a move and a rest";
  // Any button change removes it.
  Glim_handle_mouse_click(0, 3);
  EXPECT_EQ(glim_hover_active_box, nullptr);
  Glim_handle_mouse_click(1, 3);
}

TEST_F(Hover, TheObjectOnTopDecides) {
  GlimObject *panel = GlimMakePanel(root_, GLIM_PANEL_RAISED, grey(), 10, 10, 40, 40);
  GlimObject *plain = GlimMakeButton(panel, "Plain", nullptr, nullptr, 10, 10, 30, 20);
  GlimObject *tipped = GlimMakeButton(panel, "Tipped", nullptr, nullptr, 50, 60, 30, 20);
  Glim_Register_Hover_Box(tipped, "the button's text");
  Glim_Register_Hover_Box(panel, "the panel's text"); // newer, first in the list

  move_to(plain->xleft + 1, plain->ytop + 1);
  rest(0.8);
  EXPECT_EQ(glim_hover_active_box, nullptr) << "an unregistered button covers the panel";

  move_to(tipped->xleft + 1, tipped->ytop + 1);
  rest(0.8);
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"the button's text"}))
      << "the text of the object on top, not of the panel below";

  move_to(12, 45); // the panel alone
  rest(0.8);
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"the panel's text"}));
  Glim_Disable_Hoverboxes(); // turned off while shown: the next check takes it away
  glim_hover_box_check();
  EXPECT_EQ(glim_hover_active_box, nullptr);
}

TEST_F(Hover, RegistrationReplacesUnregistersAndGoesWithTheObject) {
  GlimObject *b = button("Save", 20, 30, 10, 5);
  Glim_Register_Hover_Box(b, "old");
  Glim_Register_Hover_Box(b, "new");
  move_to(22, 32);
  rest(0.8);
  EXPECT_EQ(box_lines(), (std::vector<std::string>{"new"}));
  move_to(60, 60);

  Glim_Unregister_Hover_Box(b);
  EXPECT_FALSE(b->hover_flags & GLIM_HOVER_REGISTERED);
  move_to(22, 32);
  rest(0.8);
  EXPECT_EQ(glim_hover_active_box, nullptr);

  // Disabled, nothing shows; enabled again, it does.
  Glim_Register_Hover_Box(b, "back");
  Glim_Disable_Hoverboxes();
  move_to(23, 33);
  rest(0.8);
  EXPECT_EQ(glim_hover_active_box, nullptr);
  Glim_Enable_Hoverboxes();
  move_to(22, 32);
  rest(0.8);
  ASSERT_NE(glim_hover_active_box, nullptr);

  // Removing the object while its box shows: the text goes with it (the
  // sanitizer build checks that it is freed), and the next check takes the
  // box away although the pointer has not moved.
  Glim_RemoveObject(b);
  glim_hover_box_check();
  EXPECT_EQ(glim_hover_active_box, nullptr);
  GlimObject *c = button("Other", 20, 30, 10, 5); // may reuse the freed record
  move_to(22, 32);
  rest(0.8);
  EXPECT_EQ(glim_hover_active_box, nullptr) << "no text of the removed object";

  // Clearing everything while a box shows leaves no global naming it.
  Glim_Register_Hover_Box(c, "c");
  move_to(25, 33);
  rest(0.8);
  ASSERT_NE(glim_hover_active_box, nullptr);
  Glim_RemoveObject(root_);
  EXPECT_EQ(glim_hover_active_box, nullptr);
  kill_hoverbox();
  glim_hover_box_check();
}

} // namespace
