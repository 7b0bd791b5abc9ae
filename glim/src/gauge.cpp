// gauge.cpp - the display gadgets: LED meters, bar meters, the round dial
// gauge with its needle, and indicator lights. Each is built from ordinary
// panels, lines, disks, labels and one triangle, which the renderer's
// drawers (drawers.cpp) show; the setters only recolour or move those parts.
#include "glim_internal.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

using glim::detail::bar_horizontal;
using glim::detail::led_lamp_count;
using glim::detail::set_bar_horizontal;

constexpr float kFrameGrey = 0.65f;
constexpr float kMeterBorder = 0.75f;
constexpr float kGaugeBorder = 0.5f;

// LED lamps share 90 percent of the frame's length, 60 percent of it lit.
constexpr float kLampSpan = 90.0f;
constexpr float kLampLength = 60.0f;
constexpr float kLampBreadth = 70.0f;
constexpr float kLampInset = 14.0f;

// Bars: the start box of a vertical and of a horizontal bar, and how far a
// level of 100 moves an edge (percent of the frame).
constexpr float kBarBase = 94.5f;      // vertical: the bottom edge of a fresh bar's top
constexpr float kBarStartSize = 0.5f;  // a bar at level 0 is this thick
constexpr float kBarTravel = 0.9f;     // percent of the frame per percent of level
constexpr float kBarLeft = 5.0f;       // horizontal: a fresh bar's left edge
constexpr float kBarRangeLeft = 5.5f;  // horizontal: where ranges start
constexpr float kVerticalBarX = 14.0f; // vertical bars: left edge and width
constexpr float kVerticalBarW = 68.0f;
constexpr float kHorizontalBarY = 14.0f; // horizontal bars: top edge and height
constexpr float kHorizontalBarH = 65.0f;

// The gauge's dial, in percent of its frame.
constexpr float kGaugeHeightShare = 0.85f;
constexpr float kTitleStripHeight = 14.0f;
constexpr float kDialRadius = 43.0f;
constexpr float kFaceDrop = 0.75f;
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;
constexpr float kTickInner = 35.69f;
constexpr float kTickOuter = 39.99f;
constexpr float kNumberRadius = 29.025f;
constexpr float kBandInner = 10.75f;
constexpr float kBandOuter = 21.5f;
constexpr float kBandStart = -0.942477f;
constexpr float kBandStep = 0.0628318f;
constexpr float kBandSweep = 5.026544f;
constexpr int kBandLines = 82;
constexpr float kHubLift = 0.25f;
constexpr float kNeedleLift = 0.6f; // in Glim_DZ above the gauge
constexpr float kNeedleLength = 0.37f;
constexpr float kNeedleBase = 0.04f;
constexpr float kNeedleSpread = 0.9f;

constexpr GlimColor kBlack = {0.0f, 0.0f, 0.0f};
constexpr GlimColor kNeedleRed = {0.8f, 0.0f, 0.2f};

// Levels outside 0..100, and a NaN, count as the nearer end (NaN as 0).
float clamp_level(float v) {
  if (!(v > 0.0f)) {
    return 0.0f;
  }
  return v > 100.0f ? 100.0f : v;
}

bool is_kind(const GlimObject *obj, int kind) { return obj != nullptr && obj->kind == kind; }

bool drawn_as_panel(const GlimObject *obj) {
  return obj != nullptr && obj->draw_kind == GLIM_DRAW_PANEL;
}

GlimColor grey(float level) { return GlimSetColor(level, level, level); }

// Lamps a level lights: the level's share of n, rounded half up.
int lamps_for(float level, int n) {
  return static_cast<int>(clamp_level(level) * static_cast<float>(n) * 0.01f + 0.5f);
}

// The panel children of a meter in child order (newest first), i.e. lamps
// bottom-up or left to right, bars newest first.
template <class Fn> void for_each_panel_child(GlimObject *meter, Fn fn) {
  int i = 0;
  for (GlimObject *c = meter->children; c != nullptr; c = c->next) {
    if (drawn_as_panel(c)) {
      fn(c, i++);
    }
  }
}

void set_box(GlimObject *obj, float x1, float y1, float x2, float y2) {
  obj->x1 = x1;
  obj->y1 = y1;
  obj->x2 = x2;
  obj->y2 = y2;
  Glim_object_correct_position(obj, 1);
}

GlimObject *make_bar(GlimObject *meter, bool horizontal, GlimColor color) {
  GlimObject *bar = horizontal ? GlimMakePanel(meter, GLIM_PANEL_FLAT, color, kBarLeft,
                                               kHorizontalBarY, kBarStartSize, kHorizontalBarH)
                               : GlimMakePanel(meter, GLIM_PANEL_FLAT, color, kVerticalBarX,
                                               kBarBase, kVerticalBarW, kBarStartSize);
  set_bar_horizontal(bar, horizontal);
  return bar;
}

