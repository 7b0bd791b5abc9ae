// text_test.cpp - text objects without a display: makers, changers,
// measuring with both fonts and their fall-backs, reading text back,
// fitting, centring, window titles and form-box justification.
#include "glim_internal.h"
#include "tree_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tolerance for comparing float positions and widths that the code works out in percent units.
constexpr float kTol = 1e-4f;
// Only red, green and blue are given; the label test expects the maker to set the fourth
// component, alpha, to 1.
const GlimColor kInk = {0.1f, 0.2f, 0.3f};

// Each test starts from a reset toolkit, since FreshTree resets it before and after every test,
// with a fresh outer window and one raised panel to hold the text.
class Text : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    win = outer();
    // The outer window spans 0 to 100 in both directions, so the panel covers x 10 to 60 and y 20
    // to 60; the expected positions below are built on these numbers.
    panel = GlimMakePanel(win, GLIM_PANEL_RAISED, grey(), 10, 20, 50, 40); // 50 x 40 % of window
  }
  // The width unit grows with both scale and sqrtaspect; each expected advance below is a fraction
  // of it, so changing either value moves every expectation.
  static float w_unit(const GlimObject *t) { return t->scale * 1.425f * t->sqrtaspect; }
  GlimObject *win = nullptr;
  GlimObject *panel = nullptr;
};

// A small outline font read through the SVG reader: "A" and "B" only.
GlimFont *two_glyph_font() {
  // The font is static, so the glyphs are read on the first call only, and every later call, from
  // any test, returns the same font.
  static GlimFont font{};
  if (font.glyphs == nullptr) {
    // Each attribute list is made of name and value pairs ended by nullptr, with every value given
    // as a string.
    const char *face[] = {"units-per-em=", "1000", "ascent=", "800", "descent=", "-200", nullptr};
    Glim_Read_SVG_start("font-face", face, &font);
    // The glyph's advance, 600 of 1000 units per em, is what the measuring tests use: "A" counts
    // 0.6 width units before the final factor.
    const char *a[] = {"unicode=", "A", "horiz-adv-x=", "600", "d=", "M0 0h600v700h-600z", nullptr};
    const char *b[] = {"unicode=", "B", "horiz-adv-x=", "400", "d=", "M0 0h400v700h-400z", nullptr};
    Glim_Read_SVG_start("glyph", a, &font);
    // Only capitals are defined, so lowercase "b" must go through the fall-back to its capital.
    Glim_Read_SVG_start("glyph", b, &font);
  }
  return &font;
}

} // namespace

TEST_F(Text, LabelIsPlacedInItsParentWithItsOwnCopyOfTheString) {
  std::string s = "Hello";
  GlimObject *t = GlimMakeTextLabel(panel, s.c_str(), kInk, 1.5f, 2.0f, 10, 50);
  // The caller's buffer is changed after the label is made, so the check below proves the label
  // keeps its own copy.
  s[0] = 'J';
  EXPECT_EQ(t->kind, GLIM_KIND_TEXT);
  EXPECT_EQ(t->parent, panel);
  EXPECT_STREQ(t->text, "Hello");
  // Positions are percentages of the parent: 10 % of the 50-wide panel, starting at 10, gives 15;
  // 50 % of 40, starting at 20, gives 40.
  EXPECT_NEAR(t->xleft, 10 + 50 * 0.1f, kTol);
  EXPECT_NEAR(t->ytop, 20 + 40 * 0.5f, kTol);
  // The text sits 0.2 Glim_DZ above its parent's z, so it draws in front of the panel.
  EXPECT_NEAR(t->z, panel->z + 0.2f * Glim_DZ, kTol);
  EXPECT_FLOAT_EQ(t->color[2], 0.3f);
  EXPECT_FLOAT_EQ(t->color[3], 1.0f);
  EXPECT_FLOAT_EQ(t->scale, 1.5f);
  EXPECT_FLOAT_EQ(t->thickness, 2.0f);
  // A null aux means the label measures with the default outline font.
  EXPECT_EQ(t->aux, nullptr);

  // The new position is worked out again from the parent and not from the old one: 10 + 0.5 × 50 =
  // 35, and 20 + 0 × 40 = 20.
  Glim_Modify_Text_Position(t, 50, 0);
  EXPECT_NEAR(t->xleft, 35.0f, kTol);
  EXPECT_NEAR(t->ytop, 20.0f, kTol);
  Glim_Modify_Text_Slant(t, 0.3f);
  // The slant is stored with its sign flipped.
  EXPECT_FLOAT_EQ(t->slant, -0.3f);
  Glim_Modify_Text_Aspect(t, 4.0f);
  // The aspect is stored as its square root (4 gives 2): widths are multiplied by it and heights
  // divided by it.
  EXPECT_FLOAT_EQ(t->sqrtaspect, 2.0f);
}

