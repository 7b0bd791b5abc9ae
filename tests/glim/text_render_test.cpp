// text_render_test.cpp - both fonts drawn into the toolkit's window and read
// back: the outline "O" as a ring, a quarter-turned stroke "H", blanks that
// only advance, the empty box, and a sample scene of labels, a rotated label,
// a form box and an edit box saved as PPM pictures for a person to look at.
// Needs an X server (the test command runs under Xvfb).
#include "glim_internal.h"
#include "glyph_path.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "x_server.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fonts a test builds for itself; the toolkit keeps only its shared ones.
struct FontDeleter {
  void operator()(GlimFont *font) const {
    glim::detail::release_font(font);
    std::free(font);
  }
};
using OwnedFont = std::unique_ptr<GlimFont, FontDeleter>;

constexpr int kWinW = 1280;
constexpr int kWinH = 960;

// A grab of the lower-left w x h pixels of the back buffer.
struct Grab {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb; // rows bottom-up, as GL reads them
  const unsigned char *at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * w + x)]; }
  bool ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h)
      return false;
    const unsigned char *p = at(x, y);
    return p[0] + p[1] + p[2] < 3 * 128;
  }
  int count_ink(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += ink(x, y);
    return n;
  }
  // Bounding box and amount of ink in a region.
  struct Ink {
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1, count = 0;
  };
  Ink ink_in(int x0, int y0, int x1, int y1) const {
    Ink r;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (ink(x, y)) {
          r.left = std::min(r.left, x);
          r.right = std::max(r.right, x);
          r.bottom = std::min(r.bottom, y);
          r.top = std::max(r.top, y);
          ++r.count;
        }
    return r;
  }
  int leftmost_ink() const {
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (ink(x, y))
          return x;
    return -1;
  }
  bool write_ppm(const std::string &path) const {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
      return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = h - 1; y >= 0; --y)
      std::fwrite(at(0, y), 3, static_cast<size_t>(w), f);
    return std::fclose(f) == 0;
  }
};

Grab grab(int w, int h) {
  Grab g;
  g.w = w;
  g.h = h;
  g.rgb.resize(3 * static_cast<size_t>(w) * h);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, g.rgb.data());
  return g;
}

// The same strokes, moved by (dx, dy) pixels, give the same ink up to a
// pixel of rounding at the ends of lines.
void expect_same_ink_moved(const Grab::Ink &a, const Grab::Ink &b, int dx, int dy) {
  ASSERT_GT(a.count, 0);
  EXPECT_NEAR(b.left, a.left + dx, 1);
  EXPECT_NEAR(b.right, a.right + dx, 1);
  EXPECT_NEAR(b.bottom, a.bottom + dy, 1);
  EXPECT_NEAR(b.top, a.top + dy, 1);
  EXPECT_NEAR(b.count, a.count, 0.05 * a.count);
}

class TextRender : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") == nullptr)
      return;
    static bool started = false;
    if (!started) {
      // A server of our own: no other test's window can cover ours.
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      char name[] = "text_render_test";
      char *argv[] = {name, nullptr};
      GlimInitWindow(kWinW, kWinH, 1, argv);
      started = true;
    }
  }
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "no X display";
  }

  // Pixel coordinates, y up, white paper, black ink, no smoothing.
  static void pixel_page() {
    glViewport(0, 0, kWinW, kWinH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWinW, 0, kWinH, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0, 0, 0);
    glLineWidth(3.0f);
  }

  // Draws a string from a font's lists with its anchor at (x, y) pixels,
  // one em (or stroke cell) `size` pixels wide and high.
  static void draw_lists(GlimFont *font, const std::string &s, float x, float y, float size) {
    glim::detail::ensure_font_lists(font);
    glPushMatrix();
    glTranslatef(x, y, 0);
    glScalef(size, size, 1);
    glListBase(font->list_base - static_cast<GLuint>(font->first_char));
    glCallLists(static_cast<GLsizei>(s.size()), GL_UNSIGNED_BYTE, s.data());
    glPopMatrix();
  }
};

