// render_test.cpp - the renderer, checked on pixels read back from the
// window through the X server: panel faces, bevels and outlines, diamonds,
// invisible containers, the outer window, clipping, depth, the simple
// drawables, user display lists and the adaptive quality level on real
// frames. The texture-corner arithmetic is also checked without drawing.
#include <gtest/gtest.h>

#include "glim_internal.h"
#include "x_server.h"
#include "x_window.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::near;
using testsupport::rgb;
using testsupport::Rgb;

const Rgb kBackground = rgb(0.75f, 0.75f, 0.75f);

class Scene : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (Glimdpy == nullptr) {
      // A server of our own: no other test's window can cover ours.
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      // Ask for an accumulation buffer too, so that full-scene antialiasing
      // can be tested: in place of the list's terminating None.
      constexpr int kGlxAccumRedSize = 14;
      ASSERT_EQ(GlimConfiguration[10], 0);
      GlimConfiguration[10] = kGlxAccumRedSize;
      GlimConfiguration[11] = 1;
      GlimConfiguration[12] = 0;
      GlimInitWindow(640, 480, 0, nullptr);
      GlimUpdateCheck();
    }
  }
  void SetUp() override {
    clear();
    ASSERT_TRUE(x_.ok());
    for (int i = 0; i < 100 && !x_.viewable(Glimwin); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(x_.viewable(Glimwin));
  }
  void TearDown() override { clear(); }

  // A fresh toolkit on the open window: a new outer window and nothing else.
  static void clear() { glim::detail::reset_toolkit(); }

  // Draws the tree once at plain quality and reads the window back.
  testsupport::Snapshot draw(int full = 1) {
    GlimDrawAll_scene(full);
    return grab();
  }
  testsupport::Snapshot grab() {
    glFinish();
    XSync(Glimdpy, False);
    return x_.grab(Glimwin);
  }
  static void save(const testsupport::Snapshot &s, const char *name) {
    s.save_ppm(std::string(TEST_OUTPUT_DIR) + "/" + name + ".ppm");
  }

  static GlimObject *panel(GlimObject *parent, int style, GlimColor c, float l, float t, float w,
                           float h) {
    return GlimMakePanel(parent, style, c, l, t, w, h);
  }

  testsupport::XConnection x_;
};

std::string show(const Rgb &c) { return testsupport::describe(c); }

#define EXPECT_COLOUR(snap, px, py, want)                                                          \
  do {                                                                                             \
    const Rgb got_ = (snap).at_percent((px), (py));                                                \
    EXPECT_TRUE(near(got_, (want)))                                                                \
        << "at (" << (px) << ", " << (py) << "): " << show(got_) << " expected " << show(want);    \
  } while (0)

// Pixel steps in percent of the 640 x 480 window.
constexpr float kPxX = 100.0f / 640.0f;
constexpr float kPxY = 100.0f / 480.0f;

TEST_F(Scene, PanelBevelsFaceAndOutlineFollowTheStyle) {
  struct Case {
    int style;
    int outline;
    Rgb top_left, bottom_right;
  };
  const GlimColor c = GlimSetColor(0.4f, 0.4f, 0.8f);
  const Rgb light = rgb(0.6f, 0.6f, 1.0f);
  const Rgb dark = rgb(0.2f, 0.2f, 0.4f);
  const Case cases[] = {{GLIM_PANEL_RAISED, 1, light, dark},
                        {GLIM_PANEL_SUNKEN, 1, dark, light},
                        {GLIM_PANEL_RAISED, 0, light, dark}};
  for (const Case &k : cases) {
    clear();
    Glim_Set_Button_Outline_Style(k.outline);
    panel(GlimOuterWindow, k.style, c, 20, 20, 40, 40); // window box 20..60
    const auto s = draw();
    SCOPED_TRACE("style " + std::to_string(k.style) + " outline " + std::to_string(k.outline));
    EXPECT_COLOUR(s, 40, 40, rgb(0.4f, 0.4f, 0.8f));
    EXPECT_COLOUR(s, 40, 20 + 4 * kPxY, k.top_left);
    EXPECT_COLOUR(s, 20 + 4 * kPxX, 40, k.top_left);
    EXPECT_COLOUR(s, 40, 60 - 4 * kPxY, k.bottom_right);
    EXPECT_COLOUR(s, 60 - 4 * kPxX, 40, k.bottom_right);
    EXPECT_COLOUR(s, 15, 40, kBackground);
    bool black_edge = false;
    for (int dx = -1; dx <= 1; ++dx) {
      black_edge = black_edge || near(s.at(128 + dx, 192), rgb(0, 0, 0));
    }
    EXPECT_EQ(black_edge, k.outline != 0);
  }
  save(draw(), "panel_bevels");
}

