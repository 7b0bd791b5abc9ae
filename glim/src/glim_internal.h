// glim_internal.h - what the toolkit's source files share and applications
// never see. Everything here lives in namespace glim::detail.
#pragma once

#include "glim.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// Removal frees, for every object, what its kind owns beyond the record and
// its text through one table (object_release.cpp). An area whose objects own
// memory writes `void <area>_release(GlimObject *)` in its own file, declares
// it in this header and adds one line {kind, function} to that table. The
// function is called for every object of the kind that is freed (parts that
// merely carry the kind too), before the record and its text are freed, with
// the object's parent link still naming where it stood.
using ReleaseFn = void (*)(GlimObject *obj);
ReleaseFn release_for_kind(int kind);
// Runs the release of obj's kind, if it has one.
void release_object(GlimObject *obj);
// Puts fn in the table for kind (null takes the kind out); returns what was
// there. For tests that watch removal.
ReleaseFn replace_release_for_kind(int kind, ReleaseFn fn);

// Clears every global that names obj (the list of them is globals.cpp's;
// a new global that names an object goes into that list). Removal calls it
// for every object it frees.
void forget_object(GlimObject *obj);
std::span<GlimObject **const> object_references();

// ---- fields with several meanings ----
// A few record fields mean different things for different kinds (glim.h
// lists them beside the record). The toolkit reads and writes those meanings
// only through these helpers, so that each use says which one it means.

// Text objects (drawn as text): drawn sheared by minus the slant; turned a
// quarter turn counter-clockwise when vertical. text_offset, first_row, rows
// and max_chars mean what their names say for text.
inline float text_shear(const GlimObject *t) { return t->slant; }
inline void set_text_shear(GlimObject *t, float shear) { t->slant = shear; }
inline bool text_vertical(const GlimObject *t) { return t->outline_style != 0; }
inline void set_text_vertical(GlimObject *t, bool vertical) { t->outline_style = vertical ? 1 : 0; }

// Panel-drawn objects: a black outline around bevelled panels.
inline bool panel_outlined(const GlimObject *p) { return p->outline_style != 0; }
inline void set_panel_outlined(GlimObject *p, int style) {
  p->outline_style = static_cast<char>(style);
}

// Lines and boxes: stippled while the slant is above 0, with the integer
// slant as repeat factor and outline_style, sign-extended, as the pattern.
inline bool line_stippled(const GlimObject *l) { return l->slant > 0; }
inline int line_stipple_factor(const GlimObject *l) { return static_cast<int>(l->slant); }
inline uint16_t line_stipple_pattern(const GlimObject *l) {
  return static_cast<uint16_t>(static_cast<int16_t>(l->outline_style));
}

// Image panels and button icons: the orientation 1..7 of the image (0 as
// read), and optional texture coordinates in aux (eight floats: s then t of
// the corners top-left, bottom-left, bottom-right, top-right).
inline int image_orientation(const GlimObject *o) { return static_cast<int>(o->slant); }
inline const float *image_texcoord_table(const GlimObject *o) {
  return static_cast<const float *>(o->aux);
}

// Disks: this subtype draws the shaded disk of indicator lights.
inline constexpr int kDiskShaded = 1;

// Bar meters: each bar's text_offset is its orientation.
inline bool bar_horizontal(const GlimObject *bar) { return bar->text_offset != 0; }
inline void set_bar_horizontal(GlimObject *bar, bool horizontal) {
  bar->text_offset = horizontal ? 1 : 0;
}
// LED meters: rows counts the lamps.
inline int32_t &led_lamp_count(GlimObject *meter) { return meter->rows; }

// Selection lists: first_row holds the scroll-bar and coordination state.
enum ListScrollState : int32_t {
  kListNoBar = -1,      // new list
  kListHasBar = 1,      // has its scroll bar
  kMasterNoBar = -2,    // master of coordinated lists, no bar yet
  kMasterHasBar = 2,    // master with a bar
  kCoordinatedSlave = 3 // scrolled by its master, never grows a bar
};
inline int32_t &list_scroll_state(GlimObject *list) { return list->first_row; }
// List coordinators (kind GLIM_KIND_LIST_COORDINATOR) name the other list in
// clip_object; they are drawn as nothing, so it never clips.
inline GlimObject *&coordinated_list(GlimObject *link) { return link->clip_object; }

