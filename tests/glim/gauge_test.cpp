// The display gadgets' geometry and setters without a display: LED lamps lit
// by level and by range, bars at their levels and bars added by index, the
// gauge's needle against its scale marks, indicator lights, and the error
// line of every setter given the wrong object.
#include "tree_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Pure primaries, so is() can test colours with exact equality and no tolerance.
const GlimColor kRed = {1, 0, 0};
const GlimColor kGreen = {0, 1, 0};
const GlimColor kBlue = {0, 0, 1};

// A match needs each of the three stored components to equal the colour's component exactly.
bool is(const GlimObject *o, GlimColor c) {
  return o->color[0] == c.red && o->color[1] == c.green && o->color[2] == c.blue;
}

// Children in the order the list holds them (newest first).
std::vector<GlimObject *> children(GlimObject *parent) {
  // Walks the sibling chain through next until null, so a parent with no children gives an empty
  // vector.
  std::vector<GlimObject *> out;
  for (GlimObject *c = parent->children; c != nullptr; c = c->next) {
    out.push_back(c);
  }
  return out;
}

// window is set from outer() only after FreshTree::SetUp has built the tree, and every test adds
// its gadgets to that one container.
class Gadgets : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    window = outer();
  }
  GlimObject *window = nullptr;
};

TEST_F(Gadgets, LedMeterLightsTheRoundedShareFromTheBottom) {
  GlimObject *meter = Glim_MakeLEDmeter(window, 10, 'v', 10, 10, 10, 50, kBlue);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->kind, GLIM_KIND_LED_METER);
  EXPECT_EQ(meter->rows, 10);
  const std::vector<GlimObject *> lamps = children(meter);
  ASSERT_EQ(lamps.size(), 10u);
  // Lamp 0 (made first) is at the top; the list meets them bottom-up.
  EXPECT_FLOAT_EQ(lamps.back()->y1, 5.0f);
  for (size_t i = 1; i < lamps.size(); ++i) {
    EXPECT_LT(lamps[i]->ytop, lamps[i - 1]->ytop);
  }
  struct Case {
    float level;
    int lit;
  };
  // Levels are percent of ten lamps, rounded: 45 gives 4.5 and lights 5, 44 gives 4.4 and lights
  // 4. Levels below 0 light none, levels above 100 light all ten, and NaN lights none.
  const Case cases[] = {{45, 5},
                        {44, 4},
                        {0, 0},
                        {100, 10},
                        {-20, 0},
                        {250, 10},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case &c : cases) {
    Glim_SetLEDmeter(meter, c.level, kRed, kGreen);
    // lamps[0] is the newest child, the bottom lamp, so i counts from the bottom. The lit lamps
    // take the fourth argument's colour and the rest take the third's.
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(is(lamps[i], i < c.lit ? kGreen : kRed))
          << "level " << c.level << " lamp " << i << " from the bottom";
    }
  }
}

TEST_F(Gadgets, LedRangeColoursTheLampsBetweenBothLevels) {
  GlimObject *meter = Glim_MakeLEDmeter(window, 10, 'h', 10, 10, 50, 10, kBlue);
  const std::vector<GlimObject *> lamps = children(meter);
  // Horizontal: lamp 0 at the right, so the list runs left to right.
  for (size_t i = 1; i < lamps.size(); ++i) {
    EXPECT_GT(lamps[i]->xleft, lamps[i - 1]->xleft);
  }
  struct Case {
    float a, b;
    int first, last; // child-order indices coloured
  };
  // The two levels may come in either order: 70 and 30 colour indices 3 to 7. Thirty percent of
  // ten lamps picks index 3, 14 picks index 1, and -5 is held at index 0.
  const Case cases[] = {{0, 100, 0, 9}, {30, 30, 3, 3}, {70, 30, 3, 7}, {-5, 14, 0, 1}};
  for (const Case &c : cases) {
    // Setting every lamp blue before each range keeps the previous case's red from leaking into
    // this one.
    Glim_SetLEDmeter(meter, 0, kBlue, kBlue);
    Glim_SetLEDmeter_Range(meter, c.a, c.b, kRed);
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(is(lamps[i], i >= c.first && i <= c.last ? kRed : kBlue))
          << c.a << ".." << c.b << " lamp " << i;
    }
  }
}