// A point of the dial at radius r and angle a (radians, counter-clockwise
// on the screen), in percent of the gauge.
struct Pt {
  float x, y;
};
Pt on_dial(float cx, float cy, float r, float a) {
  return {cx + r * std::cos(a), cy - r * std::sin(a)};
}

void line(GlimObject *gauge, GlimColor c, float width, Pt a, Pt b) {
  Glim_Add_Line(gauge, c, width, a.x, a.y, b.x, b.y);
}

void add_bevel(GlimObject *gauge) {
  for (float d : {0.7f, 1.4f}) {
    // The shadow half, then the light half, 17 segments of 10 degrees each.
    for (int half = 0; half < 2; ++half) {
      const float cx = half == 0 ? 50.0f + d : 50.0f - d;
      const float cy = cx;
      const float from = half == 0 ? 45.0f : 225.0f;
      const GlimColor c = grey(half == 0 ? 0.25f : 0.8f);
      Pt prev = on_dial(cx, cy, kDialRadius, from * kDeg);
      for (int k = 1; k <= 17; ++k) {
        const Pt next = on_dial(cx, cy, kDialRadius, (from + 10.0f * static_cast<float>(k)) * kDeg);
        line(gauge, c, 4.0f, prev, next);
        prev = next;
      }
    }
  }
}

void add_rim(GlimObject *gauge) {
  Pt prev{50.0f + kDialRadius, 50.0f};
  for (int k = 1; k <= 36; ++k) {
    const float a = 10.0f * static_cast<float>(k) * kDeg;
    const Pt next{50.0f + kDialRadius * std::cos(a), 50.0f + kDialRadius * std::sin(a)};
    line(gauge, grey(0.25f), 4.0f, prev, next);
    prev = next;
  }
}

void add_scale(GlimObject *gauge) {
  const float label_scale = (gauge->xright - gauge->xleft) / 25.0f;
  for (int i = 0; i <= 10; ++i) {
    const int number = 100 - 10 * i;
    const float a = (-60.0f + 30.0f * static_cast<float>(i)) * kDeg;
    line(gauge, kBlack, 2.0f, on_dial(50, 50, kTickInner, a), on_dial(50, 50, kTickOuter, a));
    char text[8];
    std::snprintf(text, sizeof text, "%d", number);
    GlimObject *label =
        GlimMakeTextLabel(gauge, text, kBlack, label_scale, 1.0f,
                          44.5f + kNumberRadius * std::cos(a), 46.0f - kNumberRadius * std::sin(a));
    label->z += 1.0f;
  }
}

// Red at the 100 end, green at the 0 end, yellow between.
void add_colour_band(GlimObject *gauge) {
  for (int k = 0; k < kBandLines; ++k) {
    const float a = kBandStart + kBandStep * static_cast<float>(k);
    const float t = a - kBandStart;
    const GlimColor c = GlimSetColor(std::fmin(1.0f, 1.8f * (kBandSweep - t) / kBandSweep),
                                     std::fmin(1.0f, 1.8f * t / kBandSweep), 0.0f);
    line(gauge, c, 5.0f, on_dial(50, 50, kBandInner, a), on_dial(50, 50, kBandOuter, a));
  }
}

// An octagon with corners on the square lo..hi and straight sides from
// s0 to s1, each side shaded by the way it faces.
void add_octagon(GlimObject *gauge, float lo, float hi, float s0, float s1) {
  struct Side {
    Pt a, b;
    float shade;
  };
  const Side sides[] = {
      {{s0, hi}, {s1, hi}, 0.2f},  // bottom
      {{s0, lo}, {s1, lo}, 0.6f},  // top
      {{lo, s0}, {s0, lo}, 1.0f},  // upper left
      {{s1, lo}, {hi, s0}, 0.45f}, // upper right
      {{hi, s0}, {hi, s1}, 0.45f}, // right
      {{lo, s1}, {s0, hi}, 0.3f},  // lower left
      {{hi, s1}, {s1, hi}, 0.0f},  // lower right
      {{lo, s0}, {lo, s1}, 0.38f}, // left
  };
  for (const Side &s : sides) {
    GlimObject *l = Glim_Add_Line(gauge, grey(s.shade), 4.0f, s.a.x, s.a.y, s.b.x, s.b.y);
    l->z += kHubLift;
  }
}

void redraw() { Glim_ReDraw_Display(); }

} // namespace

// ---- LED meters ------------------------------------------------------------