TEST_F(Scene, ToggleStylesDrawRaisedAndSunkenDiamonds) {
  struct Case {
    int subtype;
    Rgb face;
  };
  const Case cases[] = {{GLIM_PANEL_DIAMOND_OFF, rgb(0.2f, 0.8f, 0.2f)},
                        {GLIM_PANEL_DIAMOND_ON, rgb(0.1f, 0.4f, 0.1f)}};
  for (const Case &k : cases) {
    clear();
    GlimObject *d = panel(GlimOuterWindow, 1, GlimSetColor(0.2f, 0.8f, 0.2f), 30, 30, 40, 40);
    d->kind = GLIM_KIND_TOGGLE;
    d->draw_kind = GLIM_DRAW_TOGGLE;
    d->subtype = k.subtype;
    const auto s = draw();
    SCOPED_TRACE("subtype " + std::to_string(k.subtype));
    EXPECT_COLOUR(s, 50, 50, k.face);
    EXPECT_COLOUR(s, 33, 33, kBackground); // inside the box, outside the diamond
    EXPECT_COLOUR(s, 67, 67, kBackground);
  }
}

TEST_F(Scene, InvisibleContainerShowsOnlyItsChildren) {
  GlimObject *box =
      panel(GlimOuterWindow, GLIM_PANEL_INVISIBLE, GlimSetColor(1, 0, 0), 10, 10, 50, 50);
  EXPECT_FLOAT_EQ(box->z, GlimOuterWindow->z);
  panel(box, GLIM_PANEL_FLAT, GlimSetColor(0, 1, 0), 50, 50, 50, 50); // window 35..60
  const auto s = draw();
  EXPECT_COLOUR(s, 20, 20, kBackground);
  EXPECT_COLOUR(s, 50, 50, rgb(0, 1, 0));
}

TEST_F(Scene, OuterWindowIsDrawnOnlyByAFullDraw) {
  panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 1), 40, 40, 20, 20);
  const auto full = draw(1);
  EXPECT_COLOUR(full, 10, 10, kBackground);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GlimDrawAll_scene(0);
  Glim_swap_buffers();
  const auto partial = grab();
  EXPECT_COLOUR(partial, 10, 10, rgb(1, 0, 1));
  EXPECT_COLOUR(partial, 50, 50, rgb(0, 0, 1));
  glClearColor(0.8f, 0.8f, 0.85f, 1);
}

TEST_F(Scene, ClipsToParentsAndTheirIntersectionButNotSiblings) {
  // A: 10..50 x 10..50. B (clipped to A): 30..70 x 20..40. C (clipped to
  // B and A): 20..80 x 25..35. D, a sibling of B met after it: 55..65 x
  // 45..55, not clipped.
  GlimObject *a = panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 1), 10, 10, 40, 40);
  GlimObject *d = panel(a, GLIM_PANEL_FLAT, GlimSetColor(1, 1, 0), 112.5f, 87.5f, 25, 25);
  GlimObject *b = panel(a, GLIM_PANEL_FLAT, GlimSetColor(0, 1, 0), 50, 25, 100, 50);
  b->clip_to_parent = 1;
  GlimObject *c = panel(b, GLIM_PANEL_FLAT, GlimSetColor(1, 0, 0), -25, 25, 150, 50);
  c->clip_to_parent = 1;
  ASSERT_EQ(a->children, b);
  ASSERT_EQ(b->next, d);
  EXPECT_FLOAT_EQ(c->xleft, 20.0f);
  EXPECT_FLOAT_EQ(c->xright, 80.0f);
  const auto s = draw();
  save(s, "clipping");
  EXPECT_COLOUR(s, 45, 30, rgb(1, 0, 0)); // C inside A and B
  EXPECT_COLOUR(s, 25, 30, rgb(0, 0, 1)); // C outside B: A shows
  EXPECT_COLOUR(s, 60, 30, kBackground);  // B and C outside A
  EXPECT_COLOUR(s, 40, 22, rgb(0, 1, 0)); // B inside A
  EXPECT_COLOUR(s, 60, 52, rgb(1, 1, 0)); // D outside A, not clipped
  // The clip edge is A's drawn edge, to the pixel.
  EXPECT_TRUE(near(s.at(319, 144), rgb(1, 0, 0))) << show(s.at(319, 144));
  EXPECT_TRUE(near(s.at(320, 144), kBackground)) << show(s.at(320, 144));
}

