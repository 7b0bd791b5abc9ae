// plot.cpp - the XY plot and the strip chart: a panel holding a frame, two
// titles, tick labels, grid lines and polylines, all ordinary objects that
// the renderer draws. The tick, clipping and strip-chart arithmetic is kept
// apart from the objects so it can be tested without a display.
#include "glim_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace glim::detail {

namespace {

constexpr float kMinRange = 1e-9f;
// Bounds on an axis whatever its limits: the step is chosen for at most
// kMaxIntervals parts (about 1.75 ticks a part at worst), and the walk stops
// at kMaxTicks in any case.
constexpr int kMaxIntervals = 100;
constexpr size_t kMaxTicks = 200;
// Ticks closer than these fractions of the range to an end get no label
// (x axis) or no grid line (both axes).
constexpr float kNoLabelZone = 0.05f;
constexpr float kNoGridZone = 0.02f;
// Tick positions in percent of the plot panel.
constexpr float kXLabelTop = 85.8f;
constexpr float kYLabelLeft = 19.0f;
constexpr float kYLabelSpan = 76.5f;
constexpr float kGridTop = 5.5f, kGridBottom = 83.5f;
constexpr float kGridLeft = 21.5f, kGridRight = 95.5f;

struct AxisRange {
  float min, max, range;
  bool too_small;
};

AxisRange axis_range(float min, float max) {
  if (min > max) {
    std::swap(min, max);
  }
  AxisRange a{min, max, max - min, false};
  if (a.range < kMinRange) {
    a.too_small = true;
    a.range = kMinRange;
  }
  return a;
}

// The next tick; a step too small to change the value in single precision
// (limits far from zero with a tiny range) would never reach the end of the
// axis, so such an axis ends after its first tick.
float next_tick(float tick, float step, float max) {
  const float next = tick + step;
  return next > tick ? next : std::nextafter(max, INFINITY);
}

std::string format_tick(float value, float step) {
  char buf[50];
  std::snprintf(buf, sizeof buf, plot_tick_format(step), static_cast<double>(value));
  return buf;
}

} // namespace

float plot_axis_step(float range, int intervals) {
  float m = range / static_cast<float>(std::clamp(intervals, 1, kMaxIntervals));
  int power = 0;
  // A NaN or infinite range would never settle: take it as 1.
  if (!std::isfinite(m) || m <= 0.0f) {
    m = 1.0f;
  }
  while (m < 0.75f) {
    m *= 10.0f;
    --power;
  }
  while (m >= 7.5f) {
    m *= 0.1f;
    ++power;
  }
  float step = m < 1.5f ? 1.0f : m < 3.5f ? 2.0f : 5.0f;
  for (; power > 0; --power) {
    step *= 10.0f;
  }
  for (; power < 0; ++power) {
    step *= 0.1f;
  }
  return step;
}

const char *plot_tick_format(float step) {
  if (step < 1e-6f) {
    return "%e";
  }
  if (step < 1e-5f) {
    return "%1.6f";
  }
  if (step < 1e-4f) {
    return "%1.5f";
  }
  if (step < 0.001f) {
    return "%1.4f";
  }
  if (step < 0.01f) {
    return "%1.3f";
  }
  if (step < 0.1f) {
    return "%1.2f";
  }
  if (step < 1.0f) {
    return "%1.1f";
  }
  return "%g";
}

float plot_first_tick(float min, float step) {
  const float k = std::trunc(min / step);
  float tick = k * step;
  if (min > tick) {
    tick = min < 0.0f ? (k - 1.0f) * step : (k + 1.0f) * step;
  }
  return tick;
}

namespace {

// Walks the ticks of one axis; `place` fills in what differs between the axes.
template <class Place>
std::vector<PlotTick> axis_ticks(float lo, float hi, int intervals, bool *too_small, Place place) {
  const AxisRange a = axis_range(lo, hi);
  *too_small = a.too_small;
  std::vector<PlotTick> ticks;
  // An axis without a finite length has no ticks to place.
  if (!std::isfinite(a.min) || !std::isfinite(a.max) || !std::isfinite(a.range)) {
    return ticks;
  }
  const float step = plot_axis_step(a.range, intervals);
  for (float tick = plot_first_tick(a.min, step); tick <= a.max && ticks.size() < kMaxTicks;
       tick = next_tick(tick, step, a.max)) {
    PlotTick t{};
    t.value = tick;
    place(a, t);
    if (t.label) {
      t.text = format_tick(tick, step);
    }
    ticks.push_back(std::move(t));
  }
  return ticks;
}

} // namespace

