// globals.cpp - every public global of the toolkit, grouped by area, with the
// two things that must know all of them: the list of globals that name an
// object (removal clears them) and the reset that puts the whole toolkit
// back as a fresh process has it (for tests). The areas keep their private
// state in their own files and give the reset one function each.
#include "glim_internal.h"

// For the visual attribute names of GlimConfiguration only; Xlib and GLX are
// called from window_x11.cpp alone.
#include <GL/glx.h>

#include <cstring>
#include <type_traits>
#include <vector>

// ---- object tree --------------------------------------------------------------
GlimObject *GlimRootObject = nullptr;
GlimObject *GlimOuterWindow = nullptr;
GlimObject *Glim_PermObjBoundary = nullptr;
float Glim_window_level = glim::detail::kMinWindowLevel;
float Glim_DZ = 2.0f;
float Glim_sqrtaspect = 1.0f;

// ---- objects named by the input, list and slider code -----------------------
GlimObject *Glim_Selected_Item = nullptr;    // selection lists
GlimObject *Glim_ClickedObject = nullptr;    // mouse: caught by the last press
GlimObject *Glim_keyboard_focus = nullptr;   // keyboard: the text taking keys
GlimObject *glim_highlighted_text = nullptr; // keyboard: the selection's highlight
GlimObject *glim_last_scrollable = nullptr;  // sliders: what the wheel scrolls
GlimObject *Glim_OpenMenu = nullptr;         // menus: the innermost open menu

// ---- file browser ----------------------------------------------------------------
GlimObject *Glim_fbwindow = nullptr;
int32_t Glim_fbwindow_state = 0;
char *Glim_fb_prompt = nullptr;
void (*Glim_fb_callback)(char *path, char *wildcard) = nullptr;
int32_t Glim_fb_maxlen = 0;
char *Glim_fb_dnptr = nullptr;
char *Glim_fb_fnptr = nullptr;
char *Glim_fb_wcptr = nullptr;
char Glim_fb_dirname[2048] = "";
char Glim_fb_filename[2048] = "";
char Glim_fb_wildcard[512] = "";
char Glim_fb_Selected[4096] = "";
int32_t Glim_fb_dirsonly = 0;
int32_t Glim_fb_allowfiles = 0;
int32_t Glim_fb_showdotfiles = 1;
float glim_fb_width = -1.0f;
float glim_fb_height = 0.0f;
float glim_fb_hcenter_offset = 0.0f;
float glim_fb_vcenter_offset = 0.0f;
GlimObject *Glim_fb_filename_formbox = nullptr;
GlimObject *Glim_fb_wildcard_formbox = nullptr;
GlimWordList *Glim_fb_altdirs = nullptr;
int32_t glim_fb_current_day = 0;

// ---- window, GL context and start-up ----------------------------------------------
// The Xlib-typed ones that glim.h leaves out (the visual, the size hints)
// live in window_x11.cpp.
struct _XDisplay *Glimdpy = nullptr;
unsigned long Glimwin = 0;
int32_t GlimWindowSizeX = -1;
int32_t GlimWindowSizeY = -1;
int32_t GlimConfiguration[GLIM_CONFIGURATION_SIZE] = {
    GLX_DOUBLEBUFFER, GLX_RGBA, GLX_DEPTH_SIZE, 12, GLX_RED_SIZE, 1,
    GLX_GREEN_SIZE,   1,        GLX_BLUE_SIZE,  1,  None};
int32_t GlimDoubleBuffer = 1;
int32_t GlimMultiSample = 0;
int32_t BLEND = 0;
int32_t glim_native_window = 1;
int32_t glim_got_accumbuf = 1;
float glim_render_quality_hint = 1.0f;
int32_t Glim_verbose = 0;
float Glim_AspectAngle = 1.0f;
namespace {
char default_window_name[] = "Glim";
}
char *glim_window_name = default_window_name;
unsigned long wmDeleteWindow = 0;
unsigned long glim_mouse_cursor_font[4] = {0, 0, 0, 0};
int32_t glim_current_mouse_cursor_style = 0;
GlimCamera GlimCameraPosition = {};