// Layout grids: the panel's fields hold the grid.
inline int32_t &layout_columns(GlimObject *g) { return g->max_chars; }
inline int32_t &layout_rows(GlimObject *g) { return g->rows; }
inline float &layout_column_gap(GlimObject *g) { return g->thickness; }
inline float &layout_row_gap(GlimObject *g) { return g->slant; }
inline float &layout_row_height(GlimObject *g) { return g->sqrtaspect; }
inline int32_t &layout_column_index(GlimObject *g) { return g->text_offset; }
inline int32_t &layout_row_index(GlimObject *g) { return g->first_row; }
// The column-width table (one float per column, 0 flexible) is the owned
// `text` buffer; the current row (and each row's last cell) is `aux`.
inline float *layout_column_widths(GlimObject *g) { return reinterpret_cast<float *>(g->text); }
inline GlimObject *layout_current_row(const GlimObject *g) {
  return static_cast<GlimObject *>(g->aux);
}
inline void set_layout_current_row(GlimObject *g, GlimObject *row) { g->aux = row; }

// ---- the whole toolkit's state ----

// Puts the toolkit back as a fresh process has it: frees every object,
// empties each area's private state (timer queues, event list, clip stack,
// render buffers, start-up options), returns the clock to the wall clock and
// every public global to its initial value. While a display is open the
// window-system globals (display, window, visual choice, window size, the
// camera) stay, and the outer window object is made again as start-up makes
// it. The shared fonts live as long as the process. For tests; globals.cpp.
void reset_toolkit();
// The areas' parts of that reset, listed in globals.cpp.
void reset_timers_and_events(); // update_loop.cpp
void reset_scene();             // scene.cpp
void reset_render_quality();    // render_quality.cpp
void reset_startup_options();   // window_x11.cpp
void reset_file_paths();        // file_paths.cpp
void reset_file_browser();      // file_browser.cpp

// ---- clock ----

// The toolkit clock (clock.cpp): glim_report_time and every time stamp of
// the toolkit read it. It follows the wall clock until frozen; a frozen clock
// moves only by advance_clock, and glim_sleep advances it instead of
// sleeping. Tests freeze it to run timers (and later hover boxes and
// playback) without waiting; reset_toolkit returns it to the wall clock.
double clock_now();           // seconds on the toolkit clock
double clock_epoch_seconds(); // the same instant in seconds since the epoch
void freeze_clock();
void advance_clock(double seconds); // freezes the clock first if it runs
void use_wall_clock();
bool clock_frozen();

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
// The outer window panel and the defaults start-up sets with it.
void make_outer_window_object();
// Option effects the start-up leaves to other areas.
struct StartupOptions {
  bool test_capture = false;
  bool test_play = false;
  bool make_movie = false;
};
const StartupOptions &startup_options();

// ---- look (look.cpp) ----

// Explicit sets of kinds, for decisions that depend on what an object is.
inline bool kind_in(int kind, std::span<const int> kinds) {
  for (int k : kinds) {
    if (k == kind) {
      return true;
    }
  }
  return false;
}
// Pressed shows sunken, released raised.
inline constexpr int kPushKinds[] = {GLIM_KIND_BUTTON, GLIM_KIND_TAB_BUTTON};
// Open shows raised, closed flat.
inline constexpr int kMenuKinds[] = {GLIM_KIND_MENU};
// Drawn as a diamond in the off and on styles; on darkens the face.
inline constexpr int kDiamondKinds[] = {GLIM_KIND_RADIO, GLIM_KIND_TOGGLE};
// Kinds that sink plainly: the window's furniture. Every other kind (menus,
// radios, toggles, lists, tabs, meters, plots, and kinds the toolkit does not
// know) sinks deeper, with a darker upper bevel and a darkened face.
inline constexpr int kPlainSunkenKinds[] = {
    GLIM_KIND_PANEL,        GLIM_KIND_TEXT,          GLIM_KIND_BUTTON,  GLIM_KIND_FORMBOX,
    GLIM_KIND_LINE,         GLIM_KIND_HSLIDER,       GLIM_KIND_VSLIDER, GLIM_KIND_TEXT_SCROLLBAR,
    GLIM_KIND_WINDOW_FRAME, GLIM_KIND_WINDOW_CONTENT};
