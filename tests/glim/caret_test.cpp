// caret_test.cpp - where the text caret goes, and how it scrolls its text to
// stay inside the box, without a display.
#include "glim_internal.h"

#include <gtest/gtest.h>

namespace {

TEST(Caret, StaysInsideItsBoxByScrollingTheText) {
  GlimObject box{};
  box.xleft = 10;
  box.xright = 30;
  box.ytop = 40;
  box.ybottom = 50;
  GlimObject text{};
  text.parent = &box;
  text.xleft = 10;
  text.ytop = 41;
  text.rows = 1;
  glim::detail::CaretRequest req;
  req.focus = &text;
  req.char_width = 2;
  req.char_height = 4;

  struct Case {
    int col, offset;
    float x;
    int offset_after;
  };
  const Case cases[] = {
      {3, 0, 10 + 2.93f * 2, 0}, // inside: (col - offset - 0.07) * cw + xleft
      {12, 0, 30 - 0.4f, 1},     // past the right edge
      {2, 5, 10 + 0.4f, 4},      // past the left edge
  };
  for (const Case &c : cases) {
    text.text_offset = c.offset;
    req.col = c.col;
    const glim::detail::Caret caret = glim::detail::place_caret(req);
    EXPECT_NEAR(caret.x, c.x, 1e-4) << "col " << c.col;
    EXPECT_EQ(text.text_offset, c.offset_after) << "col " << c.col;
    EXPECT_NEAR(caret.top, -41 + 0.2f, 1e-4);
    EXPECT_NEAR(caret.bottom, -41 - 2.2f, 1e-4);
    EXPECT_NEAR(caret.bar_left, c.x - 0.3f, 1e-4);
    EXPECT_NEAR(caret.bar_right, c.x + 0.4f, 1e-4);
  }

  // Three rows of u = 10 / 3.5 each; the caret on row 5 scrolls the box.
  text.rows = 3;
  text.first_row = 0;
  text.text_offset = 0;
  req.col = 0;
  req.row = 5;
  const float u = 10.0f / 3.5f;
  glim::detail::Caret caret = glim::detail::place_caret(req);
  EXPECT_EQ(text.first_row, 3);
  EXPECT_NEAR(caret.top, (0.05f - 2) * u - 41, 1e-4);
  EXPECT_NEAR(caret.bottom, -41 - 2.55f * u, 1e-4);
  req.row = 1;
  glim::detail::place_caret(req);
  EXPECT_EQ(text.first_row, 1);
}

} // namespace