TEST_F(TextRender, OutlineOIsARingUnderTheOddWindingRule) {
  OwnedFont owned(Glim_Build_Internal_Font(1, 1));
  GlimFont *font = owned.get();
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->list_base, 0u);
  auto parsed = glim::detail::parse_glyph_path(Glim_SansFont_Paths['O' - 32], 2000);
  ASSERT_EQ(parsed.contours.size(), 2u);
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (const auto &c : parsed.contours)
    for (const auto &p : c.points) {
      minx = std::min(minx, p.x);
      maxx = std::max(maxx, p.x);
      miny = std::min(miny, p.y);
      maxy = std::max(maxy, p.y);
    }
  const float size = 400, ax = 100, ay = 700;
  pixel_page();
  draw_lists(font, "O", ax, ay, size);
  Grab g = grab(kWinW, kWinH);
  auto px = [&](double ex) { return static_cast<int>(ax + size * (0.1 + ex)); };
  auto py = [&](double ey) { return static_cast<int>(ay + size * (-0.8 + ey)); };
  const double cx = (minx + maxx) / 2, cy = (miny + maxy) / 2, inset = 0.02;
  EXPECT_FALSE(g.ink(px(cx), py(cy))) << "the counter of O is filled";
  EXPECT_EQ(g.count_ink(px(cx) - 20, py(cy) - 20, px(cx) + 20, py(cy) + 20), 0);
  EXPECT_TRUE(g.ink(px(minx + inset), py(cy)));
  EXPECT_TRUE(g.ink(px(maxx - inset), py(cy)));
  EXPECT_TRUE(g.ink(px(cx), py(miny + inset)));
  EXPECT_TRUE(g.ink(px(cx), py(maxy - inset)));
  EXPECT_FALSE(g.ink(px(minx) - 5, py(cy)));
  EXPECT_FALSE(g.ink(px(cx), py(maxy) + 5));

  // Two squares wound the same way: only the odd rule leaves the inner one
  // empty (the font's own O has contours wound in opposite directions).
  GlimFont plain{};
  plain.units_per_em = 1000;
  pixel_page();
  glPushMatrix();
  glTranslatef(700, 300, 0);
  glScalef(300, 300, 1);
  Glim_gl_from_SVG_path(&plain, "M0 0 h1000 v1000 h-1000 z M250 250 h500 v500 h-500 z");
  glPopMatrix();
  Grab sq = grab(kWinW, kWinH);
  EXPECT_TRUE(sq.ink(700 + 30, 300 + 150));
  EXPECT_TRUE(sq.ink(700 + 150, 300 + 30));
  EXPECT_EQ(sq.count_ink(700 + 90, 300 + 90, 700 + 210, 300 + 210), 0);
}

TEST_F(TextRender, StrokeHTurnsAQuarterCounterClockwise) {
  constexpr float cell = 20.0f; // pixels per grid column and row
  pixel_page();
  glBegin(GL_LINES);
  Glim_letter_orientation = 1;
  Glim_Letter2Draw_Vector('H', 0, cell / 0.15f, cell / 0.13f, 0, 200.5f, -200.5f, 0);
  Glim_letter_orientation = 0;
  Glim_Letter2Draw_Vector('H', 0, cell / 0.15f, cell / 0.13f, 0, 600.5f, -600.5f, 0);
  glEnd();
  Grab g = grab(kWinW, kWinH);
  // Turned: the stems run across at the heights of columns 1 and 7, the bar
  // stands upright at row 5.
  for (int x = 210; x <= 370; x += 40) {
    EXPECT_TRUE(g.ink(x, 220)) << x;
    EXPECT_TRUE(g.ink(x, 340)) << x;
  }
  for (int y = 230; y <= 330; y += 25)
    EXPECT_TRUE(g.ink(300, y)) << y;
  EXPECT_EQ(g.count_ink(205, 230, 290, 330), 0);
  EXPECT_EQ(g.count_ink(310, 230, 395, 330), 0);
  EXPECT_EQ(g.count_ink(150, 0, 450, 195), 0) << "something drawn where the upright H would hang";
  // Upright for comparison: stems hang downward at columns 1 and 7.
  for (int y = 590; y >= 430; y -= 40) {
    EXPECT_TRUE(g.ink(620, y)) << y;
    EXPECT_TRUE(g.ink(740, y)) << y;
  }
  EXPECT_TRUE(g.ink(680, 500));
}