// ---- scene rendering -------------------------------------------------------------
const float Glim_BLACK[4] = {0.0f, 0.0f, 0.0f, 1.0f};
float Glim_border_thickness = 1.0f;
int32_t glim_render_qual_level = 0;
int32_t glim_highest_qual_tried = 0;
int32_t glim_last_render_quality = 0;
int32_t glim_suspend_quality_adjustments = 0;
int32_t allow_cpu_antialiasing = 1;
double glim_aatime = 0.0;

// ---- update loop ------------------------------------------------------------------
int32_t Glim_Display_Changed = 0;
int32_t Glim_nondraws = 0;
double GLIM_FRAME_PERIOD = 0.0;
double glim_last_redraw_time = 0.0;
int32_t Glim_windowmapped_state = 0;
double glim_started_time = 0.0;
int32_t Glim_MousePixX = 0;
int32_t Glim_MousePixY = 0;
int32_t Glim_showkey = 0;

// ---- panels and buttons -------------------------------------------------------
int32_t Glim_Default_Button_Outline_Style = 1;
GlimColor Glim_Default_Button_Color = {0.75f, 0.75f, 0.75f};
float Glim_Default_Button_BorderThickness = 1.0f;

// ---- keyboard and mouse ----------------------------------------------------------
GlimKeyboardState Glim_Keyboard_state = {0, 0, 0, 0, -1, 0, 0, 0}; // no selection
int (*Glim_Keyboard_Callback)(signed char key) = nullptr;
float Glim_MouseX = 0.0f;
float Glim_MouseY = 0.0f;
float Glim_ClickedX = 0.0f;
float Glim_ClickedY = 0.0f;
int32_t Glim_Clicked_MouseButton = 0;
int32_t Glim_PreviousMouseState = 1; // released
void (*Glim_MouseClick_Callback)(int state) = nullptr;
void (*Glim_MouseMove_Callback)(void) = nullptr;

// ---- fonts ------------------------------------------------------------------------
// The shared fonts are built once and live as long as the process (their
// display lists with them): the reset leaves them alone.
GlimFont *Glim_Vect_Font = nullptr;
GlimFont *Glim_Default_Font = nullptr;
float Glim_letter_x0 = 0.0f;
float Glim_letter_h_scale = 0.0f;
float Glim_letter_v_scale = 0.0f;
float Glim_letter_slant = 0.0f;
float Glim_letter_xpos = 0.0f;
float Glim_letter_ypos = 0.0f;
float Glim_letter_zpos = 0.0f;
int32_t Glim_letter_orientation = 0;

// ---- images -------------------------------------------------------------------------
int32_t glim_realize_image = 1;
GlimImage *Glim_image_list = nullptr; // the cache; reset_images frees it
int32_t GlimTextureNumber = 0;
int32_t glim_snapshot_size = 1;
int32_t glim_make_movie = 0;
int32_t glim_movieframe = 0;

// ---- sliders ------------------------------------------------------------------------
float glim_default_slider_width = 3.0f; // thickness of new sliders, percent of the container
// ---- menus ------------------------------------------------------------------------------
int32_t Glim_MenuDepth = 0;
GlimObject *glim_pulldown_mousehighlight = nullptr;
float glim_pulldown_mhlight_prev_panel_color[4] = {0, 0, 0, 0};
float glim_pulldown_mhlight_prev_text_color[4] = {0, 0, 0, 0};

// ---- hover boxes --------------------------------------------------------------------
// The registered texts are hover.cpp's own.
GlimObject *glim_hover_active_box = nullptr;
float glim_hover_last_x = -1.0f;
float glim_hover_last_y = -1.0f;
double glim_hover_last_mousemove_time = 0.0;
float glim_hover_timeout = 0.75f;
int32_t glim_hoverboxes_enabled = 1;
float glim_hover_text_size = 1.4f;
GlimColor glim_hover_panel_color = {1.0f, 1.0f, 0.75f};
GlimColor glim_hover_text_color = {0.0f, 0.0f, 0.0f};

// ---- test capture and playback ---------------------------------------------------
FILE *glim_test_file = nullptr;
int32_t glim_test_playback = 0;
int32_t glim_test_capnum = 0;
GlimObject *glim_playtest_pause_window = nullptr;