std::vector<PlotTick> plot_x_ticks(float xmin, float xmax, int intervals, bool *too_small) {
  return axis_ticks(xmin, xmax, intervals, too_small, [](const AxisRange &a, PlotTick &t) {
    const float q = (a.max - t.value) / a.range;
    t.pos = (t.value - a.min) * kPlotWidth / a.range + kPlotLeft;
    t.label = q > kNoLabelZone;
    t.grid = (t.value - a.min) / a.range > kNoGridZone && q > kNoGridZone;
  });
}

std::vector<PlotTick> plot_y_ticks(float ymin, float ymax, int intervals, bool *too_small) {
  // Every y tick is labelled: this axis has no end zone for labels.
  return axis_ticks(ymin, ymax, intervals, too_small, [](const AxisRange &a, PlotTick &t) {
    t.pos = (a.max - t.value) * kPlotHeight / a.range + kPlotTop;
    t.label = true;
    t.grid = std::fabs(t.value - a.min) / a.range > kNoGridZone &&
             std::fabs(t.value - a.max) / a.range > kNoGridZone;
  });
}

bool plot_clip_segment(float &x0, float &y0, float &x1, float &y1, float xmin, float xmax,
                       float ymin, float ymax) {
  // A point that is not a finite number has no place on the plot.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return false;
  }
  if ((x0 < xmin && x1 < xmin) || (x0 > xmax && x1 > xmax) || (y0 < ymin && y1 < ymin) ||
      (y0 > ymax && y1 > ymax)) {
    return false;
  }
  const float dx = x0 - x1;
  const float dy = y0 - y1;
  // Moves (x, y) along the segment onto the box: x edge first, then y edge.
  auto clip_point = [&](float &x, float &y) {
    if (x < xmin || x > xmax) {
      if (dx == 0.0f) {
        return false;
      }
      const float edge = x < xmin ? xmin : xmax;
      y += (edge - x) * dy / dx;
      x = edge;
    }
    if (y < ymin || y > ymax) {
      if (dy == 0.0f) {
        return false;
      }
      const float edge = y < ymin ? ymin : ymax;
      x += (edge - y) * dx / dy;
      y = edge;
    }
    return true;
  };
  return clip_point(x1, y1) && clip_point(x0, y0);
}

void strip_chart_x_range(int count, int window, float *lo, float *hi) {
  float h = static_cast<float>(count + 1);
  float l = 0.0f;
  if (window > 0) {
    l = h - static_cast<float>(window) + 0.9f;
    if (l < 0.0f) {
      l = 0.0f;
      h = static_cast<float>(window + 1);
    }
  }
  *lo = l;
  *hi = h + 0.5f;
}

void strip_chart_add(StripChart &chart, float value, std::vector<float> &xs) {
  const bool full = chart.window >= 1 && chart.count >= chart.window;
  if (full && !chart.values.empty()) {
    chart.values.erase(chart.values.begin());
  }
  chart.values.push_back(value);
  const int first = full ? chart.count - chart.window + 2 : 1;
  xs.resize(chart.values.size());
  for (size_t i = 0; i < xs.size(); ++i) {
    xs[i] = static_cast<float>(first + static_cast<int>(i));
  }
  chart.count += 1;
}

void plot_release(GlimObject *plot) {
  if (plot != nullptr && plot->kind == GLIM_KIND_PLOT) {
    delete static_cast<StripChart *>(plot->callback_param);
    plot->callback_param = nullptr;
  }
}

} // namespace glim::detail

using namespace glim::detail;

namespace {

bool is_plot(const GlimObject *obj) { return obj != nullptr && obj->kind == GLIM_KIND_PLOT; }

// Limits an axis can be laid out for: both finite, and their span too.
bool usable_limits(float lo, float hi) {
  return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo);
}

float width_of(const GlimObject *o) { return o->xright - o->xleft; }
float height_of(const GlimObject *o) { return o->ybottom - o->ytop; }