TEST_F(TextRender, BlanksOnlyAdvanceAndUnknownCodesDrawTheirStandIns) {
  OwnedFont owned_stroke(Glim_Build_Internal_Font(0, 0));
  OwnedFont owned_outline(Glim_Build_Internal_Font(1, 1));
  GlimFont *stroke = owned_stroke.get();
  GlimFont *outline = owned_outline.get();
  ASSERT_NE(stroke, nullptr);
  ASSERT_NE(outline, nullptr);
  const float size = 100;

  // Stroke font: " H" is "H" moved on by exactly one cell; form feed too.
  pixel_page();
  draw_lists(stroke, "H", 100.5f, 900.5f, size);
  draw_lists(stroke, " H", 100.5f, 700.5f, size);
  draw_lists(stroke, "\fH", 100.5f, 500.5f, size);
  Grab g = grab(kWinW, kWinH);
  const Grab::Ink plain = g.ink_in(90, 790, 400, 910);
  for (int row : {700, 500}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(g.count_ink(90, row - 110, 200, row + 10), 0);
    expect_same_ink_moved(plain, g.ink_in(90, row - 110, 400, row + 10), 100, row - 900);
  }

  // Outline font: the blank moves the pen by its advance plus the pen gap.
  pixel_page();
  draw_lists(outline, "H", 100, 900, size);
  Grab h1 = grab(kWinW, kWinH);
  pixel_page();
  draw_lists(outline, " H", 100, 900, size);
  Grab h2 = grab(kWinW, kWinH);
  ASSERT_GE(h1.leftmost_ink(), 0);
  EXPECT_NEAR(h2.leftmost_ink() - h1.leftmost_ink(), size * (0.1f + Glim_SansFont_x_adv[0]), 1.5);

  // Outline code 200: the empty box, 0.7 em wide and 1 em high.
  pixel_page();
  draw_lists(outline, std::string(1, static_cast<char>(200)), 400.5f, 600.5f, 200);
  Grab b = grab(kWinW, kWinH);
  const int left = 400 + 20, right = 400 + 160, bottom = 600 - 160, top = 600 + 40;
  EXPECT_TRUE(b.ink(left, (top + bottom) / 2));
  EXPECT_TRUE(b.ink(right, (top + bottom) / 2));
  EXPECT_TRUE(b.ink((left + right) / 2, top));
  EXPECT_TRUE(b.ink((left + right) / 2, bottom));
  EXPECT_EQ(b.count_ink(left + 5, bottom + 5, right - 5, top - 5), 0);

  // Stroke code 200 and DEL: the question mark.
  pixel_page();
  draw_lists(stroke, "?", 100.5f, 900.5f, size);
  draw_lists(stroke, std::string(1, static_cast<char>(200)), 300.5f, 900.5f, size);
  draw_lists(stroke, "\x7f", 500.5f, 900.5f, size);
  Grab q = grab(kWinW, kWinH);
  const Grab::Ink question = q.ink_in(90, 780, 290, 910);
  EXPECT_GT(question.count, 50);
  expect_same_ink_moved(question, q.ink_in(290, 780, 490, 910), 200, 0);
  expect_same_ink_moved(question, q.ink_in(490, 780, 690, 910), 400, 0);
}

TEST_F(TextRender, MonospacedMeasureWithFlagZeroProportionalWithFlagOne) {
  GlimObject *win = GlimOuterWindow;
  ASSERT_NE(win, nullptr);
  GlimObject *t = GlimMakeTextLabel(win, "", GlimSetColor(0, 0, 0), 1, 1, 0, 0);
  float w_wide = 0, w_narrow = 0;
  OwnedFont mono(Glim_Build_Internal_Font(1, 0));
  OwnedFont proportional(Glim_Build_Internal_Font(1, 1));
  t->aux = mono.get();
  Glim_Get_String_Size(t, "W", 0, nullptr, &w_wide, nullptr);
  Glim_Get_String_Size(t, "i", 0, nullptr, &w_narrow, nullptr);
  EXPECT_FLOAT_EQ(w_wide, w_narrow);
  t->aux = proportional.get();
  Glim_Get_String_Size(t, "W", 0, nullptr, &w_wide, nullptr);
  Glim_Get_String_Size(t, "i", 0, nullptr, &w_narrow, nullptr);
  EXPECT_GT(w_wide, 2.5f * w_narrow);
  Glim_RemoveObject(t);
}

// The sample scene: labels in both fonts at several sizes, a slanted and a
// rotated label, a form box and an edit box, drawn by the toolkit's renderer
// into a w x h corner of the window.
class TextSample : public TextRender, public ::testing::WithParamInterface<int> {};

