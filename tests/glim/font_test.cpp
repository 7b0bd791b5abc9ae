// font_test.cpp - the fonts without a display: the stroke glyph table, the
// generated outline glyph tables, the SVG font reader, the spooling helpers
// and the font dispatcher's error path.
#include "../../glim/src/glim_internal.h"
#include "../../glim/src/glyph_path.h"

#include <cmath>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using glim::detail::stroke_glyph;
using glim::detail::StrokeSegment;

namespace {

// Equal only when both lists hold the same segments in the same order, with all four coordinates
// compared exactly.
bool same_segments(const std::vector<StrokeSegment> &a, const std::vector<StrokeSegment> &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].row1 != b[i].row1 || a[i].col1 != b[i].col1 || a[i].row2 != b[i].row2 ||
        a[i].col2 != b[i].col2)
      return false;
  return true;
}

// Writes each segment as four numbers and a semicolon, giving one string per glyph that a set can
// compare and a failure message can print.
std::string key_of(const std::vector<StrokeSegment> &segs) {
  std::string k;
  for (const auto &s : segs)
    k += std::to_string(s.row1) + "," + std::to_string(s.col1) + "," + std::to_string(s.row2) +
         "," + std::to_string(s.col2) + ";";
  return k;
}

} // namespace

// Each glyph's expected strokes as (row1, col1, row2, col2) on the grid; '.' is two crossing
// strokes over rows 8 to 9, and ':' adds the same pair higher up at rows 3 to 4.
TEST(StrokeFont, KeepsTheGivenGlyphRowsExactly) {
  struct Case {
    char ch;
    std::vector<StrokeSegment> segs;
  } cases[] = {
      {'H', {{0, 1, 9, 1}, {5, 1, 5, 7}, {0, 7, 9, 7}}},
      {'A', {{9, 1, 0, 4}, {0, 4, 9, 7}, {7, 2, 7, 6}}},
      {'?',
       {{2, 2, 0, 4},
        {0, 4, 0, 6},
        {0, 6, 1, 7},
        {1, 7, 3, 7},
        {3, 7, 4, 6},
        {4, 6, 4, 5},
        {4, 5, 5, 4},
        {5, 4, 6, 4},
        {8, 4, 9, 4}}},
      {'.', {{8, 4, 9, 5}, {8, 5, 9, 4}}},
      {':', {{3, 4, 4, 5}, {3, 5, 4, 4}, {8, 4, 9, 5}, {8, 5, 9, 4}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(1, c.ch));
    EXPECT_TRUE(same_segments(stroke_glyph(c.ch), c.segs)) << key_of(stroke_glyph(c.ch));
  }
}

TEST(StrokeFont, EveryPrintableGlyphIsItsOwnAndStaysOnTheGrid) {
  std::set<std::string> seen;
  // Codes 33 to 126 are every printable character except the blank. Each glyph needs 1 to 16
  // strokes within rows 0 to 12 and columns 0 to 9, none of zero length, and no two glyphs may
  // share a stroke list.
  for (int c = 33; c <= 126; ++c) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c)));
    const auto &segs = stroke_glyph(c);
    EXPECT_GE(segs.size(), 1u);
    EXPECT_LE(segs.size(), 16u);
    for (const auto &s : segs) {
      for (float row : {s.row1, s.row2}) {
        EXPECT_GE(row, 0.0f);
        EXPECT_LE(row, 12.0f);
      }
      for (float col : {s.col1, s.col2}) {
        EXPECT_GE(col, 0.0f);
        EXPECT_LE(col, 9.0f);
      }
      EXPECT_FALSE(s.row1 == s.row2 && s.col1 == s.col2) << "zero-length stroke";
    }
    EXPECT_TRUE(seen.insert(key_of(segs)).second) << "same strokes as another glyph";
  }
  // Only the letters with descenders and a few marks go below the text line.
  for (int c : {'A', 'x', '0', 'a', 'm'})
    for (const auto &s : stroke_glyph(c))
      EXPECT_LE(std::max(s.row1, s.row2), 9.0f) << static_cast<char>(c);
  // Letters with descenders must reach exactly row 12, the bottom of the grid.
  for (int c : {'g', 'j', 'p', 'q', 'y'}) {
    float deepest = 0;
    for (const auto &s : stroke_glyph(c))
      deepest = std::max({deepest, s.row1, s.row2});
    EXPECT_EQ(deepest, 12.0f) << static_cast<char>(c);
  }
}