// The hidden line whose end points hold xmin, ymin, xmax, ymax.
GlimObject *range_line(const GlimObject *plot) {
  for (GlimObject *h = plot->hidden_children; h != nullptr; h = h->next) {
    if (h->kind == GLIM_KIND_LINE) {
      return h;
    }
  }
  return nullptr;
}

// Labels are fitted to boxes given as shares of the plot: tick labels to a
// share of its width (by the label's length) and this share of its height;
// the x title to 80 % of a box 0.9 of its width and 0.09 of its height; the
// turned y title to 90 % of a box 0.65 (short title) or 0.85 of its height
// and 0.04 of its width.
constexpr double kTickLabelHeight = 0.085;
constexpr double kXTitleWidth = 0.9, kXTitleHeight = 0.09, kXTitleFill = 0.8;
constexpr double kYTitleShort = 0.65, kYTitleLong = 0.85, kYTitleWidth = 0.04, kYTitleFill = 0.9;

// Sizes a tick label to a share f of the plot's width.
void fit_tick_label(GlimObject *label, const GlimObject *plot, float f) {
  fit_label_to_box(label, f * width_of(plot), kTickLabelHeight * height_of(plot));
}

float label_share(const std::string &text, float wide) {
  return text.size() <= 5 ? 0.0325f * static_cast<float>(text.size()) : wide;
}

void set_label_left(GlimObject *label, const GlimObject *plot, float x) {
  label->x1 = x;
  label->xleft = plot->xleft + width_of(plot) * x * 0.01f;
}

} // namespace

GlimObject *Glim_Plot_Init(GlimObject *container, const char *x_title, const char *y_title,
                           float left, float top, float width, float height, GlimColor frame_color,
                           GlimColor background) {
  if (container == nullptr || container->draw_kind != GLIM_KIND_PANEL) {
    std::printf("Glim Error: Add Plot-Gadget parent not container panel.\n");
    return nullptr;
  }
  GlimObject *plot = GlimMakePanel(container, 1, background, left, top, width, height);
  if (plot == nullptr) {
    return nullptr;
  }
  plot->kind = GLIM_KIND_PLOT;
  plot->thickness = 0.2f;

  Glim_Add_BoundingBox(plot, frame_color, 2.0f, kPlotLeft, kPlotTop, kPlotLeft + kPlotWidth,
                       kPlotTop + kPlotHeight);
  for (GlimObject *c = plot->children; c != nullptr; c = c->next) {
    c->kind = GLIM_KIND_PLOT;
  }
  const float W = width_of(plot);
  const float H = height_of(plot);

  // x-axis title: centred under the plot area, at the bottom.
  GlimObject *xt = GlimMakeTextLabel(plot, x_title, frame_color, 1.0f, 1.0f, 1.0f, 100.0f);
  if (xt != nullptr) {
    xt->kind = GLIM_KIND_PLOT;
    float w = 0, h = 0;
    Glim_Get_Text_Size(xt, &w, &h);
    const double T = kXTitleWidth * W;
    const double U = kXTitleHeight * H;
    const LabelFit fit = fit_text(w, h, T, U, kXTitleFill);
    if (fit.ok) {
      xt->sqrtaspect = fit.sqrtaspect;
      xt->scale = fit.scale;
      Glim_Get_Text_Size(xt, &w, &h);
      const double v = 0.5 - (0.9 / T) * w * 0.5;
      Glim_Modify_Text_Position(xt, static_cast<float>((0.4 * v * v + v) * 100.0),
                                static_cast<float>(98.0 - 8.5 * h / U));
    }
  }

  // y-axis title: turned, at the left edge, centred.
  GlimObject *yt = GlimMakeTextLabel(plot, y_title, frame_color, 1.0f, 1.0f, 1.0f, 100.0f);
  if (yt != nullptr) {
    yt->kind = GLIM_KIND_PLOT;
    float w = 0, h = 0;
    Glim_Get_Text_Size(yt, &w, &h);
    // Turned, it runs along the plot's height.
    const double F = w < 10.0f ? kYTitleShort : kYTitleLong;
    const LabelFit fit = fit_text(w, h, H * F, kYTitleWidth * W, kYTitleFill);
    if (fit.ok) {
      yt->sqrtaspect = fit.sqrtaspect;
      yt->scale = fit.scale;
      Glim_Get_Text_Size(yt, &w, &h);
      Glim_Rotate_Text(yt);
      const double e = 0.5 - w * 0.5 / H;
      Glim_Modify_Text_Position(yt, 2.0f, static_cast<float>((1.0 - e - 0.3 * e * e) * 100.0));
    }
  }
  plot->callback_param = nullptr;
  return plot;
}