TEST_F(Text, DefaultOutlineFontMeasuresMonospacedWithItsLineHeight) {
  GlimObject *t = GlimMakeTextLabel(panel, "Wi", kInk, 2.0f, 1.0f, 0, 0);
  // Setting sqrtaspect directly shows that it multiplies the width and divides the height.
  t->sqrtaspect = 1.5f;
  float ww = 0, wh = 0, iw = 0, ih = 0, cw = 0, chh = 0;
  Glim_Get_String_Size(t, "W", 0, nullptr, &ww, &wh);
  Glim_Get_String_Size(t, "i", 0, nullptr, &iw, &ih);
  EXPECT_FLOAT_EQ(ww, iw);
  const float w = w_unit(t);
  // Every character counts 0.5 width units whatever its glyph, times 1.25. Here w = 2 × 1.425 ×
  // 1.5 = 4.275, so each character measures about 2.672.
  EXPECT_NEAR(ww, w * 0.5f * 1.25f, kTol);
  // The height is the font's line sum × 1.8 × scale / sqrtaspect = 1.024 × 1.8 × 2 / 1.5 ≈ 2.458.
  EXPECT_NEAR(wh, (0.819f + 0.205f) * 1.8f * 2.0f / 1.5f, kTol);
  Glim_Get_Character_Size(t, &cw, &chh);
  // The character size is the width of one character, the same for every character in this
  // monospaced measure.
  EXPECT_FLOAT_EQ(cw, ww);
  // Length limits the measure; zero or less means the whole string.
  float w3 = 0, wall = 0;
  // A length of 3 measures only the first three of the five characters.
  Glim_Get_String_Size(t, "WWWWW", 3, nullptr, &w3, nullptr);
  Glim_Get_String_Size(t, "WWWWW", -1, nullptr, &wall, nullptr);
  EXPECT_NEAR(w3, 3 * ww, kTol);
  EXPECT_NEAR(wall, 5 * ww, kTol);
}

TEST_F(Text, OutlineFontFallsBackToCapitalsThenToAFixedAdvance) {
  GlimObject *t = GlimMakeTextLabel(panel, "", kInk, 1.0f, 1.0f, 0, 0);
  // Pointing aux at the two-glyph font replaces the default outline font for this label.
  t->aux = two_glyph_font();
  const float w = w_unit(t);
  struct Case {
    const char *s;
    // Each expected width is the advance divided by units-per-em, times the width unit.
    float expect; // before the 1.25 factor
  } cases[] = {
      {"A", 0.6f * w},
      {"b", 0.8f * 0.4f * w}, // lowercase borrows its capital at 0.8
      {"c", 0.9f * w},        // missing in both forms
      {"#", 0.9f * w},
      {"\xe9", 0.9f * w}, // beyond the font's codes
      {"AbZ", (0.6f + 0.32f + 0.9f) * w},
  };
  // With this font's ascent of 800 and descent of -200 the line height comes to 1.8 × scale,
  // whichever characters are measured.
  for (const Case &c : cases) {
    float width = 0, height = 0;
    Glim_Get_String_Size(t, c.s, 0, nullptr, &width, &height);
    // The case string is printed when a check fails, to show which fall-back broke.
    EXPECT_NEAR(width, 1.25f * c.expect, kTol) << c.s;
    EXPECT_NEAR(height, 1.0f * 1.8f, kTol);
  }
}

