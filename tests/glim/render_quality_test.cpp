// render_quality_test.cpp - the render-quality arithmetic without a display:
// how the level steps with the measured frame cost, and the CPU smoothing
// filter's pass over an image. Climbing on real frames is render_test's.
#include "glim_internal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QualityLevel, StepsFollowTheSmoothedFrameCost) {
  using glim::detail::QualityState;
  struct Case {
    QualityState s;
    double d, F, hint;
    int level;
    bool redraw;
  };
  const Case cases[] = {
      {{0, 0, true, true}, 0.01, 0.0, 1.0, 1, true},    // c = 0.0024: climb, draw again
      {{1, 1, true, true}, 0.1, 0.1, 1.0, 1, false},    // c = 0.064: neither fast nor slow
      {{1, 1, true, false}, 0.001, 0, 1.0, 1, false},   // no accumulation buffer past 1
      {{0, 0, true, false}, 0.001, 0, 1.0, 1, true},    // level 0 climbs without one
      {{2, 3, true, true}, 0.001, 0, 1.0, 2, false},    // fell once: never climbs
      {{3, 3, true, true}, 0.001, 0, 1.0, 3, false},    // top level
      {{1, 1, false, true}, 0.001, 0, 1.0, 1, false},   // antialiasing switched off
      {{2, 2, true, true}, 0.5, 0.5, 1.0, 1, false},    // c = 0.32: fall
      {{2, 2, true, true}, 0.9, 0.1, 1.0, 1, false},    // slow frame: 0.35 d + 0.65 F
      {{2, 2, true, true}, 0.05, 0.05, 10.0, 1, false}, // c = 0.32 through the hint
      {{0, 0, true, true}, 0.5, 0.5, 1.0, 0, false},    // cannot fall below 0
  };
  for (const Case &c : cases) {
    bool redraw = false;
    const int got = glim::detail::next_quality_level(c.s, c.d, c.F, c.hint, &redraw);
    EXPECT_EQ(got, c.level) << "level " << c.s.level << " d " << c.d << " F " << c.F;
    EXPECT_EQ(redraw, c.redraw) << "level " << c.s.level << " d " << c.d;
  }
}

TEST(SmoothingFilter, AveragesInteriorPixelsWithUnfilteredNeighbours) {
  // 4 x 3 image, one channel value per pixel repeated on R, G and B.
  const int w = 4;
  const int h = 3;
  const int v[3][4] = {{0, 0, 0, 0}, {100, 200, 40, 8}, {60, 60, 60, 60}};
  std::vector<unsigned char> px(w * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        px[(y * w + x) * 3 + c] = static_cast<unsigned char>(v[y][x]);
      }
    }
  }
  glim::detail::smooth_rgb(px.data(), w, h);
  // Row 1: (200 + ((40 + 60 + 200 + 100) >> 2)) >> 1 = 150; the next pixel
  // uses the old 200 as its left neighbour: (40 + ((8 + 60 + 40 + 200) >> 2)) >> 1 = 58.
  EXPECT_EQ(px[(1 * w + 1) * 3], 150);
  EXPECT_EQ(px[(1 * w + 2) * 3 + 2], 58);
  EXPECT_EQ(px[(1 * w + 0) * 3], 100); // border untouched
  EXPECT_EQ(px[(1 * w + 3) * 3], 8);
  EXPECT_EQ(px[(0 * w + 1) * 3], 0);
}

} // namespace