void Glim_Plot_Set_Axes(GlimObject *plot, int x_intervals, int y_intervals, float xmin, float xmax,
                        float ymin, float ymax, GlimColor label_color, GlimColor grid_color) {
  if (!is_plot(plot)) {
    std::printf("Error: Glim_Plot_Set_Axes called on non-XYgraph object.\n");
    return;
  }
  if (!usable_limits(xmin, xmax) || !usable_limits(ymin, ymax)) {
    std::printf("Glim Error: Glim_Plot_Set_Axes limits x %g .. %g, y %g .. %g are not finite or "
                "too far apart; axes kept.\n",
                static_cast<double>(xmin), static_cast<double>(xmax), static_cast<double>(ymin),
                static_cast<double>(ymax));
    return;
  }
  // Earlier tick labels, grid lines and data go; frame and titles stay.
  for (GlimObject *c = plot->children; c != nullptr;) {
    c = c->kind != GLIM_KIND_PLOT ? Glim_RemoveObject(c) : c->next;
  }
  if (GlimObject *old = range_line(plot)) {
    Glim_RemoveObject(old);
  }
  GlimObject *ranges = Glim_Add_Line(plot, grid_color, 1.0f, xmin, ymin, xmax, ymax);
  if (ranges != nullptr) {
    Glim_object_detach(ranges);
    Glim_object_attach_hidden(plot, ranges);
  }

  bool too_small = false;
  const std::vector<PlotTick> xticks = plot_x_ticks(xmin, xmax, x_intervals, &too_small);
  if (too_small) {
    std::printf("Glim_Plot: x-range too small. %g\n", static_cast<double>(std::fabs(xmax - xmin)));
  }
  for (const PlotTick &t : xticks) {
    if (t.label) {
      GlimObject *label =
          GlimMakeTextLabel(plot, t.text.c_str(), label_color, 1.0f, 1.0f, t.pos, kXLabelTop);
      if (label != nullptr) {
        label->sqrtaspect = 1.0f;
        const float f = label_share(t.text, 0.11f);
        fit_tick_label(label, plot, f);
        set_label_left(label, plot, t.pos + 1.0f - 50.0f * f);
      }
    }
    if (t.grid) {
      Glim_Add_Line(plot, grid_color, 1.0f, t.pos, kGridTop, t.pos, kGridBottom);
    }
  }

  const std::vector<PlotTick> yticks = plot_y_ticks(ymin, ymax, y_intervals, &too_small);
  if (too_small) {
    std::printf("Glim_Plot: y-range too small. %g\n", static_cast<double>(std::fabs(ymax - ymin)));
  }
  const float ylo = std::min(ymin, ymax);
  const float yhi = std::max(ymin, ymax);
  const float yrange = std::max(yhi - ylo, 1e-9f);
  for (const PlotTick &t : yticks) {
    const float y = (yhi - t.value) * kYLabelSpan / yrange + kPlotTop - 1.0f;
    GlimObject *label =
        GlimMakeTextLabel(plot, t.text.c_str(), label_color, 1.0f, 1.0f, kYLabelLeft, y);
    if (label != nullptr) {
      label->sqrtaspect = 1.0f;
      const float f = label_share(t.text, 0.12f);
      fit_tick_label(label, plot, f);
      set_label_left(label, plot, kYLabelLeft - 78.0f * f);
    }
    if (t.grid) {
      Glim_Add_Line(plot, grid_color, 1.0f, kGridLeft, t.pos, kGridRight, t.pos);
    }
  }
}

