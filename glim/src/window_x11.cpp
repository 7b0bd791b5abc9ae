// window_x11.cpp - the toolkit's only Xlib and GLX code: the option parser,
// the display connection, visual choice with its fall-backs, the shared
// colormap, GL context, window properties, cursors, buffer swaps, reading
// window events and X cut buffer 0. GL state and the camera are gl_setup.cpp's; the outer window
// object and movable windows are made from panels (panel.cpp); the public
// globals are globals.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xmu/StdCmap.h>
#include <X11/Xutil.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Xlib-typed globals that the public header leaves out.
extern "C" {
// The visual chosen by GlimInitWindow; create_native_window builds the context, colormap and
// window from it.
XVisualInfo *Glimvi = nullptr;
XSizeHints GlimSizeHints;
Colormap GlimGetShareableColormap(XVisualInfo *vi);
}

namespace {

// Owns the text that glim_window_name points at; each Glim_Set_Window_Name call replaces it and
// repoints the name.
std::string window_name_storage = "Glim";
// Flags set by the option parser, read through startup_options and cleared by
// reset_startup_options.
glim::detail::StartupOptions startup;

// X cursor-font shapes, indexed by the style (0 to 3) given to Glim_Set_Mouse_Cursor.
constexpr int kCursorShapes[4] = {2, 30, 60, 150}; // arrow, cross, hand, watch
// choose_visual halves the sample count only while it is at least this much: starting at 16 it
// tries 8, 4 and 2, then gives up.
constexpr int kMinSamplesToHalve = 3;
// X event types above this come from extensions; next_window_event returns them untranslated.
constexpr int kLastXEventType = 33;

// Every start-up failure, a bad option value included, ends the process with
// this status: an application that never got its window has not succeeded.
constexpr int kStartupFailureStatus = 1;

[[noreturn]] void fail(const char *message) {
  std::printf("%s\n", message);
  std::exit(kStartupFailureStatus);
}

// Value parsers: the whole argument must be a number.
bool parse_int(const char *s, int *out) {
  // The whole string must parse: "12" passes, while "12x" and "" fail; leading spaces are accepted
  // by strtol.
  char *end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0') {
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}

bool parse_float(const char *s, float *out) {
  char *end = nullptr;
  const float v = std::strtof(s, &end);
  if (end == s || *end != '\0') {
    return false;
  }
  *out = v;
  return true;
}

// Takes the value of an option at argv[i]; ends the process when it is
// missing or does not parse.
template <class T, class Parse>
T option_value(int argc, char **argv, int *i, Parse parse, const char *missing, const char *bad) {
  // The option was the last argument, so there is no value to read.
  if (*i + 1 >= argc) {
    fail(missing);
  }
  // Advances the caller's index past the value, so the parsing loop does not treat it as an
  // argument.
  ++*i;
  T value{};
  if (!parse(argv[*i], &value)) {
    std::printf(bad, argv[*i]);
    std::exit(kStartupFailureStatus);
  }
  return value;
}

// Prints only; parsing carries on and the program keeps running.
void print_option_summary() {
  const char *lines[] = {"\nGlim Option Summary:",
                         " -v xx\t\t : Set verbosity. Default = 0.",
                         " -windowsz_x\t : Initial window width.",
                         " -windowsz_y\t : Initial window heigth.",
                         " -aspect_ratio\t : Aspect ratio.",
                         " -glim_test_capture : Record test file.",
                         " -glim_test_play\t : Read test file.",
                         " -h\t\t : Show options."};
  for (const char *line : lines) {
    std::printf("%s\n", line);
  }
}

// Index of the samples key in GlimConfiguration, or of the terminating None where multisampling
// would be added; the last slot if neither is found.
int samples_index() {
  for (int i = 0; i < GLIM_CONFIGURATION_SIZE; ++i) {
    if (GlimConfiguration[i] == GLIM_SAMPLES_ARB || GlimConfiguration[i] == None) {
      return i;
    }
  }
  return GLIM_CONFIGURATION_SIZE - 1;
}

XVisualInfo *choose(int *attributes) {
  return glXChooseVisual(Glimdpy, DefaultScreen(Glimdpy), attributes);
}

// Fall-back order: the full configuration, then fewer samples, then no multisampling, then single
// buffering; only when all of these fail does start-up end.
XVisualInfo *choose_visual() {
  XVisualInfo *vi = choose(GlimConfiguration);
  if (vi == nullptr && GlimMultiSample) {
    const int idx = samples_index();
    while (vi == nullptr && GlimConfiguration[idx + 1] >= kMinSamplesToHalve) {
      GlimConfiguration[idx + 1] /= 2;
      vi = choose(GlimConfiguration);
      if (vi != nullptr && Glim_verbose) {
        std::printf(" MultiSample reduced to max supported of %d\n", GlimConfiguration[idx + 1]);
      }
    }
    if (vi == nullptr) {
      if (Glim_verbose) {
        std::printf("Multi-sample DENIED.\n");
      }
      // This turns the samples key into None, which cuts the attribute list short before the
      // retry.
      glim_set_multisamp(0);
      vi = choose(GlimConfiguration);
    }
  }
  if (vi == nullptr) {
    std::printf("Double-Buffering DENIED.\n");
    // The retry leaves out the list's first attribute, which the message above and the
    // GlimDoubleBuffer reset treat as double buffering.
    vi = choose(GlimConfiguration + 1);
    if (vi == nullptr) {
      fail("Error: No RGB visual with depth buffer.");
    }
    GlimDoubleBuffer = 0;
  }
  return vi;
}

void create_native_window(int argc, char **argv) {
  // No shared context; True asks for direct rendering where the server allows it.
  GLXContext ctx = glXCreateContext(Glimdpy, Glimvi, nullptr, True);
  if (ctx == nullptr) {
    fail("could not create rendering context.");
  }
  XSetWindowAttributes swa;
  std::memset(&swa, 0, sizeof swa);
  swa.border_pixel = 0;
  swa.colormap = GlimGetShareableColormap(Glimvi);
  // These are the event kinds next_window_event translates; ConfigureNotify comes from
  // StructureNotifyMask.
  swa.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | ButtonMotionMask | ExposureMask | StructureNotifyMask;
  Glimwin = XCreateWindow(Glimdpy, RootWindow(Glimdpy, Glimvi->screen), 0, 0,
                          static_cast<unsigned>(GlimWindowSizeX),
                          static_cast<unsigned>(GlimWindowSizeY), 0, Glimvi->depth, InputOutput,
                          Glimvi->visual, CWBorderPixel | CWColormap | CWEventMask, &swa);
  XSetStandardProperties(Glimdpy, Glimwin, glim_window_name, "glxGlim", None, argv, argc,
                         &GlimSizeHints);
  XWMHints hints;
  std::memset(&hints, 0, sizeof hints);
  hints.flags = StateHint;
  hints.initial_state = NormalState;
  XSetWMHints(Glimdpy, Glimwin, &hints);
  // Registering WM_DELETE_WINDOW makes the window manager's close arrive as a ClientMessage, which
  // becomes a CloseRequest instead of breaking the connection.
  wmDeleteWindow = XInternAtom(Glimdpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(Glimdpy, Glimwin, &wmDeleteWindow, 1);
  glXMakeCurrent(Glimdpy, Glimwin, ctx);
}

} // namespace

// Arguments not starting with '-' and unknown options are skipped; an option's value is consumed
// so it is not read again, and a missing or bad value ends the process.
void Glim_AcceptCommandLineArguments(int argc, char **argv) {
  std::printf("\nUsing GLIM - V%1.2f\n\n", GLIM_VERSION);
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (arg == nullptr || arg[0] != '-') {
      continue;
    }
    if (std::strcmp(arg, "-glim_v") == 0) {
      Glim_verbose = option_value<int>(argc, argv, &i, parse_int, "ERROR: Missing verbosity level.",
                                       "ERROR: Bad verbosity level '%s'.\n");
      std::printf(" Setting verbosity to %d\n", Glim_verbose);
    } else if (std::strcmp(arg, "-windowsz_x") == 0) {
      GlimWindowSizeX =
          option_value<int>(argc, argv, &i, parse_int, "ERROR: Missing windowsz_x value.",
                            "ERROR: Bad windowsz_x '%s'.\n");
      std::printf(" Setting windowsz_x to %d\n", GlimWindowSizeX);
    } else if (std::strcmp(arg, "-windowsz_y") == 0) {
      GlimWindowSizeY =
          option_value<int>(argc, argv, &i, parse_int, "ERROR: Missing windowsz_y value.",
                            "ERROR: Bad windowsz_y '%s'.\n");
      std::printf(" Setting windowsz_y to %d\n", GlimWindowSizeY);
    } else if (std::strcmp(arg, "-aspect_ratio") == 0) {
      Glim_AspectAngle =
          option_value<float>(argc, argv, &i, parse_float, "ERROR: Missing Aspect Ratio value.",
                              "ERROR: Bad Aspect Ratio '%s'.\n");
      std::printf(" Setting Aspect Ratio to %g\n", Glim_AspectAngle);
    } else if (std::strcmp(arg, "-dz") == 0) {
      Glim_DZ = option_value<float>(argc, argv, &i, parse_float, "ERROR: Missing dz value.",
                                    "ERROR: Bad dz '%s'.\n");
      std::printf(" Setting DZ to %g\n", Glim_DZ);
    } else if (std::strcmp(arg, "-blend") == 0) {
      BLEND = 1;
      std::printf(" Setting BLEND\n");
    } else if (std::strcmp(arg, "-glim_test_capture") == 0) {
      startup.test_capture = true;
      glim::detail::start_test_capture();
    } else if (std::strcmp(arg, "-glim_test_play") == 0) {
      startup.test_play = true;
      glim_test_playback = 1;
    } else if (std::strcmp(arg, "-glim_make_movie") == 0) {
      startup.make_movie = true;
      glim::detail::start_movie_mode();
    } else if (std::strcmp(arg, "-h") == 0) {
      print_option_summary();
    }
  }
  glim::detail::clear_shift_state();
}