bool is_diamond_kind(int kind);
bool sinks_deep(int kind);

// The bevel shades: light = the colour x 1.5 (at most 1), dark = x factor.
void light_shade(const float c[4], float out[4]);
void dark_shade(const float c[4], float factor, float out[4]);

// What a panel-drawn object looks like, from its kind, style (subtype) and
// colour: the one place that decides it. Glim_Draw_Panel draws it; image
// panels (style GLIM_PANEL_IMAGE) are drawn before a look is needed.
struct PanelLook {
  bool diamond = false;               // drawn as a diamond (radio or toggle, off or on)
  int bevel = GLIM_PANEL_FLAT;        // FLAT: face only; RAISED, SUNKEN; others: plain strips
  float upper[4] = {}, lower[4] = {}; // upper-left and lower-right bevel colours
  float face[4] = {};
  float bottom_bevel = 1.0f; // bottom bevel width in top bevel widths
};
PanelLook panel_look(const GlimObject *obj);
// The style (subtype) a widget shows for a button state (0 released, off or
// closed; nonzero pressed, on or open): push buttons and tabs raised/sunken,
// menus flat/raised, radios and toggles the off/on diamond; other kinds keep
// `style`. Glim_Set_Button_State sets subtype from it.
int style_for_state(int kind, int state, int style);
// States that recolour instead of restyling: a highlighted menu row and its
// text (the row's own colours are saved and put back), a disabled label
// (which keeps its alpha).
inline constexpr float kHighlightPanelColor[4] = {0.3f, 0.4f, 0.65f, 1.0f};
inline constexpr float kHighlightTextColor[4] = {0.8f, 0.8f, 0.8f, 1.0f};
inline constexpr float kDisabledLabelColor[3] = {0.4f, 0.4f, 0.4f};
inline constexpr float kEnabledLabelColor[3] = {0.0f, 0.0f, 0.0f}; // as menus make their labels
// The face of a selected selection-list row (its subtype is 1 while
// selected); its label stays black on it.
inline constexpr float kSelectedRowColor[4] = {0.6f, 0.75f, 1.0f, 1.0f};

// ---- renderer ----

// One pass over the tree (scene.cpp): full clears first and swaps after;
// with_outer_window also draws the outer window's own panel.
// outer_cleared: the caller has cleared the window to the outer window's
// colour (see outer_window_is_clear_colour), which is then not drawn.
void draw_scene(bool full, bool with_outer_window, bool outer_cleared = false);
// True, with its colour, when the outer window is a flat opaque panel over
// the whole window with everything else in front of it: clearing the window
// to that colour then draws the same pixels as filling the panel.
bool outer_window_is_clear_colour(float rgba[4]);
// Runs of line objects with the same colour and width are drawn as one
// batch, and a plain outer window behind everything by clearing to its
// colour; off, every object is drawn on its own (for comparing the two).
inline bool scene_fast_paths = true;
// The caret of the focused text, drawn at the end of a scene (caret.cpp).
void draw_caret();
// The CPU smoothing filter over the window, at quality level 1
// (render_quality.cpp).
void smooth_window();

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
// How long the scene must have stayed unchanged before the idle upgrade.
inline constexpr double kIdleUpgradeDelay = 0.8;

// Texture coordinates s[4], t[4] of an image rectangle's corners TL, BL,
// BR, TR for the image's orientation, starting from the defaults or from
// the object's own table (image_orientation, image_texcoord_table).
void image_texcoords(const GlimObject *obj, float s[4], float t[4]);

// One pass of the CPU smoothing filter over an RGB image, rows bottom-up.
void smooth_rgb(unsigned char *pixels, int width, int height);
// The same filter on pixels of any number of interleaved channels.
void smooth_pixels(unsigned char *pixels, int width, int height, int channels);

