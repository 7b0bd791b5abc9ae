// glyph_path_test.cpp - the glyph-path parser on its own, no display:
// commands, relative coordinates, curve points, contours and bad input.
#include "../../glim/src/glyph_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using glim::detail::parse_glyph_path;
using glim::detail::ParsedPath;
using glim::detail::PathPoint;

namespace {

constexpr double kTol = 1e-3;

void expect_points(const std::vector<PathPoint> &got, const std::vector<PathPoint> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, kTol) << "point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, kTol) << "point " << i;
  }
}

} // namespace

TEST(GlyphPath, LinesAbsoluteRelativeAndImplicitRepetition) {
  struct Case {
    const char *path;
    std::vector<PathPoint> points;
  } cases[] = {
      {"M0 0 L10 0 10 10 0 10 z", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"M10 10 l5 0 0 5 z", {{10, 10}, {15, 10}, {15, 15}}},
      // relative v after an absolute M moves vertically from the M point
      {"M100 200 v50 h-30 z", {{100, 200}, {100, 250}, {70, 250}}},
      {"M100 200 V50 H-30 z", {{100, 200}, {100, 50}, {-30, 50}}},
      // numbers split by their own minus sign
      {"M10-20l5-5-5-5z", {{10, -20}, {15, -25}, {10, -30}}},
      // extra pairs after a moveto are linetos, relative after m
      {"m1 1 2 0 0 2z", {{1, 1}, {3, 1}, {3, 3}}},
      // commands before the first moveto draw nothing and move nothing
      {"L5 5 h3 M0 0 h1 v1 z", {{0, 0}, {1, 0}, {1, 1}}},
      {"M.5 1e1 L+2,3 z", {{0.5, 10}, {2, 3}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    ParsedPath p = parse_glyph_path(c.path, 1.0);
    EXPECT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.contours.size(), 1u);
    EXPECT_TRUE(p.contours[0].closed);
    expect_points(p.contours[0].points, c.points);
  }
}

TEST(GlyphPath, DividesByUnitsPerEm) {
  ParsedPath p = parse_glyph_path("M2000 1000 l-1000 500 z", 2000.0);
  ASSERT_EQ(p.contours.size(), 1u);
  expect_points(p.contours[0].points, {{1.0, 0.5}, {0.5, 0.75}});
}

TEST(GlyphPath, QuadraticCurvePointsAndSmoothContinuation) {
  // q from (0,0) with control (100,100) to (200,0), then t to (400,0): the
  // control of t is the reflection (300,-100), so the second arch dips.
  ParsedPath p = parse_glyph_path("M0 0 q100 100 200 0 t200 0 z", 1.0);
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.contours.size(), 1u);
  expect_points(p.contours[0].points, {{0, 0},
                                       {66.6, 44.4222},
                                       {133.4, 44.4222},
                                       {200, 0},
                                       {266.6, -44.4222},
                                       {333.4, -44.4222},
                                       {400, 0}});
}

TEST(GlyphPath, SmoothCurveWithoutCurveBeforeUsesCurrentPoint) {
  // l in between: t and s fall back to the current point as control, giving
  // straight segments, however the curve before them bent.
  for (const char *path :
       {"M0 0 q50 80 100 0 l10 0 t30 0 z", "M0 0 c0 90 100 90 100 0 h10 s30 0 30 0 z"}) {
    SCOPED_TRACE(path);
    ParsedPath p = parse_glyph_path(path, 1.0);
    ASSERT_EQ(p.contours.size(), 1u);
    const auto &pts = p.contours[0].points;
    ASSERT_EQ(pts.size(), 8u);
    for (size_t i = 4; i < 8; ++i)
      EXPECT_NEAR(pts[i].y, 0.0, kTol) << "point " << i;
    EXPECT_NEAR(pts[7].x, 140.0, kTol);
  }
}