TEST_F(Gadgets, BarGrowsFromTheBottomEdge) {
  GlimObject *meter = Glim_MakeBarMeter(window, 'v', 10, 20, 10, 50, kGreen);
  GlimObject *bar = meter->children;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(meter->kind, GLIM_KIND_BAR_METER);
  // The bar's y1 and y2 are percent of the frame, so its screen top is the frame top plus frame_h
  // times y1 over 100.
  const float frame_h = meter->ybottom - meter->ytop;
  struct Case {
    float level, top;
  };
  // The top is 94.5 minus 0.9 per level point, with the level held to 0..100: level 50 gives 94.5
  // - 45 = 49.5, and -3 and 180 give the same tops as 0 and 100.
  for (const Case &c :
       {Case{0, 94.5f}, Case{100, 4.5f}, Case{50, 49.5f}, Case{-3, 94.5f}, Case{180, 4.5f}}) {
    Glim_SetBarMeter(meter, c.level);
    EXPECT_FLOAT_EQ(bar->y1, c.top) << c.level;
    EXPECT_FLOAT_EQ(bar->y2, 95.0f) << c.level;
    EXPECT_NEAR(bar->ytop, meter->ytop + frame_h * c.top / 100, 1e-4) << c.level;
  }
  // A horizontal bar grows from the left: at level 100, x2 is 5.5 + 0.9 × 100 = 95.5 while x1
  // stays at 5.
  GlimObject *h = Glim_MakeBarMeter(window, 'h', 30, 20, 50, 10, kGreen);
  GlimObject *hbar = h->children;
  Glim_SetBarMeter(h, 100);
  EXPECT_FLOAT_EQ(hbar->x1, 5.0f);
  EXPECT_FLOAT_EQ(hbar->x2, 95.5f);
  EXPECT_NEAR(hbar->xright, h->xleft + (h->xright - h->xleft) * 0.955f, 1e-4);
}

TEST_F(Gadgets, BarRangeByIndexAddsOneBarPastTheLast) {
  GlimObject *meter = Glim_MakeBarMeter(window, 'v', 10, 20, 10, 50, kGreen);
  GlimObject *first = meter->children;
  // Only index 0 exists, so index 5 adds one new bar. Its top is 94.5 - 0.9 × 60 = 40.5 and its
  // bottom is 94.5 - 0.9 × 20 = 76.5.
  Glim_SetBarmeter_Range(meter, 5, 20, 60, kRed);
  std::vector<GlimObject *> bars = children(meter);
  ASSERT_EQ(bars.size(), 2u);
  // The new bar is the newest child, so it heads the list.
  GlimObject *second = bars[0];
  EXPECT_NE(second, first);
  EXPECT_TRUE(is(second, kRed));
  EXPECT_FLOAT_EQ(second->y1, 94.5f - 0.9f * 60);
  EXPECT_FLOAT_EQ(second->y2, 94.5f - 0.9f * 20);
  EXPECT_FLOAT_EQ(second->x1, first->x1);
  EXPECT_TRUE(is(first, kGreen));

  // Index 0 is the first bar made; levels come in either order.
  Glim_SetBarmeter_Range(meter, 0, 40, 10, kBlue);
  EXPECT_TRUE(is(first, kBlue));
  EXPECT_FLOAT_EQ(first->y1, 94.5f - 0.9f * 40);
  EXPECT_FLOAT_EQ(first->y2, 94.5f - 0.9f * 10);
  // A negative index changes nothing.
  Glim_SetBarmeter_Range(meter, -1, 0, 100, kGreen);
  EXPECT_EQ(children(meter).size(), 2u);
  EXPECT_TRUE(is(first, kBlue));

  // Horizontal bars added by index keep the orientation.
  GlimObject *h = Glim_MakeBarMeter(window, 'h', 30, 20, 50, 10, kGreen);
  // The added bar records its index in text_offset. Its x1 is 5.5 + 0.9 × 10 = 14.5 and its x2 is
  // 5.5 + 0.9 × 30 = 32.
  Glim_SetBarmeter_Range(h, 1, 10, 30, kRed);
  GlimObject *added = h->children;
  EXPECT_EQ(added->text_offset, 1);
  EXPECT_FLOAT_EQ(added->x1, 5.5f + 9);
  EXPECT_FLOAT_EQ(added->x2, 5.5f + 27);
}