// GL set-up of the outer window and the viewport; the renderer owns GL state.
void init_gl_defaults(bool blend, bool multisample, bool verbose);
void set_viewport(int width, int height);
void set_blending(bool on);
void clear_and_swap();

// ---- update loop ----

// Handles one window event as the update loop does (used by both loops).
void handle_window_event(const WindowEvent &ev, bool viewport_from_event);

// ---- input: text editing (text_edit.cpp), keys (keyboard.cpp), mouse ----

// A text is lines separated by '\n'; a cursor is a row (line, from 0) and a
// column (characters from the line's start). These work on the string alone.
struct TextCursor {
  int row = 0;
  int col = 0;
};
// The largest text the keyboard and paste build; longer inserts are refused.
inline constexpr size_t kMaxTextBytes = size_t{64} << 20;
int text_newlines(std::string_view t);
// Index of the first character of line `row`; npos when the text ends
// before that line begins (an empty line after a final newline exists).
size_t text_line_start(std::string_view t, int row);
// Characters of line `row` (0 for a line that does not exist).
int text_line_length(std::string_view t, int row);
// The cursor put on the text: the row at most one past the last line (a
// row that typing there starts), the column within its line, neither
// negative. Every edit clamps first, so a stale cursor edits where it shows.
TextCursor clamp_cursor(std::string_view t, TextCursor c);
// Inserts s at the (clamped) cursor; on the row past the end a newline is
// added first. Returns the cursor just after the inserted text.
TextCursor text_insert(std::string &t, TextCursor at, std::string_view s);
// Backspace: deletes the character before the cursor; at column 0 of a later
// row joins the row to the one above. Returns the new cursor.
TextCursor text_backspace(std::string &t, TextCursor at);
// Delete: deletes the character at the cursor (a newline joins the next
// line); the cursor stays.
TextCursor text_delete(std::string &t, TextCursor at);
// Removes the characters between two string indices (either order, each
// limited to the text); returns the lower index.
int text_erase_range(std::string &t, int a, int b);
// The text with every character outside [min(a, b), max(a, b)) blanked:
// what the selection highlight draws over the text.
std::string selection_mask(std::string_view t, int a, int b);
// Cursor keys. A one-line text moves within its first line; a multi-line
// text across lines, and says when the move met the end of the text.
// Notes: Right on a row the text does not reach; Left onto a row the text
// does not reach; Down past the last line.
enum class CursorNote { None, RowMissing, PreviousRowMissing, OnlyLines };
struct CursorMove {
  TextCursor cursor;
  CursorNote note = CursorNote::None;
};
CursorMove cursor_left(std::string_view t, TextCursor c, bool multi_line);
CursorMove cursor_right(std::string_view t, TextCursor c, bool multi_line);
CursorMove cursor_up(std::string_view t, TextCursor c, bool multi_line);
CursorMove cursor_down(std::string_view t, TextCursor c, bool multi_line);

// keyboard.cpp: a printable key with Shift held, on a US keyboard.
int shifted_us_key(int code);
// The form box Tab moves to from `box`: among its siblings, the nearest one
// in front of it in the list (made after it), else the last one behind it
// (the oldest); null when it has no other.
GlimObject *tab_target(GlimObject *box);
// Removes the selection highlight, if there is one.
void remove_selection_highlight();

// mouse.cpp: the topmost click target at a point in window percent, the
// hit test of a press: panel-drawn objects that are not invisible, buttons,
// toggles, menus and radio buttons, within the clip of clipped subtrees;
// the greatest z wins, the first met in pre-order on a tie. Null when
// nothing is there.
GlimObject *topmost_object_at(float x, float y);

// window_x11.cpp: X cut buffer 0, through a second display connection opened
// and closed within the call. Both first ask the owner of the PRIMARY
// selection to convert it into the cut buffer, as X clients expect. Failures
// are reported on standard output.
bool store_cut_buffer(std::string_view text);
// The cut buffer's bytes; nullopt when it holds nothing or the display
// cannot be opened.
std::optional<std::string> fetch_cut_buffer();

