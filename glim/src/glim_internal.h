// glim_internal.h - what the toolkit's source files share and applications
// never see. Everything here lives in namespace glim::detail.
#pragma once

#include "glim.h"

#include <string>
#include <vector>

namespace glim::detail {

// ---- object tree ----

// Windows and the scene never sit below this depth.
constexpr float kMinWindowLevel = 200.0f;

// Absolute box of obj from its percent box and the parent's absolute box.
void box_from_parent(const GlimObject *parent, GlimObject *obj);
// Percent box of obj from its absolute box and its parent's (top-level:
// the percent box is the absolute box).
void percent_box_from_absolute(GlimObject *obj);
// Replaces the object's owned text with a heap copy of text (null clears).
void set_object_text(GlimObject *obj, const char *text);

// Pre-order walk of root and its descendants through the children lists
// (never hidden children, never root's siblings), without recursion.
// enter(o) runs before o's children, leave(o) after them.
template <class Enter, class Leave> void walk_subtree(GlimObject *root, Enter enter, Leave leave) {
  GlimObject *o = root;
  for (;;) {
    enter(o);
    if (o->children != nullptr) {
      o = o->children;
      continue;
    }
    for (;;) {
      leave(o);
      if (o == root) {
        return;
      }
      if (o->next != nullptr) {
        o = o->next;
        break;
      }
      o = o->parent;
    }
  }
}

// ---- window ----

// A window-system event, reduced to what the update loop acts on.
struct WindowEvent {
  enum Type {
    Other,
    KeyDown,
    KeyUp,
    ButtonDown,
    ButtonUp,
    PointerMove,
    Resize,
    Exposed,
    CloseRequest
  };
  Type type = Other;
  long keysym = 0;
  int x = 0, y = 0;
  int button = 0;
  int width = 0, height = 0;
};

// True while the window connection has events queued.
bool window_events_pending();
// Takes the next event off the connection; call only when one is pending.
WindowEvent next_window_event();
// Maps the toolkit window (no-op without a window).
void map_window();
// Option effects the start-up leaves to other areas.
struct StartupOptions {
  bool test_capture = false;
  bool test_play = false;
  bool make_movie = false;
};
const StartupOptions &startup_options();

// ---- renderer ----

// Colour helpers shared by every drawer: the light and dark bevel shades.
void light_shade(const float c[4], float out[4]);
void dark_shade(const float c[4], float factor, float out[4]);

// One step of the render-quality adaptation after a full frame that took
// draw_seconds, with frame period F and the quality hint. Returns the new
// level; *redraw_now is set when the frame was so fast that the scene should
// be drawn again at once at the new level.
struct QualityState {
  int level = 0;
  int highest_tried = 0;
  bool allow = true;
  bool have_accum = true;
};
int next_quality_level(const QualityState &s, double draw_seconds, double frame_period, double hint,
                       bool *redraw_now);
// The text caret's I-beam in GL coordinates (y up, so tops are -ytop).
// A caret past either side of its box is put just inside it and moves the
// focus's text_offset by one; a multi-row box's first_row moves until the
// caret's row shows. The request names a focus with a parent.
struct CaretRequest;
struct Caret {
  float x = 0, top = 0, bottom = 0;
  float bar_left = 0, bar_right = 0;
};
Caret place_caret(const CaretRequest &req);
// True when the idle upgrade of the update loop may draw one level higher.
bool idle_upgrade_allowed(double idle_seconds);

// Texture coordinates s[4], t[4] of an image rectangle's corners TL, BL,
// BR, TR for orientation `slant`, starting from the defaults or from `aux`.
void image_texcoords(const GlimObject *obj, float s[4], float t[4]);

// One pass of the CPU smoothing filter over an RGB image, rows bottom-up.
void smooth_rgb(unsigned char *pixels, int width, int height);

// GL set-up of the outer window and the viewport; the renderer owns GL state.
void init_gl_defaults(bool blend, bool multisample, bool verbose);
void set_viewport(int width, int height);
void set_blending(bool on);
void clear_and_swap();

// ---- update loop ----

// Handles one window event as the update loop does (used by both loops).
void handle_window_event(const WindowEvent &ev, bool viewport_from_event);

// ---- hooks into areas that are not built yet ----
// keyboard.cpp
void key_press(long keysym);
void key_release(long keysym);
void paste_cut_buffer();
void clear_shift_state();
// Caret request of the focused text: false when no caret is to be drawn.
struct CaretRequest {
  GlimObject *focus = nullptr;
  int col = 0, row = 0;
  float char_width = 0, char_height = 0;
};
bool caret_request(CaretRequest *out);
// mouse.cpp
void mouse_click(int state, int button);
void mouse_move(int dx, int dy);
// hover.cpp
void hover_check();
void unregister_hover_box(GlimObject *obj);
void set_hover_style(GlimColor panel, GlimColor text);
// capture.cpp
void start_test_capture();
void start_test_playback(const char *file);
// image.cpp
GlimImage *read_image_file(const char *file);
unsigned image_display_list(const GlimImage *image);
void start_movie_mode();
bool movie_mode_on();
void snap_movie_frame();

// ---- fonts and text ----
// Draws one text object (draw_kind 2) in GL at its place; called by the
// renderer's tree walk with the object's clip already in force. text.cpp.
void draw_text_object(GlimObject *obj);

// One stroke of the stroke font, in grid rows (down) and columns (right).
struct StrokeSegment {
  float row1, col1, row2, col2;
};
// The strokes of a character code: blank and form feed have none, 33..126
// their own, every other code (as a signed char) those of "?".
// font_stroke.cpp.
const std::vector<StrokeSegment> &stroke_glyph(int code);

// The shared fonts. The records are made on first need without touching
// GL, so text can be measured before a window exists; ensure_font_lists
// compiles a font's display lists once a GL context is current.
GlimFont *vector_font();  // Glim_Vect_Font, font_stroke.cpp
GlimFont *default_font(); // Glim_Default_Font, font_outline.cpp
void ensure_font_lists(GlimFont *font);
void compile_stroke_lists(GlimFont *font); // font_stroke.cpp
void compile_sans_lists(GlimFont *font);   // font_outline.cpp
// Font record of the built-in outline font without display lists.
GlimFont *make_sans_font_record(int flag);
// The font a text object draws with: its own (aux) or the default font.
GlimFont *text_font(const GlimObject *obj);
// Frees what a font record owns (family, glyph records, owned paths, the
// glyph table) and clears those fields; not the record itself, and not its
// display lists. For fonts made outside the toolkit's shared ones.
// svg_font.cpp.
void release_font(GlimFont *font);

// One stretch of a string that is drawn: `count` bytes from `start`, on the
// given line (0 = the first). text.cpp.
struct TextRun {
  int line;
  int start;
  int count;
};
// The stretches a text shows with the first `offset` characters of every
// line hidden, lines counted from 0 and the walk ending at line
// first_row + rows (lines above first_row are included; the box clips them).
std::vector<TextRun> text_runs(const char *text, int offset, int first_row, int rows);

// ---- plot ----
// The plot's arithmetic, apart from the objects that show it.

// The frame of the plot area, in percent of the plot panel.
inline constexpr float kPlotLeft = 21.0f;
inline constexpr float kPlotWidth = 75.0f;
inline constexpr float kPlotTop = 5.0f;
inline constexpr float kPlotHeight = 79.0f;

// Tick step for a range split into about `intervals` parts: 1, 2 or 5 times
// a power of ten.
float plot_axis_step(float range, int intervals);
// printf format of the tick labels for a step.
const char *plot_tick_format(float step);
// First tick at or near the start of an axis.
float plot_first_tick(float min, float step);

struct PlotTick {
  float value;
  float pos;  // percent of the plot panel: x for the x axis, y for the y axis
  bool label; // the tick gets a label
  bool grid;  // the tick gets a grid line
  std::string text;
};
// Ticks of the x axis (left to right) and the y axis (bottom to top). The
// limits may come in either order; a range below 1e-9 is widened to 1e-9 and
// *too_small is set.
std::vector<PlotTick> plot_x_ticks(float xmin, float xmax, int intervals, bool *too_small);
std::vector<PlotTick> plot_y_ticks(float ymin, float ymax, int intervals, bool *too_small);

// Clips the segment p0-p1 against the box; false when nothing is to be drawn.
bool plot_clip_segment(float &x0, float &y0, float &x1, float &y1, float xmin, float xmax,
                       float ymin, float ymax);

// A strip chart's memory: the last `window` values added (all when window < 1).
struct StripChart {
  int count = 0;
  int window = 0;
  float ymin = 0, ymax = 0;
  std::vector<float> values;
  GlimColor label_color{}, grid_color{}, data_color{};
};
// The x range a strip chart shows after `count` values.
void strip_chart_x_range(int count, int window, float *lo, float *hi);
// Adds one value; xs gets the x value of each shown value.
void strip_chart_add(StripChart &chart, float value, std::vector<float> &xs);
// Frees what a plot owns beyond its objects (its strip-chart record).
void plot_release(GlimObject *plot);

} // namespace glim::detail