TEST(StrokeFont, BlankAndFormFeedAreEmptyOtherCodesDrawQuestionMark) {
  EXPECT_TRUE(stroke_glyph(' ').empty());
  EXPECT_TRUE(stroke_glyph('\f').empty());
  const auto &question = stroke_glyph('?');
  // Controls, DEL, codes past 127 and the negative value a signed char holds for 200 (-56) all
  // fall back to the question mark's strokes.
  for (int code : {0, 9, 13, 10, 31, 127, 128, 200, 255, -56})
    EXPECT_TRUE(same_segments(stroke_glyph(code), question)) << "code " << code;
}

TEST(OutlineTables, EveryGlyphPathIsInTheSubsetClosedAndParses) {
  // Only these SVG path commands and number characters may appear: moveto, relative line,
  // horizontal, vertical, the two quadratic forms and z, plus digits, minus, point and space.
  const std::string allowed = "Mlhvqtz0123456789-. ";
  size_t most_vertices = 0;
  // Index i holds code i + 32, so entry 0 is the blank, whose path is empty but whose advance is
  // still checked.
  for (int i = 0; i < GLIM_SANS_GLYPH_COUNT; ++i) {
    const char *path = Glim_SansFont_Paths[i];
    const float adv = Glim_SansFont_x_adv[i];
    SCOPED_TRACE("code " + std::to_string(i + 32));
    EXPECT_GT(adv, 0.1f);
    EXPECT_LT(adv, 1.1f);
    if (i == 0) {
      EXPECT_STREQ(path, "");
      continue;
    }
    ASSERT_EQ(path[0], 'M');
    EXPECT_EQ(std::string(path).find_first_not_of(allowed), std::string::npos);
    EXPECT_EQ(path[std::strlen(path) - 1], 'z');
    // Each path must parse without error into at least one closed contour, with every point inside
    // the bounds below.
    auto parsed = glim::detail::parse_glyph_path(path, 2000.0);
    EXPECT_TRUE(parsed.ok()) << parsed.error << " at " << parsed.error_offset;
    ASSERT_FALSE(parsed.contours.empty());
    size_t vertices = 0;
    for (const auto &c : parsed.contours) {
      EXPECT_TRUE(c.closed);
      vertices += c.points.size();
      // The outline strip returns to its start, so it is drawn closed.
      EXPECT_NEAR(c.points.front().x, c.points.back().x, 1e-9);
      EXPECT_NEAR(c.points.front().y, c.points.back().y, 1e-9);
      for (const auto &p : c.points) {
        EXPECT_GT(p.x, -0.7);
        EXPECT_LT(p.x, 1.2);
        EXPECT_GT(p.y, -0.35);
        EXPECT_LT(p.y, 1.05);
      }
    }
    most_vertices = std::max(most_vertices, vertices);
  }
  // The largest glyph stays under 512 vertices across all its contours.
  EXPECT_LT(most_vertices, 512u);
  // Proportional, with advances of the order of a common sans-serif's.
  EXPECT_GT(Glim_SansFont_x_adv['W' - 32], 2.5f * Glim_SansFont_x_adv['i' - 32]);
  const struct {
    char ch;
    float em;
  } typical[] = {{' ', 0.2845f}, {'A', 0.683f}, {'i', 0.2275f}, {'W', 0.9665f}};
  // Within 25 percent: for 'A' at 0.683, anything from about 0.512 to 0.854 passes.
  for (const auto &t : typical)
    EXPECT_NEAR(Glim_SansFont_x_adv[t.ch - 32], t.em, 0.25f * t.em) << t.ch;
}

