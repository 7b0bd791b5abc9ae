// The plot's arithmetic without a display: tick steps, label formats, the 5
// and 2 percent rules, segment clipping and the strip chart's window.
#include "glim_internal.h"
#include "subprocess.h"
#include "tree_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace glim::detail;

// Collects the text of each tick flagged as a label.
std::vector<std::string> labels(const std::vector<PlotTick> &ticks) {
  std::vector<std::string> out;
  for (const PlotTick &t : ticks) {
    if (t.label) {
      out.push_back(t.text);
    }
  }
  return out;
}

// Collects the value of each tick flagged as a grid line.
std::vector<float> grid(const std::vector<PlotTick> &ticks) {
  std::vector<float> out;
  for (const PlotTick &t : ticks) {
    if (t.grid) {
      out.push_back(t.value);
    }
  }
  return out;
}

TEST(PlotAxes, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    float range;
    int intervals;
    float step;
  };
  // Examples of range/intervals and the step chosen: 722/4 = 180.5 gives 200, 9/4 = 2.25 gives 2,
  // 10/4 = 2.5 gives 2, 7.5/1 gives 10, 1.4/1 gives 1, and 4/1 gives 5.
  const Case cases[] = {
      {722, 4, 200}, {9, 4, 2},          {1, 4, 0.2f},       {10, 4, 2},
      {100, 4, 20},  {0.01f, 4, 0.002f}, {7.5f, 1, 10},      {1.4f, 1, 1},
      {4, 1, 5},     {3000, 3, 1000},    {1e-9f, 4, 2e-10f},
  };
  for (const Case &c : cases) {
    EXPECT_FLOAT_EQ(plot_axis_step(c.range, c.intervals), c.step) << c.range << "/" << c.intervals;
  }
}

TEST(PlotAxes, LabelFormatFollowsTheStep) {
  // A step of 1 or more prints with %g. Smaller steps get one, two or three decimals as needed,
  // and a step too small for that falls back to %e.
  EXPECT_STREQ(plot_tick_format(200), "%g");
  EXPECT_STREQ(plot_tick_format(1), "%g");
  EXPECT_STREQ(plot_tick_format(0.2f), "%1.1f");
  EXPECT_STREQ(plot_tick_format(0.05f), "%1.2f");
  EXPECT_STREQ(plot_tick_format(0.002f), "%1.3f");
  EXPECT_STREQ(plot_tick_format(5e-7f), "%e");
}

TEST(PlotAxes, SignalAxisHasLabelsToSixHundredAndInnerGridLines) {
  bool small = true;
  // Limits 0 to 722 give a step of 200. small stays false for a range this wide.
  const std::vector<PlotTick> t = plot_x_ticks(0, 722, 4, &small);
  EXPECT_FALSE(small);
  EXPECT_EQ(labels(t), (std::vector<std::string>{"0", "200", "400", "600"}));
  // The tick at 0 gets a label but no grid line. Grid lines are drawn only at the inner ticks.
  EXPECT_EQ(grid(t), (std::vector<float>{200, 400, 600}));
  EXPECT_FLOAT_EQ(t[0].pos, 21.0f);
  // Positions map value to x = 21 + value * 75 / range, so 0 lands at 21.
  EXPECT_FLOAT_EQ(t[1].pos, 200.0f * 75.0f / 722.0f + 21.0f);
}