TEST(GlyphPath, CubicCurvePointsAndReflectedControl) {
  // An arch up, then s mirrors it below the axis through the reflected control.
  ParsedPath p = parse_glyph_path("M0 0 c0 100 100 100 100 0 s100 -100 100 0 z", 1.0);
  ASSERT_EQ(p.contours.size(), 1u);
  expect_points(p.contours[0].points, {{0, 0},
                                       {25.8815, 66.6333},
                                       {74.1185, 66.6333},
                                       {100, 0},
                                       {125.8815, -66.6333},
                                       {174.1185, -66.6333},
                                       {200, 0}});
}

TEST(GlyphPath, ContoursOpenClosedAndContinuedAfterClose) {
  // Ring: two closed contours.
  ParsedPath ring = parse_glyph_path("M0 0 h10 v10 h-10 z M2 2 h6 v6 h-6 z", 1.0);
  ASSERT_EQ(ring.contours.size(), 2u);
  EXPECT_TRUE(ring.contours[1].closed);
  expect_points(ring.contours[1].points, {{2, 2}, {8, 2}, {8, 8}, {2, 8}});

  // After z the pen is back at the contour's first point and a new contour
  // starts there.
  ParsedPath cont = parse_glyph_path("M4 4 h10 v10 z h5 v5 z", 1.0);
  ASSERT_EQ(cont.contours.size(), 2u);
  expect_points(cont.contours[1].points, {{4, 4}, {9, 4}, {9, 9}});

  // An open contour ended by a moveto is kept unfilled; one left open at the
  // end of the path, or a lone moveto, is dropped.
  ParsedPath open = parse_glyph_path("M0 0 h10 M5 5 M20 20 h5", 1.0);
  ASSERT_EQ(open.contours.size(), 1u);
  EXPECT_FALSE(open.contours[0].closed);
  expect_points(open.contours[0].points, {{0, 0}, {10, 0}});

  EXPECT_TRUE(parse_glyph_path("", 2000).contours.empty());
}

TEST(GlyphPath, MalformedInputStopsWithErrorAndKeepsClosedContours) {
  struct Case {
    const char *path;
    size_t offset;
    const char *message_part;
  } cases[] = {
      {"M0 0 h1 v1 z A1 1 0 0 1 5 5", 13, "unsupported path command 'A'"},
      {"M0 0 h1 v1 z l- 4", 14, "malformed number"},
      {"M0 0 h1 v1 z 5 5", 13, "number without a command"},
      {"M0 0 h1 v1 z q1 2 z", 18, "'q' is missing arguments"},
      {"M0 0 h1 v1 z l5", 15, "ends inside the arguments of 'l'"},
      {"M0 0 h1 v1 z l1e200 0", 14, "coordinate out of range"},
      {"M0 0 h1 v1 z l1e150 0 1e150 0", 22, "coordinate out of range"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    ParsedPath p = parse_glyph_path(c.path, 1.0);
    EXPECT_FALSE(p.ok());
    EXPECT_NE(p.error.find(c.message_part), std::string::npos) << p.error;
    EXPECT_EQ(p.error_offset, c.offset);
    ASSERT_EQ(p.contours.size(), 1u);
    EXPECT_TRUE(p.contours[0].closed);
  }
}

TEST(GlyphPath, RandomInputNeverYieldsBadPoints) {
  const std::string alphabet = "MmLlHhVvQqTtCcSsZzAx0123456789+-.,e \t";
  std::mt19937 rng(12345);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> len(0, 60);
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    for (int i = len(rng); i > 0; --i)
      s += alphabet[pick(rng)];
    ParsedPath p = parse_glyph_path(s, 2000.0);
    ASSERT_LE(p.error_offset, s.size()) << s;
    for (const auto &c : p.contours) {
      ASSERT_GE(c.points.size(), c.closed ? 1u : 2u) << s;
      for (const auto &pt : c.points)
        ASSERT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y)) << s;
    }
  }
}