TEST(SvgFontReader, FontFaceFillsMetricsInEmUnits) {
  // Attributes come as a name ending in '=' followed by its value, and the list ends with a null.
  // Metrics are divided by units per em: 800 of 1000 gives an ascent of 0.8, -100 gives a bbox of
  // -0.1, and weight 400 reads 0.4. Without units per em, 1600 of 2000 also gives 0.8.
  struct Case {
    std::vector<const char *> attrs;
    float upm, ascent, bbox0, weight;
    int last_char;
  } cases[] = {
      {{"font-family=", "Testa", "units-per-em=", "1000", "ascent=", "800", "descent=", "-200",
        "bbox=", "-100 -250 900 1000", "font-weight=", "400", "unicode-range=", "U+20-U+7E",
        "x-height=", "500", nullptr},
       1000,
       0.8f,
       -0.1f,
       0.4f,
       0x7e},
      // no units-per-em: scaled as 2000; a range past 255 is cut to 255
      {{"font-family=", "Testa", "ascent=", "1600", "bbox=", "-200 0 0 0",
        "unicode-range=", "U+0-U+FFFF", nullptr},
       2000,
       0.8f,
       -0.1f,
       0.0f,
       255},
  };
  for (const Case &c : cases) {
    GlimFont font{};
    Glim_Read_SVG_start("svg:font-face", c.attrs.data(), &font);
    EXPECT_STREQ(font.family, "Testa");
    EXPECT_FLOAT_EQ(font.units_per_em, c.upm);
    EXPECT_FLOAT_EQ(font.ascent, c.ascent);
    EXPECT_FLOAT_EQ(font.bbox[0], c.bbox0);
    EXPECT_FLOAT_EQ(font.weight, c.weight);
    // first_char is 0 even for a range that starts at U+20, and the glyph table holds last_char +
    // 1 null slots.
    EXPECT_EQ(font.first_char, 0);
    EXPECT_EQ(font.last_char, c.last_char);
    ASSERT_NE(font.glyphs, nullptr);
    for (int i = 0; i <= font.last_char; ++i)
      EXPECT_EQ(font.glyphs[i], nullptr);
    glim::detail::release_font(&font);
  }
}

TEST(SvgFontReader, GlyphsArePlacedOrReportedAndSkipped) {
  constexpr int kA = 'A', kBackslash = '\\';
  // Without a font-face there is no glyph table, so a glyph is dropped.
  GlimFont font{};
  const char *early[] = {"unicode=", "A", "d=", "M0 0z", nullptr};
  Glim_Read_SVG_start("glyph", early, &font); // before any font-face: skipped quietly
  EXPECT_EQ(font.glyphs, nullptr);

  const char *face[] = {"units-per-em=", "1000", "unicode-range=", "U+0-U+7F", nullptr};
  Glim_Read_SVG_start("font-face", face, &font);
  std::string path = "M0 0 h500 v700 h-500 z";
  const char *a[] = {"glyph-name=",  "A", "unicode=", "A",          "horiz-adv-x=", "650",
                     "orientation=", "h", "d=",       path.c_str(), nullptr};
  Glim_Read_SVG_start("glyph", a, &font);
  ASSERT_NE(font.glyphs[kA], nullptr);
  // 650 of 1000 units gives an advance of 0.65.
  EXPECT_FLOAT_EQ(font.glyphs[kA]->advance, 0.65f);
  EXPECT_EQ(font.glyphs[kA]->orientation, 'h');
  EXPECT_STREQ(font.glyphs[kA]->path, path.c_str());
  EXPECT_NE(font.glyphs[kA]->path, path.c_str()) << "the path must be the font's own copy";

  // A unicode value must be exactly one byte. Empty, two letters and a two-byte sequence are each
  // reported on stdout, as is a glyph with no unicode at all, and none of them is placed.
  struct Bad {
    std::vector<const char *> attrs;
    const char *message;
  } bad[] = {
      {{"unicode=", "", "d=", "M0 0z", nullptr}, "unicode \"\" is unamerican\n"},
      {{"unicode=", "ab", nullptr}, "unicode \"ab\" is unamerican\n"},
      {{"unicode=", "\xc3\xa9", nullptr}, "unicode \"\xc3\xa9\" is unamerican\n"},
      {{"d=", "M0 0z", nullptr}, "don't know what char to map unicode="},
  };
  for (const Bad &b : bad) {
    testing::internal::CaptureStdout();
    Glim_Read_SVG_start("glyph", b.attrs.data(), &font);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(b.message), std::string::npos) << out;
  }
  // None of them touched the font; an escaped value maps to its backslash.
  int placed = 0;
  for (int i = 0; i <= font.last_char; ++i)
    placed += font.glyphs[i] != nullptr;
  EXPECT_EQ(placed, 1);
  const char *escaped[] = {"unicode=", "\\x41", nullptr};
  Glim_Read_SVG_start("glyph", escaped, &font);
  EXPECT_NE(font.glyphs[kBackslash], nullptr);
  // Elements that carry nothing for the font are ignored.
  for (const char *el : {"svg", "metadata", "defs", "font", "missing-glyph", "path"})
    Glim_Read_SVG_start(el, a, &font);
  // Feeding the glyph's attributes to these elements left units per em as the font-face set it.
  EXPECT_EQ(font.units_per_em, 1000.0f);
  // A second font-face starts an empty glyph table.
  Glim_Read_SVG_start("font-face", face, &font);
  EXPECT_EQ(font.glyphs[kA], nullptr);
  glim::detail::release_font(&font);
}