TEST(PlotAxes, YAxisLabelsEveryTickAndUnitRangeUsesOneDecimal) {
  bool small = true;
  const std::vector<PlotTick> y = plot_y_ticks(0, 9, 4, &small);
  EXPECT_EQ(labels(y), (std::vector<std::string>{"0", "2", "4", "6", "8"}));
  // The y axis labels every tick. Value 0 sits at position 84, the bottom of the frame.
  EXPECT_FLOAT_EQ(y[0].pos, 84.0f); // value 0 at the bottom of the frame
  EXPECT_EQ(grid(y), (std::vector<float>{2, 4, 6, 8}));

  const std::vector<PlotTick> x = plot_x_ticks(0, 1, 4, &small);
  // A range of 1 over 4 intervals gives a step of 0.2, so %1.1f adds one decimal to every label.
  EXPECT_EQ(labels(x), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8"}));
}

TEST(PlotAxes, TicksNearTheEndLoseLabelThenGrid) {
  bool small = true;
  // Range 0 .. 103, step 20: the tick at 100 lies 2.9 % below the end: grid, no label.
  std::vector<PlotTick> t = plot_x_ticks(0, 103, 5, &small);
  ASSERT_EQ(t.back().value, 100.0f);
  EXPECT_FALSE(t.back().label);
  EXPECT_TRUE(t.back().grid);
  // Range 0 .. 101: 1 % below the end: neither.
  t = plot_x_ticks(0, 101, 5, &small);
  EXPECT_FALSE(t.back().label);
  EXPECT_FALSE(t.back().grid);
  // The first tick sits at the start: label, no grid.
  EXPECT_TRUE(t.front().label);
  EXPECT_FALSE(t.front().grid);
}

TEST(PlotAxes, NegativeAndReversedRanges) {
  bool small = true;
  // The limits come in reversed, 4.5 down to -3.5. The span of 8 over 4 intervals gives a step of
  // 2, and ticks run from -2 to 4.
  const std::vector<PlotTick> y = plot_y_ticks(4.5f, -3.5f, 4, &small);
  EXPECT_EQ(labels(y), (std::vector<std::string>{"-2", "0", "2", "4"}));
  // The first tick is the lowest multiple of the step at or above the start: 3.1 gives 4, and -3.5
  // gives -2.
  EXPECT_FLOAT_EQ(plot_first_tick(3.1f, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(plot_first_tick(-3.5f, 2.0f), -2.0f);
}

TEST(PlotAxes, EqualLimitsAreWidenedAndReported) {
  bool small = false;
  // Equal limits set small, and are widened into a real range that yields at most six ticks.
  const std::vector<PlotTick> t = plot_x_ticks(5, 5, 4, &small);
  EXPECT_TRUE(small);
  ASSERT_FALSE(t.empty());
  EXPECT_LE(t.size(), 6u);
}

// Hostile limits: infinite, NaN, a span past the float range, absurd interval
// counts. The walk must end with a bounded number of ticks at finite places.
TEST(PlotAxes, TickCountIsBoundedWhateverTheLimits) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    float lo, hi;
    int intervals;
  };
  const Case cases[] = {
      {-1.5f, inf, 4}, {-inf, 2, 4},         {-inf, inf, 4},  {nan, 1, 4},           {0, nan, 4},
      {-big, big, 4},  {0, 1e7f, 100000000}, {0, 1, 1 << 30}, {1e30f, 1e30f + 1, 4}, {-1, 1, -5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi << " / " << c.intervals);
    bool small = false;
    for (const std::vector<PlotTick> &ticks : {plot_x_ticks(c.lo, c.hi, c.intervals, &small),
                                               plot_y_ticks(c.lo, c.hi, c.intervals, &small)}) {
      EXPECT_LE(ticks.size(), 200u);
      for (const PlotTick &t : ticks) {
        EXPECT_TRUE(std::isfinite(t.value) && std::isfinite(t.pos)) << t.value << " at " << t.pos;
      }
    }
  }
  // A huge interval count still spans the whole axis, with a coarser step.
  bool small = false;
  // One hundred million intervals over 1e7 would be far too many ticks. The step is coarsened, yet
  // the ticks still reach at least 0.9e7.
  const std::vector<PlotTick> t = plot_x_ticks(0, 1e7f, 100000000, &small);
  ASSERT_FALSE(t.empty());
  EXPECT_GE(t.back().value, 0.9e7f);
}

TEST(PlotClip, SegmentsAgainstTheBox) {
  struct Case {
    float x0, y0, x1, y1;
    bool drawn;
    float cx0, cy0, cx1, cy1;
  };
  // The box is 0..10 on both axes. The segment is cut in place, and the result tells whether any
  // part is left to draw. For the diagonal from 2,8 to 6,12, with slope 1, the top edge y = 10 is
  // reached at x = 4.
  const Case cases[] = {
      {1, 1, 9, 9, true, 1, 1, 9, 9},     // inside
      {-5, 1, -1, 9, false, 0, 0, 0, 0},  // both left of xmin
      {1, 12, 9, 14, false, 0, 0, 0, 0},  // both above ymax
      {5, 5, 5, 15, true, 5, 5, 5, 10},   // vertical, ends on the top edge
      {0, 0, 20, 20, true, 0, 0, 10, 10}, // leaves through the corner
      {-10, 5, 20, 5, true, 0, 5, 10, 5}, // horizontal through both x edges
      {2, 8, 6, 12, true, 2, 8, 4, 10},   // diagonal, cut on the top edge
      // A point that is not a finite number draws nothing.
      {1, 1, 9, std::numeric_limits<float>::infinity(), false, 0, 0, 0, 0},
      {1, -std::numeric_limits<float>::infinity(), 9, 9, false, 0, 0, 0, 0},
      {std::numeric_limits<float>::quiet_NaN(), 1, 9, 9, false, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
    float x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    ASSERT_EQ(plot_clip_segment(x0, y0, x1, y1, 0, 10, 0, 10), c.drawn);
    if (c.drawn) {
      EXPECT_FLOAT_EQ(x0, c.cx0);
      EXPECT_FLOAT_EQ(y0, c.cy0);
      EXPECT_FLOAT_EQ(x1, c.cx1);
      EXPECT_FLOAT_EQ(y1, c.cy1);
    }
  }
}

TEST(StripChart, WindowOfFiveAfterOneAndAfterSevenPoints) {
  StripChart chart;
  chart.window = 5;
  std::vector<float> xs;
  float lo = 0, hi = 0;

  // Before any point, with a window of 5, the x range is 0 to 6.5.
  strip_chart_x_range(chart.count, chart.window, &lo, &hi);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 6.5f);
  strip_chart_add(chart, 1, xs);
  EXPECT_EQ(chart.values, (std::vector<float>{1}));

  for (int v = 2; v <= 6; ++v) {
    strip_chart_add(chart, static_cast<float>(v), xs);
  }
  // After six points the range is 2.9 to 7.5.
  strip_chart_x_range(chart.count, chart.window, &lo, &hi);
  EXPECT_FLOAT_EQ(lo, 2.9f);
  EXPECT_FLOAT_EQ(hi, 7.5f);
  strip_chart_add(chart, 7, xs);
  // The seventh point pushes the window past five, so only the last five values stay. xs gives
  // their 1-based indices among all the points added, 3 through 7.
  EXPECT_EQ(chart.values, (std::vector<float>{3, 4, 5, 6, 7}));
  EXPECT_EQ(xs, (std::vector<float>{3, 4, 5, 6, 7}));
  EXPECT_EQ(chart.count, 7);
}

TEST(StripChart, WithoutAWindowItKeepsEverything) {
  StripChart chart;
  std::vector<float> xs;
  for (int v = 0; v < 20; ++v) {
    strip_chart_add(chart, static_cast<float>(v), xs);
  }
  // Without a window (the default), all 20 values stay. Their x positions run 1 to 20, and the x
  // range is 0 to 21.5.
  EXPECT_EQ(chart.values.size(), 20u);
  EXPECT_EQ(xs.front(), 1.0f);
  EXPECT_EQ(xs.back(), 20.0f);
  float lo = 0, hi = 0;
  strip_chart_x_range(chart.count, chart.window, &lo, &hi);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 21.5f);
}