TEST_P(TextSample, BothFontsAreDrawnInTheirBoxes) {
  const int w = GetParam(), h = w * 3 / 4;
  glim::detail::reset_toolkit(); // a fresh tree on the open window
  GlimObject *win = GlimOuterWindow;
  ASSERT_NE(win, nullptr);
  const GlimColor black = GlimSetColor(0, 0, 0), blue = GlimSetColor(0.1f, 0.1f, 0.6f);
  OwnedFont stroke_font(Glim_Build_Internal_Font(0, 0));
  GlimObject *p =
      GlimMakePanel(win, GLIM_PANEL_RAISED, GlimSetColor(0.85f, 0.85f, 0.8f), 2, 2, 96, 96);
  // The panel and its labels go before the font they draw with.
  const std::unique_ptr<GlimObject, GlimObject *(*)(GlimObject *)> remove_panel(p,
                                                                                Glim_RemoveObject);
  GlimMakeTextLabel(p, "Outline: The quick brown fox jumps over the lazy dog.", black, 1.0f, 1.0f,
                    10, 4);
  GlimMakeTextLabel(p, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789", black, 1.2f, 1.0f, 10, 12);
  GlimMakeTextLabel(p, "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", blue, 1.2f,
                    1.0f, 10, 20);
  GlimObject *big = GlimMakeTextLabel(p, "Heart rate 72 bpm", black, 3.0f, 1.0f, 10, 28);
  GlimObject *slanted = GlimMakeTextLabel(p, "Slanted outline text", blue, 1.5f, 1.0f, 10, 42);
  Glim_Modify_Text_Slant(slanted, 0.3f);
  GlimObject *small =
      GlimMakeTextLabel(p, "small tick label -0.25 1.5e3", black, 0.7f, 1.0f, 10, 50);
  GlimObject *stroke = GlimMakeTextLabel(p, "Stroke: THE QUICK BROWN FOX, the lazy dog? 0123456789",
                                         black, 1.0f, 1.0f, 10, 56);
  stroke->aux = stroke_font.get();
  GlimObject *stroke2 =
      GlimMakeTextLabel(p, "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", black,
                        1.0f, 1.0f, 10, 62);
  stroke2->aux = stroke->aux;
  GlimObject *rot = GlimMakeTextLabel(p, "Rotated label", black, 1.5f, 1.0f, 4, 90);
  rot->outline_style = 1;
  GlimObject *form = GlimMakeTextFormBox(p, "Form box text that runs on and on", 12, nullptr,
                                         nullptr, 10, 70, 40, 7);
  GlimObject *edit =
      GlimMakeTextEditBox(p, "Edit box line one\nline two\nline three", 3, 20, 55, 70, 40, 20);
  ASSERT_NE(form, nullptr);
  ASSERT_NE(edit, nullptr);
  (void)small;

  GlimWindowSizeX = w;
  GlimWindowSizeY = h;
  glViewport(0, 0, w, h);
  // The camera multiplies the model-view matrix, so start it afresh.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  Glim_Set_Camera(0, 100, -100, 0, 5, 510, 0, 0, 505);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GlimDrawAll_scene(0);
  Grab g = grab(w, h);
  const std::string file = std::string(TEST_OUTPUT_DIR) + "/text_sample_" + std::to_string(w) +
                           "x" + std::to_string(h) + ".ppm";
  EXPECT_TRUE(g.write_ppm(file)) << file;

  // Pixel boxes of objects, in grab coordinates (y up).
  auto box_ink = [&](float xl, float xr, float yt, float yb) {
    return g.count_ink(static_cast<int>(xl * w / 100), static_cast<int>((100 - yb) * h / 100),
                       static_cast<int>(xr * w / 100), static_cast<int>((100 - yt) * h / 100));
  };
  float tw = 0, th = 0;
  Glim_Get_Text_Size(big, &tw, &th);
  EXPECT_GT(box_ink(big->xleft, big->xleft + tw, big->ytop, big->ytop + th),
            0.01f * w * h * tw * th / 1e4f);
  Glim_Get_Text_Size(stroke, &tw, &th);
  EXPECT_GT(box_ink(stroke->xleft, stroke->xleft + tw, stroke->ytop, stroke->ytop + th), 0);
  // The form box's text is cut at the box's right edge; its text is inside.
  EXPECT_GT(box_ink(form->xleft, form->xright, form->ytop, form->ybottom), 0);
  EXPECT_EQ(
      box_ink(form->xright + 0.5f, edit->xleft - 0.5f, form->ytop + 0.5f, form->ybottom - 0.5f), 0);
  // The edit box shows its three lines one row pitch apart.
  GlimObject *et = edit->children;
  const float pitch = (edit->ybottom - edit->ytop) / 3.5f;
  for (int k = 0; k < 3; ++k) {
    const float top = et->ytop + k * pitch;
    EXPECT_GT(box_ink(edit->xleft + 2, edit->xright - 2, top, top + 0.6f * pitch), 0)
        << "row " << k;
    if (k < 2) { // the last gap runs into the box's border
      EXPECT_EQ(box_ink(edit->xleft + 2, edit->xright - 2, top + 0.7f * pitch, top + 0.95f * pitch),
                0)
          << "between rows " << k << " and " << k + 1;
    }
  }
  // The rotated label runs upward from its anchor, its lines hanging to the
  // right of it: the measured width becomes height and the height width.
  Glim_Get_Text_Size(rot, &tw, &th);
  EXPECT_GT(box_ink(rot->xleft, rot->xleft + th, rot->ytop - tw, rot->ytop),
            0.02f * w * h * tw * th / 1e4f);
  EXPECT_EQ(box_ink(rot->xleft + th + 0.5f, rot->xleft + th + 2.5f, rot->ytop - tw, rot->ytop), 0);
  EXPECT_EQ(box_ink(rot->xleft, rot->xleft + th, rot->ytop + 0.3f, rot->ytop + 0.9f), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextSample, ::testing::Values(640, 1280));

} // namespace