namespace {

// Every global that names an object. Removing an object clears those that
// name it; a new global of this sort belongs here too.
GlimObject **const kObjectReferences[] = {
    &GlimOuterWindow,
    &Glim_Selected_Item,
    &Glim_ClickedObject,
    &Glim_keyboard_focus,
    &glim_highlighted_text,
    &glim_last_scrollable,
    &Glim_OpenMenu,
    &Glim_fbwindow,
    &Glim_fb_filename_formbox,
    &Glim_fb_wildcard_formbox,
    &glim_pulldown_mousehighlight,
    &glim_hover_active_box,
    // test playback: the pause window and the pointer arrow
    &glim_playtest_pause_window,
    &glim::detail::playback_arrow[0],
    &glim::detail::playback_arrow[1],
    &glim::detail::playback_arrow[2],
};

// A global and the bytes it was defined with; restore() writes them back.
// The lists below are filled before main() runs, when every global still
// holds the value of its definition above.
class Initial {
public:
  template <class T> explicit Initial(T &var) : where_(&var), bytes_(sizeof var) {
    static_assert(std::is_trivially_copyable_v<T>, "restored byte for byte");
    std::memcpy(bytes_.data(), &var, sizeof var);
  }
  void restore() const { std::memcpy(where_, bytes_.data(), bytes_.size()); }

private:
  void *where_;
  std::vector<unsigned char> bytes_;
};

// What the reset puts back always. A new public global belongs here (or in
// the next list, or with the fonts if it lives as long as the process).
const Initial kToolkitGlobals[] = {
    // object tree and the objects it names
    Initial(GlimRootObject),
    Initial(GlimOuterWindow),
    Initial(Glim_PermObjBoundary),
    Initial(Glim_window_level),
    Initial(Glim_DZ),
    Initial(Glim_sqrtaspect),
    Initial(Glim_Selected_Item),
    Initial(Glim_ClickedObject),
    Initial(Glim_keyboard_focus),
    Initial(glim_highlighted_text),
    Initial(glim_last_scrollable),
    Initial(Glim_OpenMenu),
    // file browser (its prompt and directory menu are freed by its reset)
    Initial(Glim_fbwindow),
    Initial(Glim_fbwindow_state),
    Initial(Glim_fb_callback),
    Initial(Glim_fb_maxlen),
    Initial(Glim_fb_dnptr),
    Initial(Glim_fb_fnptr),
    Initial(Glim_fb_wcptr),
    Initial(Glim_fb_dirname),
    Initial(Glim_fb_filename),
    Initial(Glim_fb_wildcard),
    Initial(Glim_fb_Selected),
    Initial(Glim_fb_dirsonly),
    Initial(Glim_fb_allowfiles),
    Initial(Glim_fb_showdotfiles),
    Initial(glim_fb_width),
    Initial(glim_fb_height),
    Initial(glim_fb_hcenter_offset),
    Initial(glim_fb_vcenter_offset),
    Initial(Glim_fb_filename_formbox),
    Initial(Glim_fb_wildcard_formbox),
    Initial(glim_fb_current_day),
    // start-up options and settings that no window depends on
    Initial(glim_render_quality_hint),
    Initial(Glim_verbose),
    Initial(Glim_AspectAngle),
    Initial(glim_window_name),
    // rendering
    Initial(Glim_border_thickness),
    Initial(glim_render_qual_level),
    Initial(glim_highest_qual_tried),
    Initial(glim_last_render_quality),
    Initial(glim_suspend_quality_adjustments),
    Initial(allow_cpu_antialiasing),
    Initial(glim_aatime),
    // update loop
    Initial(Glim_Display_Changed),
    Initial(Glim_nondraws),
    Initial(GLIM_FRAME_PERIOD),
    Initial(glim_last_redraw_time),
    Initial(glim_started_time),
    Initial(Glim_MousePixX),
    Initial(Glim_MousePixY),
    Initial(Glim_showkey),
    // panels and buttons
    Initial(Glim_Default_Button_Outline_Style),
    Initial(Glim_Default_Button_Color),
    Initial(Glim_Default_Button_BorderThickness),
    // keyboard and mouse
    Initial(Glim_Keyboard_state),
    Initial(Glim_Keyboard_Callback),
    Initial(Glim_MouseX),
    Initial(Glim_MouseY),
    Initial(Glim_ClickedX),
    Initial(Glim_ClickedY),
    Initial(Glim_Clicked_MouseButton),
    Initial(Glim_PreviousMouseState),
    Initial(Glim_MouseClick_Callback),
    Initial(Glim_MouseMove_Callback),
    // stroke drawing state
    Initial(Glim_letter_x0),
    Initial(Glim_letter_h_scale),
    Initial(Glim_letter_v_scale),
    Initial(Glim_letter_slant),
    Initial(Glim_letter_xpos),
    Initial(Glim_letter_ypos),
    Initial(Glim_letter_zpos),
    Initial(Glim_letter_orientation),
    // images
    Initial(glim_realize_image),
    // sliders
    Initial(glim_default_slider_width),
    // menus
    Initial(Glim_MenuDepth),
    Initial(glim_pulldown_mousehighlight),
    Initial(glim_pulldown_mhlight_prev_panel_color),
    Initial(glim_pulldown_mhlight_prev_text_color),
    // hover boxes
    Initial(glim_hover_active_box),
    Initial(glim_hover_last_x),
    Initial(glim_hover_last_y),
    Initial(glim_hover_last_mousemove_time),
    Initial(glim_hover_timeout),
    Initial(glim_hoverboxes_enabled),
    Initial(glim_hover_text_size),
    Initial(glim_hover_panel_color),
    Initial(glim_hover_text_color),
    Initial(Glim_image_list),
    Initial(GlimTextureNumber),
    Initial(glim_snapshot_size),
    Initial(glim_make_movie),
    Initial(glim_movieframe),
    // test capture and playback (reset_capture closes the file first)
    Initial(glim_test_file),
    Initial(glim_test_playback),
    Initial(glim_test_capnum),
    Initial(glim_playtest_pause_window),
};

// What start-up made for the window system and what the GL state was set up
// from: put back only while no display is open, so that a test process can
// open its window once and reset between tests.
const Initial kWindowGlobals[] = {
    Initial(Glimdpy),
    Initial(Glimwin),
    Initial(GlimWindowSizeX),
    Initial(GlimWindowSizeY),
    Initial(GlimConfiguration),
    Initial(GlimDoubleBuffer),
    Initial(GlimMultiSample),
    Initial(BLEND),
    Initial(glim_native_window),
    Initial(glim_got_accumbuf),
    Initial(wmDeleteWindow),
    Initial(glim_mouse_cursor_font),
    Initial(glim_current_mouse_cursor_style),
    Initial(GlimCameraPosition),
    Initial(Glim_windowmapped_state),
};

// Each area's own state, emptied by one function in the area's file. A new
// area with private state (queues, caches, open files) adds its line here.
void (*const kAreaResets[])() = {
    glim::detail::reset_timers_and_events, // update_loop.cpp
    glim::detail::reset_scene,             // scene.cpp
    glim::detail::reset_render_quality,    // render_quality.cpp
    glim::detail::reset_startup_options,   // window_x11.cpp
    glim::detail::use_wall_clock,          // clock.cpp
    glim::detail::reset_file_paths,        // file_paths.cpp
    glim::detail::reset_file_browser,      // file_browser.cpp
    glim::detail::reset_tabs,              // tabs.cpp
    glim::detail::reset_hover,             // hover.cpp
    glim::detail::reset_images,            // image.cpp: the image cache
    glim::detail::reset_capture,           // capture.cpp
};

} // namespace

namespace glim::detail {

void forget_object(GlimObject *obj) {
  for (GlimObject **ref : kObjectReferences) {
    if (*ref == obj) {
      *ref = nullptr;
    }
  }
  // The boundary names the oldest object made after it: losing it moves the
  // boundary to the next older one, so that Glim_ClearAll still stops there.
  if (Glim_PermObjBoundary == obj) {
    Glim_PermObjBoundary = obj->next;
  }
}

std::span<GlimObject **const> object_references() { return kObjectReferences; }

void reset_toolkit() {
  while (GlimRootObject != nullptr) {
    Glim_RemoveObject(GlimRootObject);
  }
  for (void (*reset_area)() : kAreaResets) {
    reset_area();
  }
  for (const Initial &g : kToolkitGlobals) {
    g.restore();
  }
  const bool display_open = Glimdpy != nullptr;
  if (!display_open) {
    for (const Initial &g : kWindowGlobals) {
      g.restore();
    }
  }
  if (GlimMultiSample) {
    glim_render_quality_hint *= 2.0f; // as start-up leaves it with multisampling
  }
  if (display_open) {
    glim_started_time = glim_report_time();
    make_outer_window_object();
  }
}

} // namespace glim::detail