// The plot as objects, without a display: what Set_Axes adds and replaces.
class PlotObjects : public FreshTree {
protected:
  // Each test starts with a plot at 2,4 sized 96x90 inside the outer window, titled "Time step"
  // and "Value".
  void SetUp() override {
    FreshTree::SetUp();
    window_ = outer();
    plot_ = Glim_Plot_Init(window_, "Time step", "Value", 2, 4, 96, 90, yellow_, black_);
    ASSERT_NE(plot_, nullptr);
  }
  // Looks only at the plot's direct visible children, not hidden ones or deeper levels.
  std::vector<std::string> texts_of_kind(int kind) const {
    std::vector<std::string> out;
    for (GlimObject *c = plot_->children; c != nullptr; c = c->next) {
      if (c->kind == kind && c->text != nullptr) {
        out.push_back(c->text);
      }
    }
    return out;
  }
  int count(GlimObject *list, int kind) const {
    int n = 0;
    for (GlimObject *c = list; c != nullptr; c = c->next) {
      n += c->kind == kind ? 1 : 0;
    }
    return n;
  }

  const GlimColor yellow_ = GlimSetColor(1, 1, 0), black_ = GlimSetColor(0, 0, 0);
  const GlimColor white_ = GlimSetColor(1, 1, 1), grey_ = GlimSetColor(0.25f, 0.25f, 0.25f);
  const GlimColor red_ = GlimSetColor(1, 0, 0);
  GlimObject *window_ = nullptr;
  GlimObject *plot_ = nullptr;
};