TEST_F(Text, FitCounterCountsTheCharactersThatFitTheParent) {
  // Outline: the parent is 50 % wide; each character of the default font
  // counts 0.5 W before the final factor.
  GlimObject *t = GlimMakeTextLabel(panel, "", kInk, 4.0f, 1.0f, 0, 0);
  // At scale 4 the width unit is 5.7, so each character advances 2.85.
  const float adv = 0.5f * w_unit(t); // 2.85 %
  // The room is the panel's width of 50: floor(50 / 2.85) = 17 characters.
  const int fits = static_cast<int>(std::floor(50.0f / adv));
  std::string s(40, 'M');
  // fit goes in as the string's length and comes back as the number of characters that fit.
  int fit = static_cast<int>(s.size());
  float w = 0;
  // The count of 17 uses the bare advance, while the width returned adds the 1.25 factor: 17 ×
  // 2.85 × 1.25 ≈ 60.56.
  Glim_Get_String_Size(t, s.c_str(), 0, &fit, &w, nullptr);
  EXPECT_EQ(fit, fits);
  EXPECT_NEAR(w, fits * adv * 1.25f, kTol);
  // When every character fits, the count comes back unchanged.
  fit = 5;
  Glim_Get_String_Size(t, "MMMMM", 0, &fit, &w, nullptr);
  EXPECT_EQ(fit, 5);

  // Stroke (form box text): k whole cells of the room from the text to the
  // box's right edge.
  GlimObject *box = GlimMakeTextFormBox(panel, "", 8, nullptr, nullptr, 0, 0, 50, 20);
  // A form box keeps its text object as its first child.
  GlimObject *bt = box->children;
  const float cell = w_unit(bt);
  // Stroke text counts whole cells of one width unit, with no 1.25 factor, in the room from the
  // text's left edge to the box's right edge.
  const int k = static_cast<int>(std::floor((box->xright - bt->xleft) / cell));
  fit = 30;
  // Thirty characters are more than the room holds, so the count must be cut down to k.
  Glim_Get_String_Size(bt, std::string(30, 'x').c_str(), 0, &fit, &w, nullptr);
  EXPECT_EQ(fit, k);
  EXPECT_NEAR(w, k * cell, kTol);
}

TEST_F(Text, FormBoxHoldsNPlusHalfCellsAndALineFillsFourFifths) {
  struct Case {
    int n;
    float x, y, w, h;
  } cases[] = {{1, 0, 0, 20, 10}, {8, 10, 10, 60, 20}, {20, 0, 50, 100, 8}, {5, 5, 5, 10, 90}};
  for (const Case &c : cases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    GlimObject *box = GlimMakeTextFormBox(panel, "abc", c.n, nullptr, nullptr, c.x, c.y, c.w, c.h);
    ASSERT_NE(box, nullptr);
    GlimObject *t = box->children;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(box->kind, GLIM_KIND_FORMBOX);
    EXPECT_EQ(box->draw_kind, GLIM_DRAW_PANEL);
    // The box and its text share one kind; draw_kind tells the panel apart from the text drawn on
    // it.
    EXPECT_EQ(t->kind, GLIM_KIND_FORMBOX);
    EXPECT_EQ(t->draw_kind, GLIM_DRAW_TEXT);
    // Form box text uses the stroke font and not the outline font.
    EXPECT_EQ(t->aux, Glim_Vect_Font);
    EXPECT_EQ(t->clip_to_parent, 1);
    EXPECT_EQ(t->max_chars, c.n);
    // A new form box is mouse sensitive at level 2, the same value Glim_Set_Text_Editable gives
    // it.
    EXPECT_EQ(box->mouse_sensitive, 2);
    const float bw = box->xright - box->xleft, bh = box->ybottom - box->ytop;
    float cw = 0, ch = 0, sw = 0;
    Glim_Get_Character_Size(t, &cw, &ch);
    Glim_Get_String_Size(t, std::string(static_cast<size_t>(c.n), 'W').c_str(), 0, nullptr, &sw,
                         nullptr);
    // For example n = 8 in a box 60 % of the 50-wide panel: 30 / 8.5 ≈ 3.53 per cell, and a box 20
    // % of 40 high gives ch = 0.8 × 8 = 6.4.
    EXPECT_NEAR(cw * (c.n + 0.5f), bw, 1e-3f);
    EXPECT_NEAR(sw, c.n * cw, 1e-3f);
    EXPECT_NEAR(ch, 0.8f * bh, 1e-3f);
  }
}