// ---- hooks into widget and service areas (bodies in their own files) ----
// menu.cpp: open a menu (mouse dispatch has pressed it and made it
// Glim_OpenMenu), close every open menu, move the highlight under the pointer.
void inflate_menu(GlimObject *menu);
void close_pulldown();
void pulldown_highlight_check();
// The drop-down column of a menu whose button starts at menu_left, for
// labels of at most longest_label characters of char_width: x0..x1 in
// window percent, moved left (not past 1) when it would pass the window's
// right edge. menu.cpp.
struct MenuColumn {
  float x0 = 0, x1 = 0;
  float text_width = 0; // (longest_label + 1) character widths
};
MenuColumn menu_column(float menu_left, int longest_label, float char_width);
// Before a press acts on obj while a menu is open: a submenu of an open menu
// closes the menus below that one (the press then opens it), a disabled row
// of an open menu leaves everything open, anything else closes every menu.
void close_menus_for_press(GlimObject *obj);
// The menus' line in the release table: an open menu that is removed hands
// the open chain to its parent menu.
void menu_release(GlimObject *menu);
// slider.cpp: a slider's value (0..1) and placing its knob; scrolling a
// selection list to a value, and one step up or down (a knob or a list).
float slider_value(GlimObject *track);
void set_slider(GlimObject *track, float value, float size);
void scroll_list(GlimObject *list, float value);
void scroll_list_up(GlimObject *scrollable);
void scroll_list_down(GlimObject *scrollable);
// The knob of the text scrollbar beside a box's text (if there is one) sized
// for the share of its lines in view and placed for its first row shown.
void follow_text_scroll(GlimObject *text);
// selection_list.cpp: mark or unmark the rows of coordinated lists that
// stand beside the item.
void set_parallel_selection_items(GlimObject *item, int selected);
// hover.cpp: removes the hover box that is shown, if any.
void kill_hover_box();
// hover.cpp: where a hover box for an object at (left, top) goes and how big
// it is, for `lines` lines of at most `longest` characters at text size s;
// the arithmetic of the check, apart from the objects.
struct HoverBoxPlace {
  float x = 0, y = 0, width = 0, height = 0;
  float line_box = 0; // the height a line's text is fitted to
};
HoverBoxPlace hover_box_place(float left, float top, int lines, int longest, float s);
// The object a hover box is shown for at a point: the topmost visible
// panel, button, menu, radio, toggle or circle whose box holds it (edges
// included), the first met on equal depth; null when there is none.
GlimObject *hover_target_at(float x, float y);
// Empties the hover list (the registered texts).
void reset_hover();
// capture.cpp: the recorder's lines; each does nothing while no capture runs.
// Control with y, b or m during a capture is the recorder's (true: taken).
bool capture_takes_control_key(int code);
void capture_key_press(int code);
void capture_key_release(int code);
void capture_mouse_click(float x, float y, int state, int button);
void capture_mouse_move(float x, float y, float dx, float dy);
void capture_button_clicked(const char *label);

// ---- hooks into areas that are not built yet ----
// keyboard.cpp
void clear_shift_state();
// Caret request of the focused text: false when no caret is to be drawn.
struct CaretRequest {
  GlimObject *focus = nullptr;
  int col = 0, row = 0;
  float char_width = 0, char_height = 0;
};
bool caret_request(CaretRequest *out);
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
// What drawing a string needs: the stroke font's lists, or the outline
// font's reserved list names with only the glyphs a string uses compiled
// (prepare_font_glyphs). ensure_font_lists above compiles every glyph.
void ensure_font_names(GlimFont *font); // font_stroke.cpp
// Outline fonts (font_outline.cpp): reserves the names of all the font's
// lists once; compiles the lists of the given characters that are not yet,
// and says whether all of them are (not while GL compiles another list: the
// caller then draws each missing glyph with draw_sans_glyph, inline).
bool reserve_sans_lists(GlimFont *font);
bool prepare_sans_glyphs(GlimFont *font, const char *chars, int count);
void draw_sans_glyph(GlimFont *font, int code);
// Compiles the glyphs that were drawn inline during the last compilation,
// so that the next one calls their lists.
void build_pending_glyphs();
// Font record of the built-in outline font without display lists.
GlimFont *make_sans_font_record(int flag);
// The font a text object draws with: its own (aux) or the default font.
GlimFont *text_font(const GlimObject *obj);
// Frees what a font record owns (family, glyph records, owned paths, the
// glyph table) and clears those fields; not the record itself, and not its
// display lists. For fonts made outside the toolkit's shared ones.
// svg_font.cpp.
void release_font(GlimFont *font);