TEST_F(Scene, ClipObjectClipsTheObjectButNotItsChildren) {
  GlimObject *frame =
      panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 0), 10, 10, 20, 20);
  GlimObject *wide = panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 1, 0), 10, 40, 60, 20);
  wide->clip_object = frame; // clips to 10..30 in x only for itself
  panel(wide, GLIM_PANEL_FLAT, GlimSetColor(1, 0, 0), 75, 25, 20, 50); // 55..67
  const auto s = draw();
  EXPECT_COLOUR(s, 20, 45, kBackground);  // outside frame's y range
  EXPECT_COLOUR(s, 60, 50, rgb(1, 0, 0)); // child unclipped
  EXPECT_COLOUR(s, 40, 50, kBackground);  // wide clipped away
}

TEST_F(Scene, DeeperChildrenStayInFrontOfShallowerLaterObjects) {
  GlimObject *p = panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 1), 10, 10, 40, 40);
  GlimObject *child = panel(p, GLIM_PANEL_FLAT, GlimSetColor(1, 0, 0), 25, 25, 50, 50); // 20..40
  // A sibling drawn after p's subtree, between p and its child in depth.
  GlimObject *later =
      panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 1, 0), 30, 30, 30, 30);
  Glim_object_detach(later);
  Glim_object_attach_at_end(GlimOuterWindow, later);
  later->z = (p->z + child->z) / 2;
  const auto s = draw();
  EXPECT_COLOUR(s, 35, 35, rgb(1, 0, 0)); // child over later
  EXPECT_COLOUR(s, 45, 45, rgb(0, 1, 0)); // later over p
  EXPECT_COLOUR(s, 15, 15, rgb(0, 0, 1));
}

TEST_F(Scene, SimpleDrawablesLandWhereTheirBoxesSay) {
  GlimObject *black =
      panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 0), 0, 0, 100, 100);
  Glim_Add_Line(black, GlimSetColor(1, 1, 0), 3, 10, 10, 40, 10);
  Glim_Add_BoundingBox(black, GlimSetColor(0, 1, 1), 3, 10, 20, 40, 40);
  GlimObject *disk = Glim_MakeDisk(black, 50, 50, 5, GlimSetColor(1, 0, 0));
  EXPECT_FLOAT_EQ(disk->xleft, 50);
  EXPECT_FLOAT_EQ(disk->ytop, 50);
  EXPECT_FLOAT_EQ(disk->xright, 55);
  EXPECT_FLOAT_EQ(disk->ybottom, 55);
  Glim_MakeCircle(black, 75, 75, 10, GlimSetColor(0, 1, 0), 3);
  const auto s = draw();
  save(s, "drawables");
  EXPECT_COLOUR(s, 25, 10, rgb(1, 1, 0));
  EXPECT_COLOUR(s, 10, 30, rgb(0, 1, 1)); // box's left edge
  EXPECT_COLOUR(s, 25, 30, rgb(0, 0, 0)); // box inside stays empty
  EXPECT_COLOUR(s, 50, 50, rgb(1, 0, 0)); // disk centred at its (xleft, ytop)
  EXPECT_COLOUR(s, 53, 53, rgb(1, 0, 0));
  EXPECT_COLOUR(s, 50, 56, rgb(0, 0, 0)); // just outside the disk
  EXPECT_COLOUR(s, 45, 50, rgb(1, 0, 0)); // the disk extends left of its box
  EXPECT_COLOUR(s, 75, 75, rgb(0, 0, 0)); // a circle is an outline
  EXPECT_TRUE(near(s.at(static_cast<int>(6.40f * 85) - 1, 360), rgb(0, 1, 0)) ||
              near(s.at(static_cast<int>(6.40f * 85), 360), rgb(0, 1, 0)));
}