TEST_F(Text, EditBoxFitsRowsAndColumns) {
  // The box is 80 % of 50 = 40 wide and 60 % of 40 = 24 high, so cw = 40 / 30.5 ≈ 1.31 and ch =
  // 0.8 × 24 / 4 = 4.8.
  GlimObject *box = GlimMakeTextEditBox(panel, "one\ntwo", 4, 30, 0, 0, 80, 60);
  ASSERT_NE(box, nullptr);
  GlimObject *t = box->children;
  EXPECT_EQ(t->rows, 4);
  EXPECT_EQ(t->max_chars, 30);
  EXPECT_EQ(box->edit_callback, nullptr);
  float cw = 0, ch = 0;
  Glim_Get_Character_Size(t, &cw, &ch);
  EXPECT_NEAR(cw * 30.5f, box->xright - box->xleft, 1e-3f);
  EXPECT_NEAR(ch * 4, 0.8f * (box->ybottom - box->ytop), 1e-3f);

  // Standard output is captured because a refused box prints a "Glim Error:" line as well as
  // returning null.
  testing::internal::CaptureStdout();
  // Zero rows and a negative character count are both refused.
  EXPECT_EQ(GlimMakeTextEditBox(panel, "", 0, 30, 0, 0, 80, 60), nullptr);
  EXPECT_EQ(GlimMakeTextFormBox(panel, "", -3, nullptr, nullptr, 0, 0, 80, 60), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Glim Error:"), std::string::npos);
}

TEST_F(Text, GetTextCopiesAtMostSizeBytesAndModifyTextFindsTheLabel) {
  GlimObject *box = GlimMakeTextFormBox(panel, "hello", 10, nullptr, nullptr, 0, 0, 50, 10);
  struct Case {
    int size;
    const char *want;
  } cases[] = {{4, "hel"}, {5, "hell"}, {6, "hello"}, {50, "hello"}, {1, ""}};
  for (const Case &c : cases) {
    char buf[64];
    // The buffer is filled with '#' so that any byte written at or past the size is caught.
    std::memset(buf, '#', sizeof buf);
    Glim_Get_Text(box, buf, c.size);
    EXPECT_STREQ(buf, c.want) << "size " << c.size;
    EXPECT_EQ(buf[c.size], '#') << "wrote past size " << c.size;
  }
  char untouched[4] = {'x', 'x', 'x', '\0'};
  // A size of 0 writes nothing at all, not even a terminator.
  Glim_Get_Text(box, untouched, 0);
  EXPECT_STREQ(untouched, "xxx");

  // The flag is cleared first to show that Glim_Modify_Text asks for a redraw.
  Glim_Display_Changed = 0;
  // On a form box the new text goes to the child text object; the box's own text stays null.
  Glim_Modify_Text(box, "bye");
  EXPECT_STREQ(box->children->text, "bye");
  EXPECT_EQ(box->text, nullptr);
  EXPECT_GT(Glim_Display_Changed, 0);
  GlimObject *label = GlimMakeTextLabel(panel, "a", kInk, 1, 1, 0, 0);
  // On a plain label the text is changed on the object itself.
  Glim_Modify_Text(label, "b");
  EXPECT_STREQ(label->text, "b");
}

TEST_F(Text, JustificationPadsFormBoxesWithLeadingBlanks) {
  struct Case {
    int width;
    const char *text;
    const char *right;
    const char *centre;
  } cases[] = {
      {10, "abc", "       abc", "   abc"},
      {4, "abc", " abc", "abc"},
      {3, "abc", "abc", "abc"},
      {2, "abc", "abc", "abc"},
      {5, "", "     ", "  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " '" + c.text + "'");
    // Two separate boxes are made because each justification rewrites its box's text in place.
    GlimObject *r = GlimMakeTextFormBox(panel, c.text, c.width, nullptr, nullptr, 0, 0, 50, 10);
    GlimObject *m = GlimMakeTextFormBox(panel, c.text, c.width, nullptr, nullptr, 0, 0, 50, 10);
    Glim_Right_Justify_Formbox(r);
    Glim_Center_Justify_Formbox(m);
    EXPECT_STREQ(r->children->text, c.right);
    EXPECT_STREQ(m->children->text, c.centre);
  }
  GlimObject *label = GlimMakeTextLabel(panel, "abc", kInk, 1, 1, 0, 0);
  // Calls on the wrong kind of object print exactly these lines; the first message's name is spelt
  // as in its output.
  testing::internal::CaptureStdout();
  Glim_Right_Justify_Formbox(label);
  Glim_Center_Justify_Formbox(panel);
  Glim_Set_Text_Editable(label, 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Glim_RightJustify_Formbox: Not called on formbox object.\n"
                 "Glim_Center_Justify_Formbox: Not called on formbox object.\n"
                 "Glim_Set_Text_Editable called on non-formbox object.\n");
  // The label's text and mouse sensitivity are left untouched by those refused calls.
  EXPECT_STREQ(label->text, "abc");
  EXPECT_EQ(label->mouse_sensitive, 0);
}

TEST_F(Text, EditableFlagAndSlantGoToTheBoxAndItsText) {
  GlimObject *box = GlimMakeTextFormBox(panel, "x", 4, nullptr, nullptr, 0, 0, 50, 10);
  Glim_Set_Text_Editable(box, 0);
  EXPECT_EQ(box->mouse_sensitive, 0);
  // Any nonzero flag is stored as 2, and zero is stored as 0.
  Glim_Set_Text_Editable(box, 7);
  EXPECT_EQ(box->mouse_sensitive, 2);
  // A slant given to the box goes to its text child, with its sign flipped; the box's own slant
  // stays 0.
  Glim_Modify_Text_Slant(box, 0.25f);
  EXPECT_FLOAT_EQ(box->children->slant, -0.25f);
  EXPECT_FLOAT_EQ(box->slant, 0.0f);
}

TEST_F(Text, FitCentreAndTitleSizeTextToTheirParent) {
  GlimObject *t = GlimMakeTextLabel(panel, "Fit me", kInk, 3.0f, 1.0f, 30, 40);
  // Fitting scales the label to 92.5 % of the panel's width and 74 % (92.5 % of 80 %) of its
  // height, and moves it to the panel's left edge.
  Glim_FitTextInPanel(t);
  float w = 0, h = 0;
  Glim_Get_Text_Size(t, &w, &h);
  EXPECT_NEAR(w, 0.925f * 50, 1e-3f);
  EXPECT_NEAR(h, 0.74f * 40, 1e-3f);
  EXPECT_NEAR(t->xleft, panel->xleft, kTol);
  EXPECT_FLOAT_EQ(t->y1, 40.0f);

  // Centring splits the spare room evenly: (50 − 46.25) / 2 = 1.875 from the left, and (40 − 29.6)
  // / 2 = 5.2 from the top.
  Glim_center_text(t);
  EXPECT_NEAR(t->xleft, panel->xleft + (50 - w) / 2, 1e-3f);
  EXPECT_NEAR(t->ytop, panel->ytop + (40 - h) / 2, 1e-3f);

  testing::internal::CaptureStdout();
  // A non-text object only gets a warning.
  Glim_FitTextInPanel(panel);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: Glim_FitTextInPanel called on non-text object.\n");

  // A long title shrinks to 80 % of the frame; a short one keeps its width.
  GlimObject *frame = GlimMakePanel(win, GLIM_PANEL_RAISED, grey(), 0, 0, 40, 5);
  // The title attaches to the content's parent, the frame, and not to the content itself.
  GlimObject *content = GlimMakePanel(frame, GLIM_PANEL_RAISED, grey(), 0, 100, 100, 400);
  // The frame is 40 % of the 100-wide window, so fw = 40.
  const float fw = frame->xright - frame->xleft;
  // Sixty characters are wider than the frame, so the title is shrunk to 0.8 × 40 = 32.
  GlimObject *long_title = GlimSetWindowTitle(content, std::string(60, 'T').c_str(), kInk);
  ASSERT_NE(long_title, nullptr);
  EXPECT_EQ(long_title->parent, frame);
  Glim_Get_Text_Size(long_title, &w, &h);
  EXPECT_NEAR(w, 0.8f * fw, 1e-3f);
  GlimObject *short_title = GlimSetWindowTitle(content, "T", kInk);
  Glim_Get_Text_Size(short_title, &w, &h);
  // The short title keeps its natural width at scale 1, 1.425 × 0.5 × 1.25 ≈ 0.891, and starts 5 %
  // of the frame's width (2) from its left edge.
  EXPECT_NEAR(w, 1.425f * 0.5f * 1.25f, 1e-3f);
  EXPECT_NEAR(short_title->xleft, frame->xleft + 0.05f * fw, kTol);
}

TEST(LabelFit, StretchesAndScalesTheTextToTheBoxShare) {
  struct Case {
    double w, h, box_w, box_h, fill;
  };
  const Case cases[] = {
      {10, 2, 50, 40, 0.925}, // a wide box
      {4, 4, 10, 60, 1.0},    // a tall box: glyphs stretched upward
      {3, 1, 3, 1, 0.5},      // already in proportion: only scaled
  };
  for (const Case &c : cases) {
    // fit_text solves scale × sqrtaspect = fill × box_w / w and scale / sqrtaspect = fill × box_h
    // / h. In the first case that is 4.625 and 18.5, so scale = sqrt(85.5625) = 9.25 and
    // sqrtaspect = sqrt(0.25) = 0.5.
    const glim::detail::LabelFit f = glim::detail::fit_text(c.w, c.h, c.box_w, c.box_h, c.fill);
    ASSERT_TRUE(f.ok);
    // Width goes with scale x sqrtaspect, height with scale / sqrtaspect.
    EXPECT_NEAR(c.w * f.scale * f.sqrtaspect, c.fill * c.box_w, 1e-4) << c.box_w;
    EXPECT_NEAR(c.h * f.scale / f.sqrtaspect, c.fill * c.box_h, 1e-4) << c.box_h;
  }
  // The usual label: 92.5 % of the width, 92.5 % of 80 % of the height.
  const glim::detail::LabelFit f = glim::detail::fit_label(10, 2, 50, 40);
  EXPECT_NEAR(10 * f.scale * f.sqrtaspect, 0.925 * 50, 1e-4);
  EXPECT_NEAR(2 * f.scale / f.sqrtaspect, 0.74 * 40, 1e-4);

  const double inf = HUGE_VAL, nan = std::nan("");
  // Zero or negative sizes, a zero fill, NaN and infinity are all refused.
  const Case refused[] = {{0, 2, 50, 40, 1},   {10, 0, 50, 40, 1}, {10, 2, 0, 40, 1},
                          {10, 2, 50, -1, 1},  {10, 2, 50, 40, 0}, {nan, 2, 50, 40, 1},
                          {10, 2, inf, 40, 1}, {10, 2, 50, nan, 1}};
  for (const Case &c : refused) {
    const glim::detail::LabelFit r = glim::detail::fit_text(c.w, c.h, c.box_w, c.box_h, c.fill);
    EXPECT_FALSE(r.ok) << c.w << " " << c.h << " " << c.box_w << " " << c.box_h;
    // A refusal returns scale 1 and sqrtaspect 1.
    EXPECT_EQ(r.scale, 1.0f);
    EXPECT_EQ(r.sqrtaspect, 1.0f);
  }
}

TEST_F(Text, LabelFitToABoxMeasuresTheLabelOrLeavesItAlone) {
  GlimObject *t = GlimMakeTextLabel(panel, "Label", kInk, 1.0f, 1.0f, 0, 0);
  // A 30 by 10 box gives a width of 27.75 and a height of 7.4.
  ASSERT_TRUE(glim::detail::fit_label_to_box(t, 30, 10));
  float w = 0, h = 0;
  Glim_Get_Text_Size(t, &w, &h);
  EXPECT_NEAR(w, 0.925f * 30, 1e-3f);
  EXPECT_NEAR(h, 0.74f * 10, 1e-3f);

  GlimObject *empty = GlimMakeTextLabel(panel, "", kInk, 1.0f, 1.0f, 0, 0);
  // Empty text has nothing to measure, so its fit is refused and its scale stays 1.
  EXPECT_FALSE(glim::detail::fit_label_to_box(empty, 30, 10));
  // A zero-width box is refused, and t keeps the fit it already had.
  EXPECT_FALSE(glim::detail::fit_label_to_box(t, 0, 10));
  EXPECT_EQ(empty->scale, 1.0f);
  Glim_Get_Text_Size(t, &w, &h);
  EXPECT_NEAR(w, 0.925f * 30, 1e-3f) << "a refused fit changes nothing";
}

TEST(TextRuns, HideTheOffsetOnEveryLineAndStopAfterTheLastRow) {
  using glim::detail::TextRun;
  struct Case {
    const char *text;
    int offset, first_row, rows;
    std::vector<TextRun> runs;
  } cases[] = {
      {"", 0, 0, 1, {}},
      {"hello", 0, 0, 1, {{0, 0, 5}}},
      {"hello", 2, 0, 1, {{0, 2, 3}}},
      {"hello", 9, 0, 1, {}},
      // only newlines: nothing drawn, though the lines are walked
      {"\n\n\n", 0, 0, 5, {}},
      {"\n\nab", 0, 0, 5, {{2, 2, 2}}},
      // a line shorter than the offset shows nothing; the next line is reached
      {"ab\ncdef", 3, 0, 2, {{1, 6, 1}}},
      // one row shows only the first line of a label
      {"one\ntwo", 0, 0, 1, {{0, 0, 3}}},
      // scrolled down: lines above first_row are still emitted (clipped later)
      {"a\nb\nc\nd", 0, 1, 2, {{0, 0, 1}, {1, 2, 1}, {2, 4, 1}}},
      {"a\n\nc", 0, 0, 3, {{0, 0, 1}, {2, 3, 1}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' offset " + std::to_string(c.offset));
    auto runs = glim::detail::text_runs(c.text, c.offset, c.first_row, c.rows);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].line, c.runs[i].line);
      EXPECT_EQ(runs[i].start, c.runs[i].start);
      EXPECT_EQ(runs[i].count, c.runs[i].count);
    }
  }
  // Null text gives no runs.
  EXPECT_TRUE(glim::detail::text_runs(nullptr, 0, 0, 1).empty());
}