TEST_F(PlotObjects, FrameAndTitlesCarryThePlotKind) {
  EXPECT_EQ(plot_->kind, GLIM_KIND_PLOT);
  EXPECT_EQ(count(plot_->children, GLIM_KIND_PLOT), 3); // box and two titles
  const std::vector<std::string> titles = texts_of_kind(GLIM_KIND_PLOT);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Time step"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Value"), titles.end());
  testing::internal::CaptureStdout();
  // The plot's newest child is one of its own parts and is not a container, so a plot cannot be
  // made inside it.
  EXPECT_EQ(Glim_Plot_Init(plot_->children, "x", "y", 0, 0, 10, 10, yellow_, black_), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error: Add Plot-Gadget parent not container panel.\n");
}

TEST_F(PlotObjects, AxesAddLabelsGridAndTheHiddenRanges) {
  // X from 0 to 722 gives labels 0 to 600. Y from 0 to 9 gives labels 0 to 8. Each axis has its
  // own "0".
  Glim_Plot_Set_Axes(plot_, 4, 4, 0, 722, 0, 9, white_, grey_);
  std::vector<std::string> labels = texts_of_kind(GLIM_KIND_TEXT);
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "0", "2", "200", "4", "400", "6", "600", "8"}));
  EXPECT_EQ(count(plot_->children, GLIM_KIND_LINE), 3 + 4); // x grid 200..600, y grid 2..8
  // The limits are kept in one hidden line child, with x1..x2 as the x range and y1..y2 as the y
  // range.
  ASSERT_EQ(count(plot_->hidden_children, GLIM_KIND_LINE), 1);
  const GlimObject *r = plot_->hidden_children;
  EXPECT_EQ(r->x1, 0.0f);
  EXPECT_EQ(r->y1, 0.0f);
  EXPECT_EQ(r->x2, 722.0f);
  EXPECT_EQ(r->y2, 9.0f);
}

TEST_F(PlotObjects, ReAxingReplacesInsteadOfPilingUp) {
  // Counting after a first strip-chart setup gives the number of children that each later setup
  // and axes call must leave unchanged.
  Glim_StripChart_Init(plot_, 722, -1, 2, white_, grey_, red_);
  int children = 0;
  for (GlimObject *c = plot_->children; c != nullptr; c = c->next) {
    ++children;
  }
  for (int i = 0; i < 200; ++i) {
    Glim_StripChart_Init(plot_, 722, -1, 2, white_, grey_, red_);
    Glim_Plot_Set_Axes(plot_, 4, 4, 0, 722, -1, 2, white_, grey_);
  }
  int after = 0;
  for (GlimObject *c = plot_->children; c != nullptr; c = c->next) {
    ++after;
  }
  EXPECT_EQ(after, children);
  EXPECT_EQ(count(plot_->hidden_children, GLIM_KIND_LINE), 1);
  // Under AddressSanitizer this also shows the replaced labels, range lines
  // and strip-chart records are freed, and the last record with the plot.
  Glim_RemoveObject(plot_);
}

// Counts the strip-chart records that plot removal releases.
int charts_released = 0;
void count_chart_release(GlimObject *obj) {
  // Counts only objects whose callback_param is set, and then hands the object on to plot_release
  // so it is still released in full. The frame and titles also carry the plot kind and pass
  // through here, so the expected counts depend on only the charted plots having a callback_param.
  charts_released += obj->callback_param != nullptr ? 1 : 0;
  plot_release(obj);
}

TEST_F(PlotObjects, StripChartGoesWithItsPlotWhereverThePlotHangs) {
  Glim_StripChart_Init(plot_, 10, 0, 1, white_, grey_, red_);
  // holder contains inner, which contains a second plot with its own strip chart. That plot is
  // then moved to inner's hidden list, two levels below holder.
  GlimObject *holder = GlimMakePanel(window_, GLIM_PANEL_FLAT, grey_, 0, 0, 50, 50);
  GlimObject *inner = GlimMakePanel(holder, GLIM_PANEL_FLAT, grey_, 0, 0, 50, 50);
  GlimObject *hidden = Glim_Plot_Init(inner, "x", "y", 0, 0, 100, 100, yellow_, black_);
  Glim_StripChart_Init(hidden, 5, 0, 1, white_, grey_, red_);
  Glim_StripChart_AddPoint(hidden, 0.5f);
  Glim_object_detach(hidden);
  Glim_object_attach_hidden(inner, hidden);

  charts_released = 0;
  // The swap returns plot_release, which shows that it was the plot kind's release before the
  // test.
  ASSERT_EQ(replace_release_for_kind(GLIM_KIND_PLOT, count_chart_release), &plot_release);
  Glim_RemoveObject(holder);
  EXPECT_EQ(charts_released, 1) << "the hidden plot two levels down";
  Glim_RemoveObject(window_);
  EXPECT_EQ(charts_released, 2) << "the visible plot";
  EXPECT_EQ(replace_release_for_kind(GLIM_KIND_PLOT, plot_release), &count_chart_release);
}