TEST_F(Scene, UserListsAreCalledAfterTheTreeLastMetFirst) {
  GlimObject *black =
      panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 0), 10, 10, 80, 80);
  // Two objects whose lists fill the same square at the same depth: with
  // the depth test, the list called first keeps the pixels.
  auto make = [black](float r, float g, float b) {
    GlimObject *o = Glim_MakeUserDefinedObject(black, 0, 0);
    glNewList(static_cast<GLuint>(o->list_id), GL_COMPILE);
    glColor4f(r, g, b, 1);
    glBegin(GL_QUADS);
    glVertex3f(40, -40, 50);
    glVertex3f(40, -60, 50);
    glVertex3f(60, -60, 50);
    glVertex3f(60, -40, 50);
    glEnd();
    glEndList();
    return o;
  };
  make(1, 0, 0); // A, met second (children are attached in front)
  make(0, 0, 1); // B, met first
  const auto s = draw();
  EXPECT_COLOUR(s, 50, 50, rgb(1, 0, 0)); // the list met last is called first
}

TEST_F(Scene, WindowLevelFollowsTheDeepestObjectDrawn) {
  GlimObject *p = panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 1), 10, 10, 40, 40);
  p->z = 150;
  draw();
  EXPECT_FLOAT_EQ(Glim_window_level, 200);
  p->z = 230;
  p->invisible = 1; // invisible objects count too
  draw();
  EXPECT_FLOAT_EQ(Glim_window_level, 240);
}

TEST_F(Scene, SingleObjectUpdateRedrawsOnlyThatObject) {
  GlimObject *p = panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(1, 0, 0), 10, 10, 20, 20);
  GlimObject *q = panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 1), 50, 10, 20, 20);
  draw();
  Glim_Set_Panel_Color(p, GlimSetColor(0, 1, 0));
  Glim_Set_Panel_Color(q, GlimSetColor(1, 1, 0));
  glim_update_draw_object(p);
  const auto s = grab();
  EXPECT_COLOUR(s, 20, 20, rgb(0, 1, 0));
  EXPECT_COLOUR(s, 60, 20, rgb(0, 0, 1)); // not redrawn
  EXPECT_COLOUR(s, 5, 5, kBackground);
  // The tree is whole again.
  EXPECT_EQ(GlimRootObject, GlimOuterWindow);
  EXPECT_EQ(p->parent, GlimOuterWindow);
  EXPECT_EQ(GlimOuterWindow->children, q);
  EXPECT_EQ(q->next, p);
  EXPECT_EQ(glim_suspend_quality_adjustments, 0);
}

// Pixels near the diagonal that are neither the line's black nor the
// panel's white: edges blended by antialiasing.
int blended_pixels(const testsupport::Snapshot &s) {
  int n = 0;
  for (int y = 150; y < 330; ++y) {
    for (int x = 200; x < 440; ++x) {
      const Rgb p = s.at(x, y);
      n += !near(p, rgb(1, 1, 1), 8) && !near(p, rgb(0, 0, 0), 8) ? 1 : 0;
    }
  }
  return n;
}

TEST_F(Scene, QualityClimbsOnFastFramesAndNeverAfterFalling) {
  ASSERT_NE(glim_got_accumbuf, 0) << "no visual with an accumulation buffer";
  GlimObject *white =
      panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(1, 1, 1), 30, 30, 40, 40);
  Glim_Add_Line(white, GlimSetColor(0, 0, 0), 1.5f, 5, 10, 95, 70);
  EXPECT_EQ(blended_pixels(draw()), 0);

  // The adaptation weighs each frame's drawing time by the quality hint; a
  // tiny hint makes every frame count as fast however busy the machine is.
  glim_render_quality_hint = 1e-4f;
  std::vector<int> levels;
  for (int i = 0; i < 5; ++i) {
    GlimDrawAll(1);
    levels.push_back(glim_render_qual_level);
  }
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 3, 3}));
  const auto s = grab();
  save(s, "antialiased");
  EXPECT_GT(blended_pixels(s), 100);
  EXPECT_COLOUR(s, 5, 5, kBackground); // the outer window is part of the antialiased scene
  EXPECT_COLOUR(s, 60, 35, rgb(1, 1, 1));

  glim_render_quality_hint = 1000.0f; // every frame now counts as slow
  GlimDrawAll(1);
  EXPECT_EQ(glim_render_qual_level, 2);
  glim_render_quality_hint = 1e-4f; // fast again, but the level never climbs after a fall
  GlimDrawAll(1);
  GlimDrawAll(1);
  EXPECT_EQ(glim_render_qual_level, 2);
  glim_render_quality_hint = 1.0f;
}