GlimObject *Glim_MakeLEDmeter(GlimObject *parent, int lamps, char orientation, float left,
                              float top, float width, float height, GlimColor color) {
  if (lamps < 1) {
    std::printf("Glim Error: An LED meter needs at least one lamp, not %d.\n", lamps);
    return nullptr;
  }
  GlimObject *meter =
      GlimMakePanel(parent, GLIM_PANEL_SUNKEN, grey(kFrameGrey), left, top, width, height);
  meter->kind = GLIM_KIND_LED_METER;
  led_lamp_count(meter) = lamps;
  meter->thickness = kMeterBorder;
  const float n = static_cast<float>(lamps);
  const float step = kLampSpan / n;
  for (int k = 0; k < lamps; ++k) {
    const float kf = static_cast<float>(k);
    if (orientation == 'v') {
      GlimMakePanel(meter, GLIM_PANEL_FLAT, color, kLampInset, 5.0f + kf * step, kLampBreadth,
                    kLampLength / n);
    } else {
      GlimMakePanel(meter, GLIM_PANEL_FLAT, color,
                    100.0f - (10.0f - 30.0f / n) / 2.0f - step - kf * step, kLampInset,
                    kLampLength / n, kLampBreadth);
    }
  }
  redraw();
  return meter;
}

void Glim_SetLEDmeter(GlimObject *meter, float level, GlimColor unlit, GlimColor lit) {
  if (!is_kind(meter, GLIM_KIND_LED_METER)) {
    std::printf("Error: Glim_SetLEDmeter called on non-guage object.\n");
    return;
  }
  const int on = lamps_for(level, led_lamp_count(meter));
  for_each_panel_child(meter, [&](GlimObject *lamp, int i) {
    GlimTranslateColor(lamp->color, i < on ? lit : unlit);
  });
  redraw();
}

void Glim_SetLEDmeter_Range(GlimObject *meter, float level1, float level2, GlimColor color) {
  if (!is_kind(meter, GLIM_KIND_LED_METER)) {
    std::printf("Error: Glim_SetLEDmeter_Range called on non-guage object.\n");
    return;
  }
  if (level1 > level2) {
    std::swap(level1, level2);
  }
  const int a = lamps_for(level1, led_lamp_count(meter));
  const int b = lamps_for(level2, led_lamp_count(meter));
  for_each_panel_child(meter, [&](GlimObject *lamp, int i) {
    if (i >= a && i <= b) {
      GlimTranslateColor(lamp->color, color);
    }
  });
  redraw();
}

// ---- bar meters ----------------------------------------------------------------

GlimObject *Glim_MakeBarMeter(GlimObject *parent, char orientation, float left, float top,
                              float width, float height, GlimColor color) {
  GlimObject *meter =
      GlimMakePanel(parent, GLIM_PANEL_SUNKEN, grey(kFrameGrey), left, top, width, height);
  meter->kind = GLIM_KIND_BAR_METER;
  meter->thickness = kMeterBorder;
  make_bar(meter, orientation != 'v', color);
  redraw();
  return meter;
}

void Glim_SetBarMeter(GlimObject *meter, float level) {
  if (!is_kind(meter, GLIM_KIND_BAR_METER)) {
    std::printf("Error: Glim_SetBarMeter called on non-guage object.\n");
    return;
  }
  const float v = clamp_level(level);
  GlimObject *bar = meter->children;
  if (drawn_as_panel(bar)) {
    if (bar_horizontal(bar)) {
      set_box(bar, bar->x1, bar->y1, bar->x1 + kBarTravel * v + kBarStartSize, bar->y2);
    } else {
      set_box(bar, bar->x1, kBarBase - kBarTravel * v, bar->x2, bar->y2);
    }
  }
  redraw();
}

void Glim_SetBarmeter_Range(GlimObject *meter, int index, float lo, float hi, GlimColor color) {
  if (!is_kind(meter, GLIM_KIND_BAR_METER)) {
    std::printf("Error: Glim_SetBarMeter_range called on non-guage object.\n");
    return;
  }
  if (index < 0) {
    return;
  }
  int count = 0;
  for_each_panel_child(meter, [&](GlimObject *, int) { ++count; });
  GlimObject *bar = nullptr;
  if (index < count) {
    // Child order is newest first: bar `index` in creation order.
    for_each_panel_child(meter, [&](GlimObject *b, int i) {
      if (i == count - 1 - index) {
        bar = b;
      }
    });
  } else {
    const bool horizontal = count > 0 && bar_horizontal(meter->children);
    bar = make_bar(meter, horizontal, color);
  }
  GlimTranslateColor(bar->color, color);
  if (lo > hi) {
    std::swap(lo, hi);
  }
  lo = clamp_level(lo);
  hi = clamp_level(hi);
  if (bar_horizontal(bar)) {
    set_box(bar, kBarRangeLeft + kBarTravel * lo, bar->y1, kBarRangeLeft + kBarTravel * hi,
            bar->y2);
  } else {
    set_box(bar, bar->x1, kBarBase - kBarTravel * hi, bar->x2, kBarBase - kBarTravel * lo);
  }
  redraw();
}