// Screen angle (degrees, clockwise from the right) of a point seen from c.
double angle_from(double cx, double cy, double x, double y) {
  // Screen y grows downward, so atan2's angle turns clockwise. Negative results are shifted by 360
  // into 0..360.
  double a = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
  return a < 0 ? a + 360 : a;
}

TEST_F(Gadgets, NeedlePointsAtTheMarkOfItsValue) {
  GlimObject *gauge = Glim_MakeGauge2(window, "Pressure", 20, 10, 40, 60);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->kind, GLIM_KIND_GAUGE);
  // The dial's box takes 0.85 of the requested height of 60, that is 51.
  EXPECT_NEAR(gauge->ybottom - gauge->ytop, 0.85f * 60, 1e-4);
  const double cx = (gauge->xleft + gauge->xright) / 2;
  const double cy = (gauge->ytop + gauge->ybottom) / 2;
  // The triangles are counted again after each set, which shows a set reuses the needle instead of
  // adding another.
  const auto needles = [&] {
    std::vector<GlimObject *> out;
    for (GlimObject *c : children(gauge)) {
      if (c->draw_kind == GLIM_DRAW_TRIANGLE) {
        out.push_back(c);
      }
    }
    return out;
  };
  ASSERT_EQ(needles().size(), 1u);
  // The label of each number, and the tick beside it (the tick made just
  // before the label).
  const auto mark_angle = [&](const char *number) {
    const std::vector<GlimObject *> all = children(gauge);
    for (size_t i = 0; i + 1 < all.size(); ++i) {
      if (all[i]->kind == GLIM_KIND_TEXT && std::string(all[i]->text) == number) {
        // In newest-first order, the object after the label is the one made just before it.
        const GlimObject *tick = all[i + 1];
        return angle_from(cx, cy, tick->xright, tick->ybottom);
      }
    }
    // The failure is non-fatal, and -1 makes the angle check fail as well.
    ADD_FAILURE() << "no mark " << number;
    return -1.0;
  };
  struct Case {
    float value;
    const char *mark;
  };
  // Out-of-range values are held to the end marks: -10 points at 0 and 140 points at 100.
  for (const Case &c :
       {Case{0, "0"}, Case{100, "100"}, Case{50, "50"}, Case{-10, "0"}, Case{140, "100"}}) {
    Glim_SetGauge2(gauge, c.value, kBlue);
    const std::vector<GlimObject *> n = needles();
    ASSERT_EQ(n.size(), 1u) << "a second set moves the same needle";
    EXPECT_TRUE(is(n[0], kBlue));
    // The needle's tip is taken as its first vertex, and the check allows one degree of tolerance.
    EXPECT_NEAR(angle_from(cx, cy, n[0]->x1, n[0]->y1), mark_angle(c.mark), 1.0) << c.value;
  }
  // The title strip below the dial holds the fitted title.
  bool titled = false;
  for (GlimObject *c : children(gauge)) {
    if (c->draw_kind == GLIM_DRAW_PANEL && c->children != nullptr &&
        c->children->kind == GLIM_KIND_TEXT) {
      // Each matching panel overwrites titled, so the last text-bearing panel decides. The title
      // strip must also have y1 of 100.
      titled = std::string(c->children->text) == "Pressure" && c->y1 == 100.0f;
    }
  }
  EXPECT_TRUE(titled);
}