void GlimInitWindow(int width, int height, int argc, char **argv) {
  Glim_AcceptCommandLineArguments(argc, argv);
  // Sizes given on the command line win; width and height are used only where no positive size was
  // set.
  if (GlimWindowSizeX <= 0) {
    GlimWindowSizeX = width;
  }
  if (GlimWindowSizeY <= 0) {
    GlimWindowSizeY = height;
  }
  Glimdpy = XOpenDisplay(nullptr);
  if (Glimdpy == nullptr) {
    fail("Error: Could not open display.");
  }
  int error_base = 0;
  int event_base = 0;
  if (!glXQueryExtension(Glimdpy, &error_base, &event_base)) {
    fail("X-server has no OpenGL GLX extnsion!");
  }
  XVisualInfo *vi = choose_visual();
  if (GlimMultiSample) {
    // With multisampling granted the render quality hint is doubled.
    glim_render_quality_hint *= 2.0f;
  }
  Glimvi = vi;
  int accum_red = 0;
  glXGetConfig(Glimdpy, vi, GLX_ACCUM_RED_SIZE, &accum_red);
  glim_got_accumbuf = accum_red;
  if (vi->c_class != TrueColor) {
    fail("TrueColor visual required");
  }
  // When not native no X window or context is made, but cursors and the outer window object still
  // are.
  if (glim_native_window) {
    create_native_window(argc, argv);
  }
  for (int i = 0; i < 4; ++i) {
    glim_mouse_cursor_font[i] = XCreateFontCursor(Glimdpy, static_cast<unsigned>(kCursorShapes[i]));
  }
  GlimMakeOuterWindow();
}