// Numbers that are no finite float, or that overflow once divided by a tiny
// units per em, would spread through every text measure: they read as 0
// with a warning, and the font stays usable.
TEST(SvgFontReader, NumbersThatAreNotFiniteReadAsZeroWithAWarning) {
  // 1e39 and inf are not finite floats, so units per em keeps its 2000. The nan ascent and the
  // -inf bbox read 0. 1e-40 is kept as units per em, but 1e30 divided by it is far past float
  // range, so it is reported as too large.
  struct Case {
    std::vector<const char *> attrs;
    float upm;
    const char *warning;
  } cases[] = {
      {{"units-per-em=", "1e39", "ascent=", "800", nullptr}, 2000, "units-per-em=\"1e39\""},
      {{"units-per-em=", "inf", nullptr}, 2000, "units-per-em=\"inf\""},
      {{"units-per-em=", "1000", "ascent=", "nan", nullptr}, 1000, "ascent=\"nan\""},
      {{"units-per-em=", "1000", "bbox=", "0 -inf 1 1", nullptr}, 1000, "bbox=\"0 -inf 1 1\""},
      {{"units-per-em=", "1e-40", "ascent=", "1e30", nullptr}, 1e-40f, "ascent=1e+30 is too large"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.warning);
    GlimFont font{};
    testing::internal::CaptureStdout();
    Glim_Read_SVG_start("font-face", c.attrs.data(), &font);
    // An advance of 1e38 stays finite with 1000 or 2000 units per em but overflows when divided by
    // 1e-40; in every case the stored advance must come out finite.
    const char *glyph[] = {"unicode=", "A", "horiz-adv-x=", "1e38", nullptr};
    Glim_Read_SVG_start("glyph", glyph, &font);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.warning), std::string::npos) << out;
    EXPECT_FLOAT_EQ(font.units_per_em, c.upm);
    for (float m : {font.ascent, font.bbox[0], font.bbox[1], font.bbox[2], font.bbox[3]})
      EXPECT_TRUE(std::isfinite(m));
    ASSERT_NE(font.glyphs[int{'A'}], nullptr);
    EXPECT_TRUE(std::isfinite(font.glyphs[int{'A'}]->advance));
    glim::detail::release_font(&font);
  }
}

// len counts floats, three per call, so 100 alternating calls of the two spool forms give 300, and
// every earlier value must survive each regrowth.
TEST(VertexSpool, AppendsThroughManyGrowthStepsWithoutLosingData) {
  float *buf = nullptr;
  int len = 0;
  for (int i = 0; i < 100; ++i) {
    if (i % 2)
      buf = Glim_spool_3f(buf, &len, float(i), float(i) + 0.25f, -float(i));
    else {
      const float v[3] = {float(i), float(i) + 0.25f, -float(i)};
      buf = Glim_spool_3fv(buf, &len, v);
    }
  }
  ASSERT_EQ(len, 300);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(buf[3 * i], float(i));
    EXPECT_EQ(buf[3 * i + 1], float(i) + 0.25f);
    EXPECT_EQ(buf[3 * i + 2], -float(i));
  }
  // Restarting at length 0 reuses the buffer instead of dropping it.
  len = 0;
  const char bytes[5] = {'a', 'b', 'c', 'd', 'e'};
  // Here len counts bytes; the returned block is released with std::free.
  void *raw = glim_memspool(buf, &len, bytes, 5);
  ASSERT_EQ(len, 5);
  EXPECT_EQ(std::memcmp(raw, bytes, 5), 0);
  std::free(raw);
}

TEST(FontDispatcher, UnknownKindIsReportedAndYieldsNull) {
  testing::internal::CaptureStdout();
  // Kind 2 is not a known font kind: the result is null and the exact message goes to stdout.
  EXPECT_EQ(Glim_Build_Internal_Font(2, 0), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Glim Error:  Unknown font kind 2\n");
}
