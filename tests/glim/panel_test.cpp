// panel_test.cpp - panels, image panels, movable windows and the simple
// drawables' constructors, on the tree alone (no display).
#include "tree_fixture.h"

#include <cmath>
#include <string>

namespace {

using Panels = FreshTree;

TEST_F(Panels, StyleDecidesDepthAndTopLevelPanelFillsTheWindow) {
  GlimObject *root = outer();
  EXPECT_EQ(GlimOuterWindow, root);
  EXPECT_FLOAT_EQ(root->xleft, 0);
  EXPECT_FLOAT_EQ(root->xright, 100);
  EXPECT_FLOAT_EQ(root->ybottom, 100);
  // The outer window fills the whole window at depth 0.01 and is fully opaque.
  EXPECT_FLOAT_EQ(root->z, 0.01f);
  EXPECT_FLOAT_EQ(root->color[3], 1.0f);

  struct Case {
    int style;
    float dz;
  };
  // Flat and sunken panels sit one unit above their parent. An invisible panel sits at the
  // parent's depth.
  for (const Case c : {Case{GLIM_PANEL_FLAT, 1.0f}, Case{GLIM_PANEL_SUNKEN, 1.0f},
                       Case{GLIM_PANEL_INVISIBLE, 0.0f}}) {
    GlimObject *p = GlimMakePanel(root, c.style, grey(), 10, 20, 30, 40);
    EXPECT_EQ(p->subtype, c.style);
    EXPECT_FLOAT_EQ(p->z, root->z + c.dz) << "style " << c.style;
    // x2 = x1 + width = 10 + 30, and y2 = 20 + 40.
    EXPECT_FLOAT_EQ(p->x2, 40);
    EXPECT_FLOAT_EQ(p->y2, 60);
    EXPECT_EQ(Glim_Display_Changed, 0) << "making a panel requests no redraw";
  }
}

TEST_F(Panels, DefaultOutlineStyleAppliesToPanelsMadeAfterIt) {
  GlimObject *root = outer();
  GlimObject *before = GlimMakePanel(root, 1, grey(), 0, 0, 10, 10);
  // The outline style is read when a panel is made, so panels made earlier keep style 1.
  Glim_Set_Button_Outline_Style(0);
  GlimObject *after = GlimMakePanel(root, 1, grey(), 0, 0, 10, 10);
  EXPECT_EQ(before->outline_style, 1);
  EXPECT_EQ(after->outline_style, 0);
}

TEST_F(Panels, ImagePanelsWithoutAnImageReaderHoldNoImage) {
  GlimObject *root = outer();
  // The file cannot be read into an image, and the panel is still made with a null image. Unlike a
  // plain panel, this sets Glim_Display_Changed.
  GlimObject *p = GlimMakeImagePanel(root, "missing.ppm", 10, 10, 20, 20);
  EXPECT_EQ(p->kind, GLIM_KIND_PANEL);
  EXPECT_EQ(p->subtype, GLIM_PANEL_IMAGE);
  EXPECT_EQ(p->image, nullptr);
  EXPECT_FLOAT_EQ(p->z, root->z + 1.0f);
  EXPECT_EQ(Glim_Display_Changed, 1);

  // fake points at its own storage. It is only a distinct non-null pointer and is never
  // dereferenced here.
  GlimImage *fake = reinterpret_cast<GlimImage *>(&fake);
  // With a null parent, the panel is a top-level one that fills the window at depth 0.
  GlimObject *q = GlimMakeImagePanel_ImgPtr(nullptr, fake, 5, 5, 10, 10);
  EXPECT_EQ(q->image, fake);
  EXPECT_FLOAT_EQ(q->z, 0.0f);
  EXPECT_FLOAT_EQ(q->xright, 100.0f);
  Glim_RemoveObject(q); // the image is not the panel's to free
}

TEST_F(Panels, SettersChangeOneFieldAndRedrawAddsFour) {
  GlimObject *p = GlimMakePanel(outer(), 1, grey(), 0, 0, 10, 10);
  p->color[3] = 0.5f;
  // Setting the color also resets alpha to 1, overwriting the 0.5 set just before.
  Glim_Set_Panel_Color(p, GlimSetColor(0.1f, 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(p->color[2], 0.3f);
  EXPECT_FLOAT_EQ(p->color[3], 1.0f);
  Glim_SetBorderThickness(p, 3);
  EXPECT_FLOAT_EQ(p->thickness, 3);
  // Border thickness and line thickness both write the same thickness field.
  Glim_Set_Line_Thickness(p, 4);
  EXPECT_FLOAT_EQ(p->thickness, 4);
  EXPECT_EQ(Glim_Display_Changed, 0);
  Glim_ReDraw_Display();
  Glim_ReDraw_Display();
  // Each redraw request adds 4 to Glim_Display_Changed, so two requests take it from 0 to 8.
  EXPECT_EQ(Glim_Display_Changed, 8);
}

TEST_F(Panels, MovableWindowNeedsTheOuterWindow) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(GlimMakeWindow(1, grey(), grey(), 10, 10, 30, 30), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error: Cannot make moveable window before outer window.\n");
}

TEST_F(Panels, MovableWindowIsFrameContentAndKillButton) {
  // The window height is raised only while the window is built and then put back, so later tests
  // see the old value.
  const int saved_height = GlimWindowSizeY;
  GlimWindowSizeY = 550;
  GlimObject *root = outer();
  GlimObject *content = GlimMakeWindow(2, GlimSetColor(0, 0, 1), grey(), 10, 20, 40, 35);
  GlimWindowSizeY = saved_height;
  ASSERT_NE(content, nullptr);
  // t is the title strip height the test expects for a window 35 high: sqrt(0.008 * 35 + 0.1) * 4
  // = sqrt(0.38) * 4, about 2.47.
  const float t = std::sqrt(0.008f * 35 + 0.1f) * 4;

  GlimObject *frame = content->parent;
  EXPECT_EQ(frame->parent, root);
  EXPECT_EQ(frame->kind, GLIM_KIND_WINDOW_FRAME);
  EXPECT_EQ(frame->subtype, GLIM_PANEL_FRAME);
  EXPECT_EQ(frame->mouse_sensitive, 1);
  EXPECT_FLOAT_EQ(frame->z, 200);
  // The frame's strip runs from the top at 20 down to 20 + t, about 22.47.
  EXPECT_NEAR(frame->ybottom, 20 + t, 1e-4);

  EXPECT_EQ(content->kind, GLIM_KIND_WINDOW_CONTENT);
  EXPECT_EQ(content->subtype, 2);
  EXPECT_FLOAT_EQ(content->z, 200);
  EXPECT_FLOAT_EQ(content->thickness, 0.5f);
  EXPECT_NEAR(content->xleft, 10, 1e-4);
  // The content spans x = 10 to 10 + 40 = 50, and y = from below the strip down to 20 + 35 = 55.
  EXPECT_NEAR(content->xright, 50, 1e-4);
  EXPECT_NEAR(content->ytop, 20 + t, 1e-4);
  EXPECT_NEAR(content->ybottom, 55, 1e-4);
  // Its percent box agrees with its parent, the frame: re-layout keeps it.
  Glim_object_correct_position(content, 0);
  EXPECT_NEAR(content->ytop, 20 + t, 1e-4);
  EXPECT_NEAR(content->ybottom, 55, 1e-4);

  GlimObject *kill = frame->children;
  ASSERT_NE(kill, content);
  EXPECT_EQ(kill->kind, GLIM_KIND_WINDOW_FRAME);
  EXPECT_EQ(kill->draw_kind, GLIM_DRAW_BUTTON);
  EXPECT_EQ(kill->mouse_sensitive, 1);
  int lines = 0;
  for (GlimObject *l = kill->children; l != nullptr; l = l->next, ++lines) {
    EXPECT_EQ(l->kind, GLIM_KIND_LINE);
    EXPECT_FLOAT_EQ(l->thickness, 2);
    // Each of the kill button's two lines sits 0.4 above the button.
    EXPECT_NEAR(l->z, kill->z + 1.0f - 0.6f, 1e-4);
  }
  EXPECT_EQ(lines, 2);
  // This first window took depth 200, and the level moved up by 10 to 210 for the next window.
  EXPECT_FLOAT_EQ(Glim_window_level, 210);

  // The kill callback lives on the frame, whichever part it is given.
  int param = 0;
  Glim_RegisterWindowKillEventFunction(
      content, [](void *) {}, &param);
  EXPECT_NE(frame->callback, nullptr);
  EXPECT_EQ(frame->callback_param, &param);
  EXPECT_EQ(content->callback, nullptr);
}

TEST_F(Panels, WindowLevelStartsAgainPastFourHundred) {
  outer();
  Glim_window_level = 401;
  GlimObject *content = GlimMakeWindow(1, grey(), grey(), 0, 0, 10, 10);
  // Starting from a level of 401, the window is placed at 210 and the level becomes 220. From a
  // fresh level of 200, the first window gets 200 and the level 210.
  EXPECT_FLOAT_EQ(content->z, 210);
  EXPECT_FLOAT_EQ(Glim_window_level, 220);
}

TEST_F(Panels, LinesAndBoxesNeedAContainerParent) {
  GlimObject *root = outer();
  GlimObject *text = Glim_add_object(GLIM_KIND_TEXT, root);
  GlimObject *user = Glim_add_object(GLIM_KIND_USER_GL, root);
  struct Case {
    GlimObject *parent;
    bool line_ok, box_ok;
  };
  // A panel and a user GL object accept lines and boxes. A text object and a null parent are
  // refused, each with its own message.
  const Case cases[] = {
      {root, true, true}, {user, true, true}, {text, false, false}, {nullptr, false, false}};
  for (const Case &c : cases) {
    testing::internal::CaptureStdout();
    GlimObject *line = Glim_Add_Line(c.parent, grey(), 2, 10, 20, 30, 40);
    GlimObject *box = Glim_Add_BoundingBox(c.parent, grey(), 2, 10, 20, 30, 40);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line != nullptr, c.line_ok);
    EXPECT_EQ(box != nullptr, c.box_ok);
    EXPECT_EQ(out.find("Glim Error: Add Line parent not container panel.\n") != std::string::npos,
              !c.line_ok);
    EXPECT_EQ(out.find("Glim Error: Add Box parent not container panel.\n") != std::string::npos,
              !c.box_ok);
  }
  testing::internal::CaptureStdout();
  // A user GL object can hold lines and boxes but cannot hold another user-defined object.
  EXPECT_EQ(Glim_MakeUserDefinedObject(user, 1, 1), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error: Add UserDefinedObject to parent not container panel.\n");
}

TEST_F(Panels, DrawableConstructorsPlaceTheirBoxes) {
  GlimObject *root = outer();
  // half covers 50..100 x 0..50 in screen percent.
  GlimObject *half = GlimMakePanel(root, 1, grey(), 50, 0, 50, 50); // 50..100 x 0..50
  Glim_Display_Changed = 0;
  GlimObject *line = Glim_Add_Line(half, GlimSetColor(1, 0, 0), 3, 10, 20, 30, 40);
  // xleft = 50 + 10% of 50 = 55, and ybottom = 0 + 40% of 50 = 20.
  EXPECT_FLOAT_EQ(line->xleft, 55);
  EXPECT_FLOAT_EQ(line->ybottom, 20);
  EXPECT_FLOAT_EQ(line->z, half->z + 1);
  EXPECT_FLOAT_EQ(line->thickness, 3);
  EXPECT_FLOAT_EQ(line->color[3], 1);
  EXPECT_EQ(Glim_Display_Changed, 1);

  GlimObject *circle = Glim_MakeCircle(half, 50, 50, 10, grey(), 2);
  EXPECT_EQ(circle->kind, GLIM_KIND_CIRCLE);
  // The circle's center is at x = 50 + 50% of 50 = 75. The radius of 10 percent of the 50-wide
  // panel is 5, giving 70..80.
  EXPECT_FLOAT_EQ(circle->xleft, 70);
  EXPECT_FLOAT_EQ(circle->xright, 80);

  GlimObject *disk = Glim_MakeDisk(root, 50, 50, 5, grey());
  EXPECT_EQ(disk->kind, GLIM_KIND_DISK);
  EXPECT_EQ(disk->subtype, 0);
  // On the root, the disk's box runs from 50 to 55 on both axes.
  EXPECT_FLOAT_EQ(disk->xleft, 50);
  EXPECT_FLOAT_EQ(disk->ytop, 50);
  EXPECT_FLOAT_EQ(disk->xright, 55);
  EXPECT_FLOAT_EQ(disk->ybottom, 55);
}

} // namespace