TEST_F(Gadgets, IndicatorLightIsALampInABlackRim) {
  GlimObject *light = Glim_AddIndicatorLight(window, 50, 50, 10, kGreen);
  ASSERT_NE(light, nullptr);
  GlimObject *lamp = light->children;
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->subtype, 1);
  // A new light's outer object is the black rim, and the colour given when it is made goes to the
  // inner lamp.
  EXPECT_TRUE(is(light, GlimColor{0, 0, 0}));
  // Concentric, 80 percent of the radius.
  EXPECT_FLOAT_EQ(lamp->xleft, light->xleft);
  EXPECT_FLOAT_EQ(lamp->ytop, light->ytop);
  EXPECT_NEAR(lamp->xright - lamp->xleft, 0.8f * (light->xright - light->xleft), 1e-4);
  // The light setter recolours the inner lamp and the border setter recolours the outer rim.
  Glim_SetIndicatorLight(light, kRed);
  Glim_SetIndicatorLightBorder(light, kBlue);
  EXPECT_TRUE(is(lamp, kRed));
  EXPECT_TRUE(is(light, kBlue));
}

TEST_F(Gadgets, WrongObjectsGetTheirErrorLineAndStayAsTheyWere) {
  GlimObject *panel = GlimMakePanel(window, GLIM_PANEL_FLAT, kBlue, 0, 0, 10, 10);
  GlimObject *line = Glim_Add_Line(window, kBlue, 1, 0, 0, 10, 10);
  struct Case {
    std::function<void()> call;
    std::string line;
  };
  // Each case must print exactly its one line, newline included, with nothing more.
  const Case cases[] = {
      {[&] { Glim_SetLEDmeter(panel, 50, kRed, kGreen); },
       "Error: Glim_SetLEDmeter called on non-guage object.\n"},
      {[&] { Glim_SetLEDmeter_Range(panel, 0, 50, kRed); },
       "Error: Glim_SetLEDmeter_Range called on non-guage object.\n"},
      {[&] { Glim_SetBarMeter(panel, 50); },
       "Error: Glim_SetBarMeter called on non-guage object.\n"},
      {[&] { Glim_SetBarmeter_Range(panel, 0, 0, 50, kRed); },
       "Error: Glim_SetBarMeter_range called on non-guage object.\n"},
      {[&] { Glim_SetGauge2(panel, 50, kRed); },
       "Error: Glim_SetGauge2 called on non-guage object.\n"},
      {[&] { Glim_SetGauge2(nullptr, 50, kRed); },
       "Error: Glim_SetGauge2 called on non-guage object.\n"},
      {[&] { EXPECT_EQ(Glim_MakeGauge2(line, "x", 0, 0, 10, 10), nullptr); },
       "Glim Error: Add Gadget parent not container panel.\n"},
      {[&] { EXPECT_EQ(Glim_AddIndicatorLight(line, 5, 5, 2, kRed), nullptr); },
       "Glim Error: Add AddIndicatorLight parent not container panel.\n"},
      {[&] { EXPECT_EQ(Glim_MakeLEDmeter(window, 0, 'v', 0, 0, 10, 10, kRed), nullptr); },
       "Glim Error: An LED meter needs at least one lamp, not 0.\n"},
  };
  for (const Case &c : cases) {
    // Capture starts anew for each case, so each call's output is checked alone.
    testing::internal::CaptureStdout();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  }
  // After every rejected call, the panel keeps its colour and no object has gained children.
  EXPECT_TRUE(is(panel, kBlue));
  EXPECT_EQ(panel->children, nullptr);
  EXPECT_EQ(line->children, nullptr);
}

} // namespace