// ---- the dial gauge ---------------------------------------------------------------

GlimObject *Glim_MakeGauge2(GlimObject *parent, const char *title, float left, float top,
                            float width, float height) {
  if (!drawn_as_panel(parent)) {
    std::printf("Glim Error: Add Gadget parent not container panel.\n");
    return nullptr;
  }
  GlimObject *gauge = GlimMakePanel(parent, GLIM_PANEL_RAISED, grey(kFrameGrey), left, top, width,
                                    kGaugeHeightShare * height);
  if (title != nullptr && title[0] != '\0') {
    GlimObject *strip =
        GlimMakePanel(gauge, GLIM_PANEL_RAISED, grey(kFrameGrey), 0, 100, 100, kTitleStripHeight);
    GlimObject *label = GlimMakeTextLabel(strip, title, kBlack, 1.5f, 1.0f, 2, 20);
    Glim_FitTextInPanel(label);
  }
  gauge->kind = GLIM_KIND_GAUGE;
  gauge->thickness = kGaugeBorder;

  // The face lies under everything drawn on the dial (the lines sit at the
  // disk's own depth, the hub, needle and numbers a little higher), so it is
  // put below that depth, still above the frame.
  GlimObject *face = Glim_MakeDisk(gauge, 50, 50, kDialRadius, GlimSetColor(1, 1, 1));
  face->z -= kFaceDrop;
  add_bevel(gauge);
  add_rim(gauge);
  add_scale(gauge);
  add_colour_band(gauge);
  add_octagon(gauge, 47.0f, 53.0f, 48.5f, 51.5f);
  add_octagon(gauge, 48.5f, 51.5f, 49.25f, 50.75f);
  Glim_SetGauge2(gauge, 0.0f, kNeedleRed);
  return gauge;
}

void Glim_SetGauge2(GlimObject *gauge, float value, GlimColor needle) {
  if (!is_kind(gauge, GLIM_KIND_GAUGE)) {
    std::printf("Error: Glim_SetGauge2 called on non-guage object.\n");
    return;
  }
  GlimObject *tri = nullptr;
  for (GlimObject *c = gauge->children; c != nullptr && tri == nullptr; c = c->next) {
    if (c->draw_kind == GLIM_DRAW_TRIANGLE) {
      tri = c;
    }
  }
  if (tri == nullptr) {
    tri = Glim_add_object(GLIM_DRAW_TRIANGLE, gauge);
    tri->z = gauge->z + kNeedleLift * Glim_DZ;
  }
  GlimTranslateColor(tri->color, needle);
  // Clockwise on the screen: 0 at about 120 degrees, 100 at about 420.
  const float a = (0.833f * clamp_level(value) + 33.4f) * 0.0628318f;
  const float L = gauge->xleft;
  const float T = gauge->ytop;
  const float W = gauge->xright - gauge->xleft;
  const float H = gauge->ybottom - gauge->ytop;
  const auto at = [&](float r, float angle, float &x, float &y) {
    x = L + W * (0.5f + r * std::cos(angle));
    y = T + H * (0.5f + r * std::sin(angle));
  };
  at(kNeedleLength, a, tri->x1, tri->y1);
  at(kNeedleBase, a - kNeedleSpread, tri->x2, tri->y2);
  at(kNeedleBase, a + kNeedleSpread, tri->xleft, tri->ytop);
  redraw();
}

// ---- indicator lights --------------------------------------------------------------

GlimObject *Glim_AddIndicatorLight(GlimObject *parent, float x, float y, float radius,
                                   GlimColor color) {
  if (!drawn_as_panel(parent)) {
    std::printf("Glim Error: Add AddIndicatorLight parent not container panel.\n");
    return nullptr;
  }
  GlimObject *rim = Glim_MakeDisk(parent, x, y, radius, kBlack);
  // A disk's box runs from its centre to centre plus radius: the lamp at
  // (0, 0) with size 80 is concentric, 80 percent of the radius.
  GlimObject *lamp = Glim_MakeDisk(rim, 0, 0, 80, color);
  lamp->subtype = glim::detail::kDiskShaded;
  return rim;
}

void Glim_SetIndicatorLight(GlimObject *light, GlimColor color) {
  if (!is_kind(light, GLIM_KIND_DISK) || light->children == nullptr) {
    std::printf("Error: Glim_SetIndicatorLight called on non-light object.\n");
    return;
  }
  GlimTranslateColor(light->children->color, color);
  redraw();
}

void Glim_SetIndicatorLightBorder(GlimObject *light, GlimColor color) {
  if (!is_kind(light, GLIM_KIND_DISK)) {
    std::printf("Error: Glim_SetIndicatorLightBorder called on non-light object.\n");
    return;
  }
  GlimTranslateColor(light->color, color);
  redraw();
}