// Prefers the visual's entry in the standard RGB_DEFAULT_MAP colormap so windows can share it, and
// otherwise creates a new colormap with no cells allocated.
Colormap GlimGetShareableColormap(XVisualInfo *vi) {
  if (vi->c_class != TrueColor) {
    fail("TrueColor visual required");
  }
  const Window root = RootWindow(Glimdpy, vi->screen);
  if (XmuLookupStandardColormap(Glimdpy, vi->screen, vi->visualid, static_cast<unsigned>(vi->depth),
                                XA_RGB_DEFAULT_MAP, False, True)) {
    XStandardColormap *maps = nullptr;
    int count = 0;
    if (XGetRGBColormaps(Glimdpy, root, &maps, &count, XA_RGB_DEFAULT_MAP)) {
      Colormap found = 0;
      // The first map whose visual matches is used.
      for (int i = 0; i < count && found == 0; ++i) {
        if (maps[i].visualid == vi->visualid) {
          found = maps[i].colormap;
        }
      }
      XFree(maps);
      if (found != 0) {
        return found;
      }
    }
  }
  return XCreateColormap(Glimdpy, root, vi->visual, AllocNone);
}

void GlimMakeOuterWindow(void) {
  // The start time is stamped before lighting and GL set-up, then the buffers are cleared and
  // swapped before the camera and defaults are set.
  glim_started_time = glim_report_time();
  GlimInitLighting();
  if (Glim_snifferrors(300) > 0) {
    std::printf("OGL Errors on initial read-in.\n");
  }
  glim::detail::clear_and_swap();
  Glim_Set_Camera(0, 100, -100, 0, 5, 510, 0, 0, 505);
  glim::detail::init_gl_defaults(BLEND != 0, GlimMultiSample != 0, Glim_verbose != 0);
  glim::detail::make_outer_window_object();
}