// Sizing a label to a box (text.cpp). A text measured text_w wide and
// text_h high (window percent, at scale 1 and sqrtaspect 1) is given the
// sqrtaspect that stretches its glyphs to the box's proportions and the
// scale that makes it fill x box_w wide and fill x box_h high:
//   sqrtaspect = sqrt(box_w x text_h / (box_h x text_w)),
//   scale = fill x box_w / (sqrtaspect x text_w).
// ok is false (and the fit is the identity) when a size is not positive.
struct LabelFit {
  bool ok = false;
  float sqrtaspect = 1.0f;
  float scale = 1.0f;
};
LabelFit fit_text(double text_w, double text_h, double box_w, double box_h, double fill);
// The label fit of buttons, tabs, menus, list rows, hover boxes and
// Glim_FitTextInPanel: the text spans 92.5 % of the box's width, and its
// line 92.5 % of 80 % of the box's height.
inline constexpr double kLabelFill = 0.925;
inline constexpr double kLabelLineShare = 0.8;
LabelFit fit_label(double text_w, double text_h, double box_w, double box_h);
// Measures the label's text as the label stands (Glim_Get_Text_Size) and
// gives it fit_label's sqrtaspect and scale for a box_w x box_h box; false,
// and the label left alone, when the text or the box has no size.
bool fit_label_to_box(GlimObject *label, double box_w, double box_h);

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
// Frees what a plot owns beyond its objects (its strip-chart record); the
// plot's line in the release table (object_release.cpp).
void plot_release(GlimObject *plot);

// ---- file browser ----

// One row of a directory listing: its text as shown, the entry's name, and
// whether a click on it does anything.
struct FbRow {
  std::string text;
  std::string name;
  bool is_dir = false;
  bool selectable = false;
};
// The rows of a directory, sub-directories first, each group sorted by name
// byte for byte; today is a day number (years since 1900 x 372 + month x 31
// + day). opened (may be null) tells whether the directory could be read.
std::vector<FbRow> fb_listing(const char *dir, const char *wildcard, bool dirs_only,
                              bool allow_files, bool show_dot_files, int today, bool *opened);

enum class FbAction { refuse, nothing, enter, accept };
// What accepting the entry box's text in directory dirname does: enter a
// directory (path), accept a path (split into dir and file), nothing, or
// refuse it (message says why).
struct FbResolution {
  FbAction action = FbAction::nothing;
  std::string path, dir, file, message;
};
FbResolution fb_resolve(const char *dirname, const char *entry, bool dirs_only, bool allow_files,
                        int flag);
// ---- selection lists and tabbed panels ----
// A list coordinator's line in the release table (selection_list.cpp): the
// other list's links back to its list are cleared, so no link names a list
// that is gone.
void list_link_release(GlimObject *link);
// The line of tabbed panels and tab buttons (tabs.cpp): a tab group's outer
// panel frees the group's record; a tab is forgotten by its group.
void tabs_release(GlimObject *obj);
// Frees every tab group record (the reset's part, tabs.cpp).
void reset_tabs();
// ---- images (image.cpp) ----