void Glim_Plot_Data(GlimObject *plot, int count, const float *x, const float *y, GlimColor color) {
  if (!is_plot(plot)) {
    std::printf("Error: Glim_Plot_Data called on non-XYgraph object.\n");
    return;
  }
  const GlimObject *r = range_line(plot);
  if (r == nullptr) {
    std::printf("Error: Glim_Plot_Data called on plot with unset axes ranges.\n");
    return;
  }
  if (count < 2 || x == nullptr || y == nullptr) {
    return;
  }
  const float xmin = r->x1, ymin = r->y1, xmax = r->x2, ymax = r->y2;
  const float xspan = xmax - xmin;
  const float yspan = ymax - ymin;
  for (int i = 0; i + 1 < count; ++i) {
    float x0 = x[i], y0 = y[i], x1 = x[i + 1], y1 = y[i + 1];
    if (!plot_clip_segment(x0, y0, x1, y1, xmin, xmax, ymin, ymax)) {
      continue;
    }
    Glim_Add_Line(plot, color, 1.0f, (x0 - xmin) * kPlotWidth / xspan + kPlotLeft,
                  (ymax - y0) * kPlotHeight / yspan + kPlotTop,
                  (x1 - xmin) * kPlotWidth / xspan + kPlotLeft,
                  (ymax - y1) * kPlotHeight / yspan + kPlotTop);
  }
  Glim_ReDraw_Display();
}

void Glim_Plot_Data_AutoScaled(GlimObject *plot, int count, const float *x, const float *y,
                               int x_intervals, int y_intervals, GlimColor data_color,
                               GlimColor label_color, GlimColor grid_color) {
  float xmin = 1e29f, xmax = -1e29f, ymin = 1e29f, ymax = -1e29f;
  for (int i = 0; i < count; ++i) {
    xmin = std::min(xmin, x[i]);
    xmax = std::max(xmax, x[i]);
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  const float xlo = xmin - 0.05f * (xmax - xmin);
  const float xhi = xmax + 0.05f * (xmax - xlo);
  const float ylo = ymin - 0.05f * (ymax - ymin);
  const float yhi = ymax + 0.05f * (ymax - ylo);
  Glim_Plot_Set_Axes(plot, x_intervals, y_intervals, xlo, xhi, ylo, yhi, label_color, grid_color);
  Glim_Plot_Data(plot, count, x, y, data_color);
  Glim_ReDraw_Display();
}

void Glim_StripChart_Init(GlimObject *plot, int window, float ymin, float ymax,
                          GlimColor label_color, GlimColor grid_color, GlimColor data_color) {
  if (!is_plot(plot)) {
    std::printf("Error: Glim_StripChart_Init called on non-XYgraph object.\n");
    return;
  }
  if (!usable_limits(ymin, ymax)) {
    std::printf("Glim Error: Glim_StripChart_Init y limits %g .. %g are not finite or too far "
                "apart; chart kept.\n",
                static_cast<double>(ymin), static_cast<double>(ymax));
    return;
  }
  plot_release(plot);
  auto *chart = new StripChart;
  chart->window = window;
  chart->ymin = ymin;
  chart->ymax = ymax;
  chart->label_color = label_color;
  chart->grid_color = grid_color;
  chart->data_color = data_color;
  plot->callback_param = chart;
  Glim_Plot_Set_Axes(plot, 4, 4, 0.0f, static_cast<float>(window > 0 ? window : 10), ymin, ymax,
                     label_color, grid_color);
}

void Glim_StripChart_AddPoint(GlimObject *plot, float value) {
  if (!is_plot(plot)) {
    std::printf("Error: Glim_StripChart_AddPoint called on non-XYgraph object.\n");
    return;
  }
  auto *chart = static_cast<StripChart *>(plot->callback_param);
  if (chart == nullptr) {
    std::printf("Error: Glim_StripChart_AddPoint called on plot with uninitialed stripchart "
                "ranges.\n");
    return;
  }
  float lo = 0, hi = 0;
  strip_chart_x_range(chart->count, chart->window, &lo, &hi);
  Glim_Plot_Set_Axes(plot, hi < 1000.0f ? 4 : 3, 4, lo, hi, chart->ymin, chart->ymax,
                     chart->label_color, chart->grid_color);
  std::vector<float> xs;
  strip_chart_add(*chart, value, xs);
  Glim_Plot_Data(plot, static_cast<int>(xs.size()), xs.data(), chart->values.data(),
                 chart->data_color);
  Glim_ReDraw_Display();
}

void Glim_Rotate_Text(GlimObject *text) {
  if (text != nullptr) {
    set_text_vertical(text, true);
  }
}