void Glim_RegisterWindowKillEventFunction(GlimObject *obj, void (*func)(void *param), void *param) {
  if (obj == nullptr) {
    return;
  }
  // Window content routes to its parent window, so the callback lands on the window that gets
  // closed.
  if (obj->kind == GLIM_KIND_WINDOW_CONTENT && obj->parent != nullptr) {
    obj = obj->parent;
  }
  obj->callback = func;
  obj->callback_param = param;
}

// -1 until the display is open.
int Glim_Connection_Fd(void) { return Glimdpy != nullptr ? ConnectionNumber(Glimdpy) : -1; }

void Glim_Get_Screen_Size(int *width, int *height) {
  // Uses a connection of its own that is closed before returning; on failure the outputs are left
  // untouched.
  Display *dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::printf("Error: Could not open display.\n");
    return;
  }
  *width = DisplayWidth(dpy, DefaultScreen(dpy));
  *height = DisplayHeight(dpy, DefaultScreen(dpy));
  XCloseDisplay(dpy);
}

void Glim_Set_Window_Name(const char *name) {
  window_name_storage = name != nullptr ? name : "";
  glim_window_name = window_name_storage.data();
}

void Glim_Set_Render_Quality_Hint(float q) {
  // Stores the reciprocal of the magnitude, with a tiny bias against dividing by zero: q = 4 or -4
  // gives 0.25, and q = 0 gives about 1e12.
  glim_render_quality_hint = 1.0f / (std::abs(q) + 1e-12f);
}

// The samples key sits at idx, its count at idx+1 and None at idx+2; zero samples turn the key
// into None, which ends the list there.
void glim_set_multisamp(int samples) {
  const int idx = samples_index();
  if (samples != 0) {
    if (GlimConfiguration[idx] != GLIM_SAMPLES_ARB) {
      if (idx + 2 >= GLIM_CONFIGURATION_SIZE) {
        return; // no room: the list is full
      }
      GlimConfiguration[idx] = GLIM_SAMPLES_ARB;
      GlimConfiguration[idx + 2] = None;
    }
    GlimConfiguration[idx + 1] = samples;
    GlimMultiSample = 1;
  } else if (GlimConfiguration[idx] == GLIM_SAMPLES_ARB) {
    GlimConfiguration[idx] = None;
    GlimMultiSample = 0;
  }
}