// A Netpbm image read from memory: the pixels as 8-bit RGB, rows top first.
struct NetpbmImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};
enum class NetpbmStatus {
  Ok,
  NotNetpbm, // no "P1".."P6" magic
  Bitmap,    // P1 or P4: not read
  BadHeader, // a size or maximum value missing, not a number, or out of its range
  TooLarge,  // width x height is 0 or above kMaxImagePixels (width, height are set)
  Truncated, // the pixels end early
  BadSample, // a plain (ASCII) sample is not a number up to 65535
};
// The largest image read or made, in pixels.
inline constexpr long long kMaxImagePixels = 25000000;
// Parses a whole Netpbm file held in memory: P2, P3, P5 and P6 with any
// maximum value 1..65535 (two bytes per sample above 255), every sample
// scaled to 0..255. Never reads outside `bytes`; on failure `out` holds at
// most the width and height read.
NetpbmStatus parse_netpbm(std::span<const unsigned char> bytes, NetpbmImage &out);
// The texture size for an image size: 32 up to 32, then the first of 64 ..
// 2048 not below it, else 4096.
int texture_ladder(int size);
// Nearest-neighbour resampling of a width x height RGB image to n x n:
// output (i, j) takes source row floor(height x i / n), column
// floor(width x j / n).
std::vector<unsigned char> resample_square(const unsigned char *rgb, int width, int height, int n);
// Half-size snapshot pixels from a window read back bottom row first:
// (width - 1) / 2 x (height - 1) / 2 pixels, top row first, each the 1-2-1
// weighted average of a 3 x 3 neighbourhood. Empty below 3 x 3.
std::vector<unsigned char> half_size_pixels(const unsigned char *bottom_up, int width, int height,
                                            int *out_width, int *out_height);
// "frame" + the number in at least eight digits + ".ppm".
std::string movie_frame_name(int number);
// Frees every cached image and its texture; part of reset_toolkit.
void reset_images();
// ---- test capture file (capture_parse.cpp, capture.cpp) ----

// The longest line of a capture file the reader takes, without its line feed.
inline constexpr size_t kCaptureMaxLine = 998;

// One element of a capture file that the player can apply, its values read
// and checked.
struct CaptureElement {
  enum class Tag { Time, KeyPress, KeyRelease, MouseClick, MouseMove, Pause };
  Tag tag = Tag::Time;
  long line = 0;                      // where it was read
  double time = 0;                    // Time: seconds since the start or the last pause
  int code = 0;                       // KeyPress, KeyRelease: the key code
  float x = 0, y = 0, dx = 0, dy = 0; // mouse: window percent
  int state = 0;                      // MouseClick: 0 press, 1 release
  int button = 1;                     // MouseClick: 1 when the element gives none
};

// Reads the elements of a capture file one at a time, from an open file or
// from bytes in memory, with bounded memory whatever the input. What cannot
// be applied (a bad or missing attribute, a number out of range, an unknown
// tag, a line with a binary byte or longer than kCaptureMaxLine) is reported
// in the player's words, one line each, with its line number, and skipped.
class CaptureReader {
public:
  explicit CaptureReader(std::FILE *file); // not owned
  explicit CaptureReader(std::string_view bytes);
  // The next element, or none at the end of the input. The reports of what
  // was skipped on the way are appended to *messages.
  std::optional<CaptureElement> next(std::string *messages);

private:
  bool read_line(std::string *messages);
  bool refill(std::string *messages);
  std::string_view word(bool in_comment, std::string *messages);
  void skip_comment(std::string *messages);
  std::optional<CaptureElement> element(std::string_view tag, std::string *messages);
  int get_byte();

  std::FILE *file_ = nullptr;
  std::string_view bytes_;
  size_t byte_pos_ = 0;
  bool eof_ = false;
  std::string buf_;
  size_t pos_ = 0;
  long line_ = 0;
};

// The pointer arrow the player draws while it replays (none: null). Object
// removal clears these as it clears the globals that name an object.
extern GlimObject *playback_arrow[3];
// Closes an open capture file and ends a playback's state (globals.cpp's
// reset calls it).
void reset_capture();

} // namespace glim::detail

// The image record that glim.h names: one per distinct name on
// Glim_image_list, owned by the image cache (image.cpp).
struct GlimImage {
  int width = 0, height = 0;               // as read
  int buffer_width = 0, buffer_height = 0; // of rgb, after resampling
  std::vector<unsigned char> rgb;          // rows top first
  std::string name;                        // the cache key, compared exactly
  int texel_count = 0;
  int texture_rows = 0, texture_columns = 0;
  int texture_id = 0;              // the counter's number, then the GL texture name
  std::vector<unsigned char> rgba; // texture_rows x texture_columns texels
  unsigned display_list = 0;       // binds the texture
  bool realised = false;           // made into a texture (now or at first draw)
  bool uploaded = false;           // the texture exists in GL
  GlimImage *next = nullptr;
};