TEST_F(PlotObjects, LimitsThatAreNotFiniteAreRefusedAndTheAxesKept) {
  Glim_StripChart_Init(plot_, 722, 0, 9, white_, grey_, red_);
  // The chart record's address is taken before the refused calls, to show afterwards that none of
  // them replaced it.
  const void *chart = plot_->callback_param;
  int children = 0;
  for (GlimObject *c = plot_->children; c != nullptr; c = c->next) {
    ++children;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  testing::internal::CaptureStdout();
  // Each of these four calls has an infinite, NaN or overflowing limit and must print its own
  // error. None may touch the children, the chart or the range line.
  Glim_Plot_Set_Axes(plot_, 4, 4, 0, 722, -1.5f, inf, white_, grey_);
  Glim_Plot_Set_Axes(plot_, 4, 4, 0, 722, nan, 1, white_, grey_);
  Glim_Plot_Set_Axes(plot_, 4, 4, -inf, 722, 0, 1, white_, grey_);
  Glim_Plot_Set_Axes(plot_, 4, 4, 0, 722, -big, big, white_, grey_); // the span overflows
  Glim_StripChart_Init(plot_, 722, -inf, 1, white_, grey_, red_);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(testsupport::count_of(out, "Glim Error: Glim_Plot_Set_Axes limits x "), 4) << out;
  EXPECT_NE(out.find("y -1.5 .. inf are not finite or too far apart; axes kept.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Glim Error: Glim_StripChart_Init y limits -inf .. 1 are not finite or too "
                     "far apart; chart kept.\n"),
            std::string::npos)
      << out;

  int after = 0;
  for (GlimObject *c = plot_->children; c != nullptr; c = c->next) {
    ++after;
  }
  EXPECT_EQ(after, children);
  EXPECT_EQ(plot_->callback_param, chart);
  const GlimObject *r = plot_->hidden_children;
  ASSERT_NE(r, nullptr);
  // The range line still holds the y limits 0 to 9 from the strip-chart setup.
  EXPECT_EQ(r->y1, 0.0f);
  EXPECT_EQ(r->y2, 9.0f);
}

TEST_F(PlotObjects, DataIsRefusedWithoutAxesAndClippedWithThem) {
  const float x[] = {0, 1, 2, 3};
  const float y[] = {0, 5, 20, 5};
  testing::internal::CaptureStdout();
  // Three refusals, each with its own message: the plot has no axes yet, the window is not a plot,
  // and no strip chart has been set up.
  Glim_Plot_Data(plot_, 4, x, y, red_);
  Glim_Plot_Data(window_, 4, x, y, red_);
  Glim_StripChart_AddPoint(plot_, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Glim_Plot_Data called on plot with unset axes ranges.\n"
            "Error: Glim_Plot_Data called on non-XYgraph object.\n"
            "Error: Glim_StripChart_AddPoint called on plot with uninitialed stripchart ranges.\n");

  Glim_Plot_Set_Axes(plot_, 4, 4, 0, 3, 0, 10, white_, grey_);
  const int grid = count(plot_->children, GLIM_KIND_LINE);
  // One point forms no segment, so no line is added.
  Glim_Plot_Data(plot_, 1, x, y, red_); // a single point draws nothing
  EXPECT_EQ(count(plot_->children, GLIM_KIND_LINE), grid);
  Glim_Plot_Data(plot_, 4, x, y, red_);
  // Four points make three segments. The point at y = 20 lies above the y range of 0 to 10, so
  // both segments touching it are clipped at the top edge.
  ASSERT_EQ(count(plot_->children, GLIM_KIND_LINE), grid + 3);
  // Children are added at the front: the newest line is the last segment,
  // from (3, 5) back to the top edge, where the segment before it left.
  const GlimObject *last = plot_->children;
  EXPECT_FLOAT_EQ(last->y1, kPlotTop); // clipped onto ymax
  EXPECT_FLOAT_EQ(last->x2, kPlotLeft + kPlotWidth);
  // y = 5 is half of the 0 to 10 range, so it falls halfway down the frame from kPlotTop.
  EXPECT_FLOAT_EQ(last->y2, kPlotTop + kPlotHeight / 2);
}

} // namespace