void glim_set_not_native_window(void) { glim_native_window = 0; }

void glim_set_realize_image(int flag) { glim_realize_image = flag; }

void GlimUpdateWindow(int width, int height) {
  GlimWindowSizeX = width;
  GlimWindowSizeY = height;
}

void Glim_Set_Mouse_Cursor(int style) {
  // Styles index the four cursors made in GlimInitWindow.
  if (style < 0 || style > 3) {
    std::printf("Glim_Set_Mouse_Cursor: Bad style %d\n", style);
    return;
  }
  if (Glimdpy != nullptr && Glimwin != 0) {
    XDefineCursor(Glimdpy, Glimwin, glim_mouse_cursor_font[style]);
  }
  glim_current_mouse_cursor_style = style;
}

void Glim_swap_buffers(void) {
  // Single-buffered or windowless drawing is only flushed.
  if (GlimDoubleBuffer && Glimdpy != nullptr && Glimwin != 0) {
    glXSwapBuffers(Glimdpy, Glimwin);
  } else {
    glFlush();
  }
}

namespace glim::detail {

void make_outer_window_object() {
  GlimMakePanel(nullptr, GLIM_PANEL_FLAT, GlimSetColor(0.75f, 0.75f, 0.75f), 0, 0, 100, 100);
  Glim_Default_Button_Color = GlimSetColor(0.75f, 0.75f, 0.75f);
  set_hover_style(GlimSetColor(1.0f, 1.0f, 0.75f), GlimSetColor(0, 0, 0));
}

const StartupOptions &startup_options() { return startup; }

void reset_startup_options() { startup = StartupOptions{}; }

// Non-blocking: XPending reports events already queued or readable without waiting.
bool window_events_pending() { return Glimdpy != nullptr && XPending(Glimdpy) > 0; }

WindowEvent next_window_event() {
  XEvent xe;
  XNextEvent(Glimdpy, &xe);
  WindowEvent ev;
  // Extension events come back as a default WindowEvent, and so do core types the switch does not
  // name.
  if (xe.type > kLastXEventType) {
    return ev;
  }
  switch (xe.type) {
  case KeyPress:
  case KeyRelease:
    ev.type = xe.type == KeyPress ? WindowEvent::KeyDown : WindowEvent::KeyUp;
    // Index 0 takes the keysym with no modifiers applied.
    ev.keysym = static_cast<long>(XLookupKeysym(&xe.xkey, 0));
    break;
  case ButtonPress:
  case ButtonRelease:
    ev.type = xe.type == ButtonPress ? WindowEvent::ButtonDown : WindowEvent::ButtonUp;
    ev.x = xe.xbutton.x;
    ev.y = xe.xbutton.y;
    ev.button = static_cast<int>(xe.xbutton.button);
    break;
  case MotionNotify:
    ev.type = WindowEvent::PointerMove;
    ev.x = xe.xmotion.x;
    ev.y = xe.xmotion.y;
    break;
  case ConfigureNotify:
    ev.type = WindowEvent::Resize;
    ev.width = xe.xconfigure.width;
    ev.height = xe.xconfigure.height;
    break;
  case Expose:
    ev.type = WindowEvent::Exposed;
    break;
  case ClientMessage:
    // Only the delete-window protocol message becomes a CloseRequest; other client messages stay
    // default.
    if (static_cast<Atom>(xe.xclient.data.l[0]) == wmDeleteWindow) {
      ev.type = WindowEvent::CloseRequest;
    }
    break;
  default:
    break;
  }
  return ev;
}

void map_window() {
  if (Glimdpy != nullptr && Glimwin != 0) {
    XMapWindow(Glimdpy, Glimwin);
    // Flushing sends the map request at once instead of waiting for the next read.
    XFlush(Glimdpy);
  }
}

// ---- X cut buffer 0 ----

namespace {

// A second connection to the default display for the length of one copy or
// paste.
class CutBufferConnection {
public:
  // A display that will not open leaves dpy_ null; every caller checks get() before use.
  CutBufferConnection() : dpy_(XOpenDisplay(nullptr)) {
    if (dpy_ == nullptr) {
      std::printf("Glim Error: Could not open display for the cut buffer.\n");
    }
  }
  ~CutBufferConnection() {
    if (dpy_ != nullptr) {
      XCloseDisplay(dpy_);
    }
  }
  CutBufferConnection(const CutBufferConnection &) = delete;
  CutBufferConnection &operator=(const CutBufferConnection &) = delete;
  Display *get() const { return dpy_; }