TEST(ImageRectangle, OrientationsRearrangeTextureCorners) {
  GlimObject obj{};
  struct Case {
    float slant;
    float s[4], t[4];
  };
  const Case cases[] = {
      {0, {0, 0, 1, 1}, {0, 1, 1, 0}}, {1, {1, 1, 0, 0}, {0, 1, 1, 0}},
      {2, {0, 0, 1, 1}, {1, 0, 0, 1}}, {3, {1, 1, 0, 0}, {1, 0, 0, 1}},
      {4, {1, 0, 0, 1}, {0, 0, 1, 1}}, {5, {0, 1, 1, 0}, {0, 0, 1, 1}},
      {6, {1, 0, 0, 1}, {1, 1, 0, 0}}, {7, {0, 1, 1, 0}, {1, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    obj.slant = c.slant;
    float s[4];
    float t[4];
    glim::detail::image_texcoords(&obj, s, t);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(s[i], c.s[i]) << "orientation " << c.slant << " corner " << i;
      EXPECT_FLOAT_EQ(t[i], c.t[i]) << "orientation " << c.slant << " corner " << i;
    }
  }
  // Explicit coordinates in aux: mirroring replaces s and keeps t.
  float aux[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
  obj.aux = aux;
  obj.slant = 1;
  float s[4];
  float t[4];
  glim::detail::image_texcoords(&obj, s, t);
  EXPECT_FLOAT_EQ(s[0], 1);
  EXPECT_FLOAT_EQ(t[0], 0.5f);
  EXPECT_FLOAT_EQ(t[3], 0.8f);
}

} // namespace

// ---- batched drawing of line runs ----

namespace {

// The client's plot with a signal, plus lines that break the runs: other
// colours and widths, a stippled line, a line clipped by its own object and
// a panel between two runs.
void build_batching_scene() {
  GlimObject *plot = Glim_Plot_Init(GlimOuterWindow, "Time step", "Value", 2, 4, 96, 90,
                                    GlimSetColor(1, 1, 0), GlimSetColor(0, 0, 0));
  Glim_StripChart_Init(plot, 722, -2, 3, GlimSetColor(1, 1, 1), GlimSetColor(0.25f, 0.25f, 0.25f),
                       GlimSetColor(1, 0, 0));
  std::vector<float> x(722), y(722);
  for (int i = 0; i < 722; ++i) {
    x[i] = static_cast<float>(i);
    y[i] =
        2.5f * std::sin(static_cast<float>(i) * 0.07f) * std::cos(static_cast<float>(i) * 0.011f);
  }
  Glim_Plot_Data(plot, 722, x.data(), y.data(), GlimSetColor(1, 0, 0));
  Glim_Plot_Data(plot, 300, x.data() + 100, y.data(), GlimSetColor(0, 1, 0.5f));
  GlimObject *wide = Glim_Add_Line(plot, GlimSetColor(0, 0, 1), 3, 10, 90, 90, 10);
  ASSERT_NE(wide, nullptr);
  GlimObject *dotted = Glim_Add_Line(plot, GlimSetColor(0, 0, 1), 3, 10, 10, 90, 90);
  dotted->slant = 2;
  dotted->outline_style = 0x0F;
  GlimMakePanel(plot, GLIM_PANEL_FLAT, GlimSetColor(0.5f, 0.5f, 0), 40, 40, 10, 10);
  GlimObject *clipped = Glim_Add_Line(plot, GlimSetColor(1, 0, 1), 2, 0, 50, 100, 50);
  clipped->clip_object = plot;
  Glim_Add_Line(plot, GlimSetColor(1, 0, 1), 2, 0, 60, 100, 60);
}

} // namespace

TEST_F(Scene, BatchedLinesAndTheClearedOuterWindowDrawTheSamePixels) {
  build_batching_scene();
  glim_suspend_quality_adjustments = 1;
  struct Level {
    int level;
    const char *name;
  };
  for (const Level l : {Level{0, "plain"}, Level{1, "smoothed"}, Level{2, "antialiased"}}) {
    SCOPED_TRACE(l.name);
    if (l.level == 2 && !glim_got_accumbuf) {
      continue;
    }
    glim::detail::scene_fast_paths = false;
    glim_render_qual_level = l.level;
    GlimDrawAll(1);
    const auto single = grab();
    glim::detail::scene_fast_paths = true;
    glim_render_qual_level = l.level;
    GlimDrawAll(1);
    const auto batched = grab();
    ASSERT_EQ(single.pixels.size(), batched.pixels.size());
    int differ = 0;
    for (std::size_t i = 0; i < single.pixels.size(); ++i) {
      differ += single.pixels[i].r != batched.pixels[i].r ||
                single.pixels[i].g != batched.pixels[i].g ||
                single.pixels[i].b != batched.pixels[i].b;
    }
    EXPECT_EQ(differ, 0);
    // The picture is not empty: the signal's red is there.
    int red = 0;
    for (const Rgb &p : batched.pixels) {
      red += p.r > 150 && p.g < 60 && p.b < 60;
    }
    EXPECT_GT(red, 300);
    if (differ != 0) {
      save(single, "batching-single");
      save(batched, "batching-batched");
    }
  }
  glim_render_qual_level = 0;
  glim_suspend_quality_adjustments = 0;
}

TEST_F(Scene, AGlErrorInTheSceneStillNamesTheObjectThatCausedIt) {
  GlimObject *black =
      panel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(0, 0, 0), 0, 0, 100, 100);
  Glim_Add_Line(black, GlimSetColor(1, 1, 0), 3, 10, 10, 40, 10);
  // A negative line width is refused by GL with GL_INVALID_VALUE.
  Glim_Add_Line(black, GlimSetColor(1, 1, 0), -1, 10, 20, 40, 20);
  std::fflush(stdout);
  char path[] = "/tmp/glim-stdout-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const int saved = dup(1);
  dup2(fd, 1);
  const auto s = draw();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string out;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  unlink(path);
  EXPECT_NE(out.find("Glim ERROR: Drawing 5\n"), std::string::npos) << out;
  // Only the culprit is named, and the good line is still drawn.
  EXPECT_EQ(out.find("Glim ERROR: Drawing 5\n"), out.rfind("Glim ERROR: Drawing 5\n")) << out;
  EXPECT_EQ(out.find("GLError"), std::string::npos) << "a named error is not told twice\n" << out;
  EXPECT_COLOUR(s, 25, 10, rgb(1, 1, 0));
  // The next frame without the fault says nothing.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Scene, SmoothedFrameIsTheFilterAppliedToThePlainFrame) {
  build_batching_scene();
  glim_suspend_quality_adjustments = 1;
  glim_render_quality_hint = 0.001f; // the filter must not give up on a busy machine
  glim_render_qual_level = 0;
  GlimDrawAll(1);
  const auto plain = grab();
  glim_render_qual_level = 1;
  GlimDrawAll(1);
  const auto smoothed = grab();
  ASSERT_EQ(glim_render_qual_level, 1) << "the filter ran";
  // The filter works on rows from the bottom up, three bytes a pixel.
  const int w = plain.width, h = plain.height;
  std::vector<unsigned char> want(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb &p = plain.at(x, h - 1 - y);
      unsigned char *d = &want[(static_cast<std::size_t>(y) * w + x) * 3];
      d[0] = p.r;
      d[1] = p.g;
      d[2] = p.b;
    }
  }
  glim::detail::smooth_rgb(want.data(), w, h);
  int differ = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb &got = smoothed.at(x, h - 1 - y);
      const unsigned char *d = &want[(static_cast<std::size_t>(y) * w + x) * 3];
      differ += got.r != d[0] || got.g != d[1] || got.b != d[2];
    }
  }
  EXPECT_EQ(differ, 0);
  glim_render_qual_level = 0;
  glim_render_quality_hint = 1.0f;
  glim_suspend_quality_adjustments = 0;
}