  // Asks the owner of the PRIMARY selection, if there is one, to convert it
  // into the root window's CUT_BUFFER0 property.
  void request_primary() const {
    XConvertSelection(dpy_, XA_PRIMARY, XA_STRING, XA_CUT_BUFFER0, DefaultRootWindow(dpy_),
                      CurrentTime);
  }
  // The most bytes one property change can carry on this connection.
  size_t max_bytes() const {
    // The size is in 4-byte units; 0 means the server has no big-requests support, so the core
    // limit is used. Example: 65535 units gives 262140 - 64 = 262076 bytes.
    long units = XExtendedMaxRequestSize(dpy_);
    if (units == 0) {
      units = XMaxRequestSize(dpy_);
    }
    constexpr long kRequestHeader = 64;
    const long bytes = units * 4 - kRequestHeader;
    return bytes > 0 ? static_cast<size_t>(std::min<long>(bytes, INT_MAX)) : 0;
  }

private:
  Display *dpy_;
};

// X errors on the short-lived connection (the server refusing a large
// property, say) are noted instead of ending the process; the previous
// handler is put back afterwards.
class ErrorTrap {
public:
  // The flag is static so the plain-function handler can set it; each new trap clears it.
  ErrorTrap() : previous_(XSetErrorHandler(&ErrorTrap::note)) { failed_ = false; }
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  ErrorTrap(const ErrorTrap &) = delete;
  ErrorTrap &operator=(const ErrorTrap &) = delete;
  static bool failed() { return failed_; }

private:
  static int note(Display *, XErrorEvent *) {
    failed_ = true;
    return 0;
  }
  static inline bool failed_ = false;
  XErrorHandler previous_;
};

struct XFreeDeleter {
  void operator()(char *p) const { XFree(p); }
};

} // namespace

// Text longer than one request can carry is refused up front; XSync waits for the server's replies
// so any error reaches the trap before it is removed.
bool store_cut_buffer(std::string_view text) {
  CutBufferConnection x;
  if (x.get() == nullptr) {
    return false;
  }
  if (text.size() > x.max_bytes()) {
    std::printf("Glim Error: %zu bytes are too many for the cut buffer; nothing copied.\n",
                text.size());
    return false;
  }
  ErrorTrap trap;
  x.request_primary();
  XStoreBytes(x.get(), text.data(), static_cast<int>(text.size()));
  XSync(x.get(), False);
  if (ErrorTrap::failed()) {
    std::printf("Glim Error: the X server refused the cut buffer; nothing copied.\n");
    return false;
  }
  return true;
}

std::optional<std::string> fetch_cut_buffer() {
  CutBufferConnection x;
  if (x.get() == nullptr) {
    return std::nullopt;
  }
  ErrorTrap trap;
  x.request_primary();
  int count = 0;
  // Xlib allocates the fetched bytes and they must go back through XFree, which the deleter does
  // when bytes leaves scope.
  const std::unique_ptr<char, XFreeDeleter> bytes(XFetchBytes(x.get(), &count));
  XSync(x.get(), False);
  // Any X error during the exchange counts as failure, even when bytes came back.
  if (bytes == nullptr || count < 0 || ErrorTrap::failed()) {
    return std::nullopt;
  }
  return std::string(bytes.get(), static_cast<size_t>(count));
}

} // namespace glim::detail
