/**
 * @file glim.h
 * The whole application interface of the GLIM toolkit.
 *
 * GLIM draws an object tree of panels, text, buttons, plots and more with
 * immediate-mode OpenGL on Xlib/GLX. Coordinates are percent of the window:
 * x 0..100 left to right, y 0..100 top to bottom. Plain C interface: usable
 * from C and C++. Every toolkit call must come from one thread.
 */
#ifndef GLIM_H
#define GLIM_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Object model and object tree ------------------------------------- */

/** The record of every toolkit object (see struct GlimObject). */
typedef struct GlimObject GlimObject;
/** Image record of the image cache; defined by the image code. */
typedef struct GlimImage GlimImage;

/** Values of GlimObject.kind: what the object is and how input treats it. */
enum {
  GLIM_KIND_PANEL = 1,
  GLIM_KIND_TEXT = 2,
  GLIM_KIND_BUTTON = 3,
  GLIM_KIND_FORMBOX = 4,
  GLIM_KIND_LINE = 5,
  GLIM_KIND_HSLIDER = 6,
  GLIM_KIND_VSLIDER = 7,
  GLIM_KIND_TEXT_SCROLLBAR = 8,
  GLIM_KIND_WINDOW_FRAME = 10,
  GLIM_KIND_WINDOW_CONTENT = 11,
  GLIM_KIND_MENU = 12,
  GLIM_KIND_MENU_ITEM = 14,
  GLIM_KIND_SUBMENU = 15,
  GLIM_KIND_RADIO = 20,
  GLIM_KIND_TOGGLE = 30,
  GLIM_KIND_SELECTION_LIST = 40,
  GLIM_KIND_SELECTION_ITEM = 41,
  GLIM_KIND_LIST_COORDINATOR = 42,
  GLIM_KIND_DISK = 200,
  GLIM_KIND_CIRCLE = 250,
  GLIM_KIND_TAB_BUTTON = 300,
  GLIM_KIND_TABBED_PANEL = 301, /* the outer panel of a tab group; owns the group */
  GLIM_KIND_BOX = 500,
  GLIM_KIND_USER_GL = 1000,
  GLIM_KIND_GAUGE = 2002,
  GLIM_KIND_LED_METER = 2100,
  GLIM_KIND_BAR_METER = 2200,
  GLIM_KIND_PLOT = 2300
};

/** Values of GlimObject.draw_kind: which drawer the renderer uses. */
enum {
  GLIM_DRAW_PANEL = 1,
  GLIM_DRAW_TEXT = 2,
  GLIM_DRAW_BUTTON = 3,
  GLIM_DRAW_LINE = 5,
  GLIM_DRAW_RADIO_FIRST = 20,
  GLIM_DRAW_RADIO = 21,
  GLIM_DRAW_TOGGLE = 30,
  GLIM_DRAW_TRIANGLE = 100,
  GLIM_DRAW_DISK = 200,
  GLIM_DRAW_CIRCLE = 250,
  GLIM_DRAW_BOX = 500,
  GLIM_DRAW_USER_GL = 1000,
  GLIM_DRAW_NOTHING = 2000
};

/** Bit of GlimObject.hover_flags: a hover box is registered for the object. */
#define GLIM_HOVER_REGISTERED 1

/** One record for every toolkit object. Boxes: x1..y2 in percent of the
   parent's absolute box, xleft..ybottom in percent of the window. Several
   fields mean different things for different kinds; their comments give
   each meaning with the kinds it belongs to. */
struct GlimObject {
  int32_t kind;      /**< GLIM_KIND_*: what the object is to input and the API */
  int32_t draw_kind; /**< GLIM_DRAW_*: which drawer draws it */
  /** Panel-drawn: its style, GLIM_PANEL_* (a button's state shows here).
     Disk: 1 draws it shaded. Selection-list item: 1 while selected. */
  int32_t subtype;
  int32_t list_id; /**< user GL object: its display list */
  /** Owned heap copy. Text: its string. Layout grid: its column-width table,
     one float per column. */
  char *text;
  /** Kind-specific link, not owned. Text: its font (null: the default font).
     Image panel, button icon: null or eight texture coordinates. Tabbed
     panel: its content area. Layout grid: its current row; a grid row: its
     last cell. */
  void *aux;
  /** @{ */
  /** The percent box. Line, box: the end points. Disk: the centre and the
     centre plus the radii. Triangle: two vertices in window percent (the
     third is xleft, ytop). A plot's hidden range line: xmin, ymin, xmax,
     ymax in data units. */
  float x1, y1, x2, y2;
  /** @} */
  float scale; /**< text: size factor */
  /** Panel: bevel width factor. Line, box, circle, text: line width. Layout
     grid: column gap. */
  float thickness;
  /** Text: shear (drawn sheared by minus it). Image panel, button icon:
     orientation 1..7 of the image (0: as read). Line, box: stipple repeat
     factor (stippled while above 0). Layout grid: row gap. */
  float slant;
  /** Text: square root of the glyphs' aspect. Selection list: its rows'
     aspect. Layout grid: default row height. */
  float sqrtaspect;
  /** @{ */
  /** The absolute box, in percent of the window (computed from the relative box). */
  float xleft, xright, ytop, ybottom;
  /** @} */
  /** Depth: a fraction of Glim_DZ above the parent. */
  float z;
  /** RGBA colour. */
  float color[4];
  /** @{ */
  /** Scroll offset of the content, in percent. */
  float scroll_x, scroll_y;
  /** @} */
  /** Text: characters hidden at the start of every line. Bar-meter bar: 1
     horizontal, 0 vertical. Layout grid: current column index. */
  int32_t text_offset;
  /** Text: first line shown. Selection list: scroll-bar state (-1 none yet, 1
     has one, -2 and 2 master of coordinated lists without and with one, 3
     coordinated slave). Layout grid: current row index. */
  int32_t first_row;
  /** Text box, selection list: lines shown (1 at creation). LED meter: number
     of lamps. Layout grid: row count. */
  int32_t rows;
  /** Form-box text, selection list: characters per line. Layout grid: column
     count. */
  int32_t max_chars;
  int32_t item_count; /**< selection list, tabbed panel: number of items */
  /** Panel-drawn: nonzero draws the black outline. Text: nonzero turns it a
     quarter turn counter-clockwise. Line, box: the 16-bit stipple pattern,
     sign-extended. */
  char outline_style;
  /** What a click does: 0 nothing, 1 click, 2 text editing, 3 and 4 knob of a
     horizontal and a vertical slider, 5 knob of a text scrollbar, 6 trough. */
  unsigned char mouse_sensitive;
  signed char state;   /**< button, toggle, radio: logical state */
  char invisible;      /**< not drawn; its children are */
  char clip_to_parent; /**< it and its subtree are clipped to the parent */
  char hover_flags;    /**< GLIM_HOVER_REGISTERED */
  /** The object alone (not its children) is clipped to this object's box.
     List coordinator (drawn as nothing): the list it links to. */
  GlimObject *clip_object;
  GlimImage *image; /**< not owned: belongs to the image cache */
  /** Press callback of buttons, radio buttons, menu items and window kill boxes. */
  void (*callback)(void *param);
  /** A form box's callback: its text when the user commits it. */
  void (*edit_callback)(char *text, void *param);
  /** A slider's callback: its new value. */
  void (*value_callback)(void *param, float value);
  /** A toggle's callback: its new state. */
  void (*toggle_callback)(int state, void *param);
  /** The callbacks' argument. Plot: its strip-chart record (owned). */
  void *callback_param;
  /** The parent; null for top-level objects. */
  GlimObject *parent;
  /** First visible child (drawn first, under its siblings). */
  GlimObject *children;
  /** First hidden child: kept, not drawn. */
  GlimObject *hidden_children;
  /** Next sibling in the parent's list. */
  GlimObject *next;
};

extern GlimObject *GlimRootObject;       /**< head of the top-level list */
extern GlimObject *GlimOuterWindow;      /**< first top-level object; null once removed */
extern GlimObject *Glim_PermObjBoundary; /**< root head when Set_PermanentObjs ran */
extern float Glim_window_level;          /**< depth of the next movable window */
extern float Glim_DZ;                    /**< depth step parent to child */
extern float Glim_sqrtaspect;            /**< text aspect copied into new objects */

/** Object references held by the input, list and slider code; removing an
   object clears every one of them that names it. */
extern GlimObject *Glim_Selected_Item;
/** The object the last press hit (and that follows a drag). */
extern GlimObject *Glim_ClickedObject;
/** The text that takes the keys, or null. */
extern GlimObject *Glim_keyboard_focus;
/** The selection highlight of the focused text, or null. */
extern GlimObject *glim_highlighted_text;
/** The last list or text box that the wheel scrolled. */
extern GlimObject *glim_last_scrollable;
extern GlimObject *Glim_OpenMenu; /**< the innermost open pull-down menu */

/** A new zero-filled object of the kind (scale, thickness and rows 1, the current text aspect) at
 * the front of the parent's children, or of the top-level list when parent is null. */
GlimObject *Glim_add_object(int kind, GlimObject *parent);
/** Puts obj at the front of the parent's visible children; with a null parent, at the front of
 * the top-level list (the first top-level object becomes GlimOuterWindow). */
void Glim_object_attach(GlimObject *parent, GlimObject *obj);
/** Puts obj after the parent's visible children (a null parent: as Glim_object_attach). */
void Glim_object_attach_at_end(GlimObject *parent, GlimObject *obj);
/** Puts obj after the parent's hidden children (kept, not drawn); the parent must not be null. */
void Glim_object_attach_hidden(GlimObject *parent, GlimObject *obj);
/** Puts obj at the front of the parent's hidden children; the parent must not be null. */
void Glim_object_quick_attach_hidden(GlimObject *parent, GlimObject *obj);
/** The same as Glim_object_quick_attach_hidden. */
void Glim_object_attach_hidden_at_front(GlimObject *parent, GlimObject *obj);
/** Takes obj out of its parent's visible children (or the top-level list); it keeps its subtree. */
void Glim_object_detach(GlimObject *obj);
/** Takes obj out of its parent's hidden children. */
void Glim_object_detach_hidden(GlimObject *obj);
/** Takes obj out of whichever list of its parent holds it, visible or hidden. */
void Glim_object_detach_any(GlimObject *obj);
/** Computes obj's absolute box (window percent) from its relative box and the parent's absolute
 * box. */
void Glim_calculate_object_position(GlimObject *parent, GlimObject *obj);
/** Recomputes obj's absolute box from its parent (a top-level object: its own box); recurse nonzero
 * does its whole subtree too. */
void Glim_object_correct_position(GlimObject *obj, int recurse);
/** Moves obj and its subtree in window percent: by dx, dy, or (absolute nonzero) so that its
 * top-left corner lands at dx, dy. The relative boxes stay. */
void Glim_position_object(GlimObject *obj, int absolute, float dx, float dy);
/** Moves obj within its parent: its relative box by dx, dy percent of the parent, or (absolute
 * nonzero) to x1 = dx, y1 = dy; the subtree follows. */
void Glim_move_object(GlimObject *obj, int absolute, float dx, float dy);
/** Sets Glim_window_level just above the highest visible movable window, so the next one is made on
 * top. */
void Glim_check_window_level(void);
/** Detaches obj (a movable window's content: the whole window), frees it with its subtree, text and
 * what its kind owns, clears every global that names a removed object and asks for a redraw.
 * Returns the sibling that followed it. */
GlimObject *Glim_RemoveObject(GlimObject *obj);
/** Marks every top-level object made so far as permanent: Glim_ClearAll keeps them. Returns the
 * boundary. */
GlimObject *Set_PermanentObjs(void);
/** Removes every top-level object made after Set_PermanentObjs (all of them without it). */
void Glim_ClearAll(void);
/** Prints the object tree from the outer window on standard output, one object per line. */
void GlimDrawObjectTree(void);
/** Prints obj and its subtree, indented by depth, on standard output. */
void GlimPrintfObjectTreeRecursive(GlimObject *obj, int depth);

/* ---- Window, GL context and start-up ---------------------------------- */

/** The toolkit's version, printed in its start-up banner. */
#define GLIM_VERSION 0.96
#define GLIM_SAMPLES_ARB 100001 /**< GLX_SAMPLES_ARB */
/** Number of entries of GlimConfiguration. */
#define GLIM_CONFIGURATION_SIZE 13

/** Mouse cursor styles of Glim_Set_Mouse_Cursor. */
enum { GLIM_CURSOR_ARROW = 0, GLIM_CURSOR_CROSS = 1, GLIM_CURSOR_HAND = 2, GLIM_CURSOR_WATCH = 3 };

/** Where the camera looks from and at, and the depth range it sees. */
typedef struct GlimCamera {
  /** Where the eye is. */
  float eye[3];
  /** The point it looks at. */
  float center[3];
  /** @{ */
  /** Near and far clipping planes. */
  float near_plane, far_plane;
  /** @} */
} GlimCamera;

/** X types without Xlib: Display is struct _XDisplay; Window, Atom, Cursor
   and Colormap are XIDs (unsigned long). The chosen visual (Glimvi), the
   size hints and the colormap lookup stay inside the window code. */
extern struct _XDisplay *Glimdpy;
/** The toolkit's X window (an XID); 0 before GlimInitWindow. */
extern unsigned long Glimwin;
/** @{ */
/** Size of the window in pixels. */
extern int32_t GlimWindowSizeX, GlimWindowSizeY;
/** @} */
/** The GLX attribute list the visual is chosen with (double buffer, RGBA, depth, colour sizes,
 * None). */
extern int32_t GlimConfiguration[GLIM_CONFIGURATION_SIZE];
/** 1 while the visual is double-buffered; 0 when only a single-buffered one was found. */
extern int32_t GlimDoubleBuffer;
/** Samples per pixel asked for with glim_set_multisamp (0: none). */
extern int32_t GlimMultiSample;
/** Nonzero: the scene is drawn with alpha blending (option -blend). */
extern int32_t BLEND;
/** 1 while the toolkit owns its X window; glim_set_not_native_window sets 0. */
extern int32_t glim_native_window;
/** Nonzero when the visual has an accumulation buffer (render quality 2 and 3 need it). */
extern int32_t glim_got_accumbuf;
/** Weight of the frame time in the render-quality decisions (Glim_Set_Render_Quality_Hint). */
extern float glim_render_quality_hint;
/** Trace level: above 0 the toolkit prints extra lines (option -glim_v). */
extern int32_t Glim_verbose;
/** Aspect ratio of the view box (option -aspect_ratio; 1 by default). */
extern float Glim_AspectAngle;
/** Title of the window; "Glim" unless Glim_Set_Window_Name ran before start-up. */
extern char *glim_window_name;
extern unsigned long wmDeleteWindow;            /**< Atom */
extern unsigned long glim_mouse_cursor_font[4]; /**< Cursor */
/** The cursor style shown now, GLIM_CURSOR_*. */
extern int32_t glim_current_mouse_cursor_style;
/** The camera set by GlimSetCameraPosition or Glim_Set_Camera. */
extern GlimCamera GlimCameraPosition;
/** Flag set by glim_set_realize_image for the image code. */
extern int32_t glim_realize_image;

/** Brings the toolkit up; every failure prints a message and ends the process. */
void GlimInitWindow(int width, int height, int argc, char **argv);
/** Prints the version banner and reads the toolkit's options (-glim_v, -windowsz_x, -windowsz_y,
 * -aspect_ratio, -dz, -blend, -glim_test_capture, -glim_test_play, -glim_make_movie, -h) from argv;
 * GlimInitWindow calls it. */
void Glim_AcceptCommandLineArguments(int argc, char **argv);
/** Sets up the GL state, clears the window and makes GlimOuterWindow, the top-level panel
 * everything else goes in; GlimInitWindow calls it. */
void GlimMakeOuterWindow(void);
/** func(param) runs when obj is closed. For GlimOuterWindow: when the window manager asks to close
 * the window, in place of ending the process. For a movable window (its content panel will do):
 * when its kill box is clicked, before the window is removed (unless func removed it). */
void Glim_RegisterWindowKillEventFunction(GlimObject *obj, void (*func)(void *param), void *param);
/** Sets the orthographic view box (window percent; y runs negative downwards). */
void GlimSetViewWindow(float left, float right, float bottom, float top, float near_plane,
                       float far_plane);
/** Sets the camera: eye, centre and up vector, as for gluLookAt. */
void GlimSetCameraPosition(float eye_x, float eye_y, float eye_z, float center_x, float center_y,
                           float center_z, float up_x, float up_y, float up_z);
/** Sets the view box and puts the eye at eye_x, eye_y, eye_z looking at the origin, y up. */
void Glim_Set_Camera(float left, float right, float bottom, float top, float near_plane,
                     float far_plane, float eye_x, float eye_y, float eye_z);
/** Turns on depth testing and back-face culling for the scene. */
void GlimInitLighting(void);
/** Multiplies the current GL matrix by a shear: x += c y + e z, y += a x + f z, z += b x + d y. */
void Glim_glShear(float a, float b, float c, float d, float e, float f);
/** The size of the default screen in pixels (opens and closes its own display connection). */
void Glim_Get_Screen_Size(int *width, int *height);
/** The window's title; call it before GlimInitWindow. */
void Glim_Set_Window_Name(const char *name);
/** How much smoothness may cost: a larger q lets the render quality climb on slower frames. */
void Glim_Set_Render_Quality_Hint(float q);
/** Asks for a multisampled visual with this many samples per pixel (0: none); call it before
 * GlimInitWindow. */
void glim_set_multisamp(int samples);
/** Tells the toolkit that its window is not its own (glim_native_window 0). */
void glim_set_not_native_window(void);
/** Turns the CPU smoothing filter off for good and drops to plain drawing. */
void glim_deactivate_cpu_antialiasing(void);
/** Sets glim_realize_image. */
void glim_set_realize_image(int flag);
/** Records a new window size in pixels (GlimWindowSizeX, GlimWindowSizeY). */
void GlimUpdateWindow(int width, int height);
/** Shows the cursor style GLIM_CURSOR_* over the window; other values get a message. */
void Glim_Set_Mouse_Cursor(int style);

/* ---- Scene rendering --------------------------------------------------- */

/** A colour: red, green and blue from 0.0 to 1.0, passed by value. */
typedef struct GlimColor {
  /** @{ */
  /** Components from 0.0 to 1.0. */
  float red, green, blue;
  /** @} */
} GlimColor;

/** Opaque black, RGBA. */
extern const float Glim_BLACK[4];
/** Global bevel width factor of panel-drawn objects (1.0 at start). */
extern float Glim_border_thickness;

/** Render quality: 0 plain, 1 plus the CPU smoothing filter, 2 and 3
   accumulation-buffer antialiasing with 9 and 16 passes. */
extern int32_t glim_render_qual_level;
/** Highest render quality level drawn since the last reset. */
extern int32_t glim_highest_qual_tried;
/** The level the last full frame was drawn at. */
extern int32_t glim_last_render_quality;
/** Nonzero: frames do not move the render quality level. */
extern int32_t glim_suspend_quality_adjustments;
/** Nonzero while the CPU smoothing filter (level 1) may be used. */
extern int32_t allow_cpu_antialiasing;
/** Running estimate of the CPU smoothing filter's time in seconds. */
extern double glim_aatime;

/** The colour r, g, b as a GlimColor. */
GlimColor GlimSetColor(float r, float g, float b);
/** Writes r, g, b and alpha 1.0 into dest. */
void GlimSetColorVector(float dest[4], float r, float g, float b);
/** Writes c with alpha 1.0 into dest. */
void GlimTranslateColor(float dest[4], GlimColor c);
/** Copies four floats from src to dest. */
void GlimCopyColor(float dest[4], const float src[4]);
/** Sets the global bevel width factor Glim_border_thickness. */
void GlimSetBorderThickness(float thickness);
/** Sets the global bevel width factor Glim_border_thickness. */
void Glim_Set_Default_Border_Thickness(float thickness);
/** Sets obj's own bevel width factor (GlimObject.thickness). */
void Glim_Set_Object_Border_Thickness(GlimObject *obj, float thickness);

/** Draws the object tree once at the current GL state; full nonzero clears first and draws the
 * outer window too. */
void GlimDrawAll_scene(int full);
/** Draws the scene at the current render quality level and, after a full frame, moves the level by
 * the time it took. */
void GlimDrawAll(int full);
/** Redraws at once after obj changed, at a quality that keeps the interaction quick. */
void glim_update_draw_object(GlimObject *obj);
/** Shows the frame drawn (swaps the buffers, or flushes a single-buffered window). */
void Glim_swap_buffers(void);
/** Prints every pending GL error with code as a tag; returns how many there were. */
int Glim_snifferrors(int code);

/** Draws a panel-drawn object: its face, bevels and outline for its style and state. */
void Glim_Draw_Panel(GlimObject *obj);
/** Draws a line object, stippled when it has a pattern. */
void Glim_Draw_Line(GlimObject *obj);
/** Draws a bounding-box object as a closed outline. */
void Glim_Draw_Box(GlimObject *obj);
/** Draws a triangle object. */
void Glim_Draw_Triangle(GlimObject *obj);
/** Draws a circle object (an outline). */
void Glim_Draw_Circle(GlimObject *obj);
/** Draws a disk object, shaded when its subtype is 1. */
void Glim_Draw_Disk(GlimObject *obj);
/** Draws obj's image as a texture over the window-percent rectangle x1, y1 to x2, y2; nothing
 * without an image. */
void Glim_render_image_rectangle(GlimObject *obj, float x1, float y1, float x2, float y2);
/** Emits one triangle facing the viewer; the caller has opened GL_TRIANGLES. */
void Glim_Triangle(const float a[3], const float b[3], const float c[3]);
/** Queues a GL display list to be called after the scene pass (user GL objects). */
void glim_push_callitem(int list);

/** A line from x1, y1 to x2, y2 (percent of the parent) with this colour and width. */
GlimObject *Glim_Add_Line(GlimObject *parent, GlimColor color, float thickness, float x1, float y1,
                          float x2, float y2);
/** A rectangle outline with corners x1, y1 and x2, y2 (percent of the parent). */
GlimObject *Glim_Add_BoundingBox(GlimObject *parent, GlimColor color, float thickness, float x1,
                                 float y1, float x2, float y2);
/** A circle outline centred on x, y (percent of the parent) with this radius and line width. */
GlimObject *Glim_MakeCircle(GlimObject *parent, float x, float y, float radius, GlimColor color,
                            float thickness);
/** A filled disk centred on x, y (percent of the parent); subtype 1 draws it shaded. */
GlimObject *Glim_MakeDisk(GlimObject *parent, float x, float y, float radius, GlimColor color);
/** An object at x, y that calls the GL display list in its list_id; null unless the parent is a
 * container panel. */
GlimObject *Glim_MakeUserDefinedObject(GlimObject *parent, float x, float y);

/* ---- Update loop, event list and timers -------------------------------- */

/** Redraw requests: any value above 0 means "redraw at the next pass". */
extern int32_t Glim_Display_Changed;
/** Passes since the last frame was drawn. */
extern int32_t Glim_nondraws;
/** Smoothed time a full frame takes, in seconds. */
extern double GLIM_FRAME_PERIOD;
/** Toolkit time of the last redraw, in seconds. */
extern double glim_last_redraw_time;
/** 1 once the window has been mapped. */
extern int32_t Glim_windowmapped_state;
/** Toolkit time at start-up; glim_report_relative_time counts from it. */
extern double glim_started_time;
/** @{ */
/** Pointer position in pixels from the window's top-left corner. */
extern int32_t Glim_MousePixX, Glim_MousePixY;
/** @} */
/** Nonzero: every key press is printed on standard output. */
extern int32_t Glim_showkey;

/** A repeating timer of glim_set_timer. */
typedef struct GlimTimer {
  double due;       /**< seconds since the epoch */
  double interval;  /**< seconds */
  double remaining; /**< repeats still to come; -1 for ever */
  /** Called with user and the repeats still to come. */
  void (*callback)(void *user, int remaining);
  /** The callback's argument. */
  void *user;
  /** Next timer in the queue. */
  struct GlimTimer *next;
} GlimTimer;

/** An item of the event list: 24 bytes of payload, recycled, never freed. */
#define GLIM_EVENT_PAYLOAD_SIZE 24
/** An item of the event list: 24 bytes of payload, recycled, never freed. */
typedef struct GlimEventItem {
  /** Free for the user. */
  unsigned char payload[GLIM_EVENT_PAYLOAD_SIZE];
  /** Next item of the list. */
  struct GlimEventItem *next;
} GlimEventItem;

/** The toolkit clock, in seconds (freezable in tests). */
double glim_report_time(void);
/** Seconds since start-up, by the toolkit clock. */
double glim_report_relative_time(void);
/** Sleeps for seconds; with the clock frozen, advances it instead. */
void glim_sleep(float seconds);

/** One pass of the pump: handles the pending X events, redraws when a redraw was requested and runs
 * the due timers. For programs that keep control themselves. */
void GlimUpdateCheck(void);
/** Hands control to the toolkit for good: maps the window and pumps events, redraws and timers
 * until the process ends (a callback calling exit, or the window closed). */
void GlimMainLoop(void);
/** Draws and shows a frame when a redraw was requested (or after too many passes without one). */
void GlimDisplayFunct(void);
/** Makes the next pass redraw whatever the pacing says. */
void Glim_Force_Redraw(void);
/** GLIM_FRAME_PERIOD: the smoothed time of a full frame, in seconds. */
double Glim_Report_Frame_Period(void);
/** Records the pointer position in pixels (Glim_MousePixX, Glim_MousePixY). */
void Glim_UpdateMousePosition(int x, int y);
/** Records the pointer position and passes a press (state 0) or release (1) of button 1 to the
 * mouse dispatch. */
void Glim_UpdateMouse(int x, int y, int state);

/**
 * The descriptor of the toolkit's X connection, or -1 before GlimInitWindow.
 * An application that runs its own loop waits for it to become readable
 * (together with Glim_Update_Due_In) and then calls GlimUpdateCheck.
 */
int Glim_Connection_Fd(void);

/**
 * Seconds until GlimUpdateCheck has work to do, for an application that
 * sleeps between calls: 0 when X events are already read and waiting, the
 * window is still to be mapped, or a requested redraw, idle upgrade or
 * one-shot timer is due now; otherwise the time left until the first of them
 * (a redraw held back by the 0.1 s spacing is due when the spacing ends);
 * -1 when nothing is due until an X event or a new redraw request comes.
 * Sends the X requests still buffered, so that waiting on Glim_Connection_Fd
 * afterwards cannot miss an answer.
 */
double Glim_Update_Due_In(void);

/** Calls callback(user) once, delay seconds from now by the toolkit clock, from the pump. Returns
 * the timer's id. */
int Glim_Set_Timer(void (*callback)(void *user), void *user, double delay);
/** Runs the one-shot timers that are due. */
void glim_check_timer(void);
/** A repeating timer: callback(user, repeats left) every interval seconds, repeats times (-1 for
 * ever). Owned by the toolkit; glim_cancel_timer stops it. */
GlimTimer *glim_set_timer(void (*callback)(void *user, int remaining), void *user, double interval,
                          double repeats);
/** Puts a repeating timer into the queue by its due time. */
void glim_queue_timer(GlimTimer *timer);
/** Stops a repeating timer and frees it. */
void glim_cancel_timer(GlimTimer *timer);
/** Runs the repeating timers that are due and queues them again. */
void glim_timers_do(void);
/** Repeating-timer callback that makes a text object's alpha pulse. */
void glim_text_throb_func(void *text_object, int remaining);

/** A free item appended to the event list, for the caller to fill. */
GlimEventItem *glim_push_event(void);
/** Takes the oldest item off the event list (null when empty). It is recycled at once: read it
 * before the next glim_push_event. */
GlimEventItem *glim_pop_event(void);
/** Puts an item on the free list for reuse. */
void glim_free_event_item(GlimEventItem *item);

/* ---- Panels ------------------------------------------------------------- */

/** Panel styles (GlimObject.subtype of a panel). */
enum {
  GLIM_PANEL_FLAT = 0,
  GLIM_PANEL_RAISED = 1,
  GLIM_PANEL_SUNKEN = 2,
  GLIM_PANEL_FRAME = 3,
  GLIM_PANEL_DIAMOND_OFF = 4,
  GLIM_PANEL_DIAMOND_ON = 5,
  GLIM_PANEL_INVISIBLE = 10,
  GLIM_PANEL_IMAGE = 20
};

/** Nonzero: new buttons and panels get the black outline. */
extern int32_t Glim_Default_Button_Outline_Style;
/** Face colour of new push buttons. */
extern GlimColor Glim_Default_Button_Color;

/** A panel of style GLIM_PANEL_* at left, top, width, height (percent of the parent), or null after
 * a message. */
GlimObject *GlimMakePanel(GlimObject *parent, int style, GlimColor color, float left, float top,
                          float width, float height);
/** Moves and resizes a panel (percent of its parent) and recomputes its absolute box. */
void GlimResizePanel(GlimObject *panel, float left, float top, float width, float height);
/** A panel showing the image in file (read through the image cache). */
GlimObject *GlimMakeImagePanel(GlimObject *parent, const char *file, float left, float top,
                               float width, float height);
/** A panel showing an image already in the image cache. */
GlimObject *GlimMakeImagePanel_ImgPtr(GlimObject *parent, GlimImage *image, float left, float top,
                                      float width, float height);
/** The same as GlimMakeImagePanel. */
GlimObject *GlimMakeImage(GlimObject *parent, const char *file, float left, float top, float width,
                          float height);
/** A movable inner window; returns its content panel. */
GlimObject *GlimMakeWindow(int panel_style, GlimColor title_color, GlimColor panel_color,
                           float left, float top, float width, float height);
/** Sets obj's colour. */
void Glim_Set_Panel_Color(GlimObject *obj, GlimColor color);
/** Sets Glim_Default_Button_Outline_Style for the buttons made after it. */
void Glim_Set_Button_Outline_Style(int style);
/** Sets obj's bevel width factor (GlimObject.thickness). */
void Glim_SetBorderThickness(GlimObject *obj, float thickness);
/** Sets the width of a line, box or circle (GlimObject.thickness). */
void Glim_Set_Line_Thickness(GlimObject *obj, float thickness);
/** Asks for a redraw at the next pass of the pump. */
void Glim_ReDraw_Display(void);

/* ---- Buttons, toggles and radio buttons --------------------------------- */

/** thickness (bevel width factor) of new push buttons; 1.0 at start */
extern float Glim_Default_Button_BorderThickness;

/** A push button with a label fitted to it; a press calls callback(param). */
GlimObject *GlimMakeButton(GlimObject *parent, const char *label, void (*callback)(void *param),
                           void *param, float left, float top, float width, float height);
/** A toggle (a diamond 0.83 x width by 1.33 x height), off; a press flips it
   and calls callback(new state, param). */
GlimObject *GlimMakeToggleButton(GlimObject *parent, void (*callback)(int state, void *param),
                                 void *param, float left, float top, float width, float height);
/** A radio button. Made on an ordinary parent it leads a new group and is
   on; made with a group's leader or member as parent it joins that group,
   off, with its box in percent of the leader's parent. */
GlimObject *GlimMakeRadioButton(GlimObject *parent, void (*callback)(void *param), void *param,
                                float left, float top, float width, float height);
/** Turns the radio button on and every other button of its group off. */
void Glim_SetRadioButton(GlimObject *button);
/** state 0 shows a button raised (a toggle or radio off, a menu closed),
   nonzero pressed (on, open); GlimObject.state takes the value. */
void Glim_Set_Button_State(GlimObject *obj, int state);
/** The state of a button, toggle or radio button (GlimObject.state). */
int Glim_Get_Button_State(GlimObject *obj);
/** A push button with an icon shows the image in place of its face. */
void Glim_Set_Button_Icon(GlimObject *button, GlimImage *image);
/** Gives a push button the image in file as its icon. */
void Glim_Set_Button_Icon_File(GlimObject *button, const char *file);
/** Sets a button's face colour. */
void Glim_Set_Button_Color(GlimObject *obj, GlimColor color);
/** Sets Glim_Default_Button_Color for the buttons made after it. */
void Glim_Set_Default_Button_Color(float r, float g, float b);
/** Sets Glim_Default_Button_BorderThickness for the buttons made after it. */
void Glim_Set_Default_Button_BorderThickness(float thickness);
/** Sets a button's bevel width factor. */
void Glim_Set_Button_BorderThickness(GlimObject *obj, float thickness);

/* ---- Fonts -------------------------------------------------------------- */

/** One glyph of an outline font. */
typedef struct GlimGlyph {
  const char *path; /**< SVG path; may be empty */
  char orientation; /**< first character of the orientation attribute; unused */
  char owns_path;   /**< nonzero: path is a heap copy (read from a file) */
  float advance;    /**< horizontal advance in em units */
} GlimGlyph;

/** A built font. The stroke font has no glyph table (glyphs null) and every
   character advances one unit; an outline font has last_char + 1 glyph
   pointers, null where a code has no glyph. Never freed. */
typedef struct GlimFont {
  char *family; /**< owned */
  /** Font weight (400 normal). */
  float weight;
  /** Glyph path units per em. */
  float units_per_em;
  float bbox[4]; /**< x-min, y-min, x-max, y-max in em units */
  float ascent;  /**< em units above the text line */
  float descent; /**< em units below it, negative */
  /** Height of a lower-case x, in em units. */
  float x_height;
  /** In em units. */
  float underline_thickness;
  /** In em units, negative below the text line. */
  float underline_position;
  /** Lowest character code with a glyph. */
  int32_t first_char;
  /** Highest character code with a glyph. */
  int32_t last_char;
  uint32_t list_base; /**< GL display list of first_char; 0 while not built */
  /** last_char + 1 glyph pointers (null where a code has none); null for the stroke font. */
  GlimGlyph **glyphs;
} GlimFont;

/** The shared fonts: the stroke font of form boxes, edit boxes and lists, and
   the outline font of every other text. Both are built on first need. */
extern GlimFont *Glim_Vect_Font;
/** The outline font of labels and titles. Its display lists are reserved
   when text is first drawn, and each glyph's list is compiled the first time
   a string drawn by the toolkit uses it; fonts made by
   Glim_Build_Internal_Font or Glim_CreateSansFont have every list compiled. */
extern GlimFont *Glim_Default_Font;

/** Stroke drawing state, set by Glim_Letter2Draw_Vector and read by
   Glim_Draw_Vector. Glim_letter_orientation nonzero turns the glyph a
   quarter turn counter-clockwise. */
extern float Glim_letter_x0;
/** Horizontal size of a stroke glyph. */
extern float Glim_letter_h_scale;
/** Vertical size of a stroke glyph. */
extern float Glim_letter_v_scale;
/** Shear of the stroke glyph. */
extern float Glim_letter_slant;
/** @{ */
/** Where the stroke glyph is drawn. */
extern float Glim_letter_xpos, Glim_letter_ypos, Glim_letter_zpos;
/** @} */
/** Nonzero: the stroke glyph is turned a quarter turn counter-clockwise. */
extern int32_t Glim_letter_orientation;

/** The built-in outline font "VirIruzi", codes 32 to 126: glyph paths in
   2000 units per em and advances in em units. */
#define GLIM_SANS_GLYPH_COUNT 95
/** The outline font's glyph paths, codes 32 to 126 (generated at build time; inside the library).
 */
extern const char *const Glim_SansFont_Paths[GLIM_SANS_GLYPH_COUNT];
/** The outline font's advances in em units, codes 32 to 126. */
extern const float Glim_SansFont_x_adv[GLIM_SANS_GLYPH_COUNT];

/** One stroke segment of the glyph grid (rows down, columns right); the
   caller has opened GL_LINES. */
void Glim_Draw_Vector(float row1, float col1, float row2, float col2);
/** Emits the stroke segments of ch; unprintable characters draw "?". */
void Glim_Letter2Draw_Vector(char ch, float x0, float h_size, float v_size, float slant, float xpos,
                             float ypos, float zpos);
/** These three need a current GL context. */
GlimFont *Glim_CreateBasicVectorFont(void);
GlimFont *Glim_CreateSansFont(int flag);                /**< flag 0: measured as monospaced */
GlimFont *Glim_Build_Internal_Font(int kind, int flag); /**< 0 stroke, 1 outline */
/** Emits one glyph path as outline strips and filled triangles into the
   display list being compiled; coordinates are divided by units_per_em. */
void Glim_gl_from_SVG_path(GlimFont *font, const char *path);
/** Handles the start of one element of an SVG font file. attributes is a
   null-terminated list: "name=", value, "name=", value, ... */
void Glim_Read_SVG_start(const char *element, const char *const *attributes, GlimFont *font);

/** Growable buffers in 64-byte blocks; each returns the (possibly moved)
   buffer and updates the length, in bytes or in floats. Free with free(). */
void *glim_memspool(void *buffer, int *length, const void *source, int count);
/** Appends the point x, y, z to a growable float buffer. */
float *Glim_spool_3f(float *buffer, int *length, float x, float y, float z);
/** Appends the point xyz[0..2] to a growable float buffer. */
float *Glim_spool_3fv(float *buffer, int *length, const float *xyz);

/* ---- Text objects and string layout ------------------------------------ */

/** A text label at x, y percent of the parent's box. */
GlimObject *GlimMakeTextLabel(GlimObject *parent, const char *string, GlimColor color, float scale,
                              float thickness, float x, float y);
/** A one-line entry field of nchars characters; callback gets the text when
   the user commits it. Returns the box panel. */
GlimObject *GlimMakeTextFormBox(GlimObject *parent, const char *initial, int nchars,
                                void (*callback)(char *text, void *param), void *param, float x,
                                float y, float width, float height);
/** A multi-line edit box of rows x cols characters. Returns the box panel. */
GlimObject *GlimMakeTextEditBox(GlimObject *parent, const char *initial, int rows, int cols,
                                float x, float y, float width, float height);

/** Sets a text's shear. */
void Glim_Modify_Text_Slant(GlimObject *obj, float slant);
/** Sets obj's colour (any kind). */
void Glim_Modify_Color(GlimObject *obj, GlimColor color);
/** Sets a text's colour. */
void Glim_Modify_Text_Color(GlimObject *obj, GlimColor color);
/** Sets the line width of a text's strokes. */
void Glim_Modify_Text_Thickness(GlimObject *obj, float thickness);
/** Sets a text's size factor. */
void Glim_Modify_Text_Scale(GlimObject *obj, float scale);
/** Sets a text's glyph aspect (width to height). */
void Glim_Modify_Text_Aspect(GlimObject *obj, float aspect);
/** Sets the glyph aspect of the texts made after it (Glim_sqrtaspect). */
void Glim_Set_Text_Aspect(float aspect);
/** Moves a text to x, y percent of its parent. */
void Glim_Modify_Text_Position(GlimObject *obj, float x, float y);
/** flag nonzero lets the user edit a form box's text, 0 makes it read-only. */
void Glim_Set_Text_Editable(GlimObject *obj, int flag);
/** Replaces a text's string (copied). */
void Glim_Modify_Text(GlimObject *obj, const char *string);
/** Sets the glyph aspect of a form box's text and fits it to the box again. */
void Glim_Modify_FormText_Aspect(GlimObject *formbox, float aspect);

/** Copies the text into buffer, at most size bytes with the NUL. */
void Glim_Get_Text(GlimObject *obj, char *buffer, int size);
/** Size of string as obj would draw it, in window percent; length <= 0 means
   the whole string. fit (may be null) is preset by the caller to the length
   and comes back as the number of characters that fit the parent. */
void Glim_Get_String_Size(GlimObject *obj, const char *string, int length, int *fit, float *width,
                          float *height);
/** Size of one character ("X") of obj, in window percent. */
void Glim_Get_Character_Size(GlimObject *obj, float *width, float *height);
/** Size of obj's whole text, in window percent. */
void Glim_Get_Text_Size(GlimObject *obj, float *width, float *height);

/** Scales a text label to fit its parent panel (aspect 1, from the parent's left edge). */
void Glim_FitTextInPanel(GlimObject *obj);
/** Centres a text in its parent without changing its size. */
void Glim_center_text(GlimObject *obj);
/** Puts a fitted title label on the frame of a movable window; returns it. */
GlimObject *GlimSetWindowTitle(GlimObject *window, const char *title, GlimColor color);
/** Aligns a form box's text to its right edge. */
void Glim_Right_Justify_Formbox(GlimObject *formbox);
/** Centres a form box's text. */
void Glim_Center_Justify_Formbox(GlimObject *formbox);

/** Drawing, with the current GL state (the renderer calls Glim_Draw_Text). */
void Glim_Draw_Text(GlimObject *obj);
/** Draws obj's string in its font at its place; Glim_Draw_Text calls it. */
void Glim_Draw_String(GlimObject *obj);

/* ---- Keyboard input and text editing ------------------------------------- */

/** The keyboard modifiers and the cursor and selection of the focused text
   (Glim_keyboard_focus). Columns count characters from the start of their
   line, rows lines from 0; the selection of a one-line form box runs
   between two string indices (either may be the larger); sel_start -1
   means no selection. */
typedef struct GlimKeyboardState {
  int32_t shift_down;   /**< 1 while a Shift key is held */
  int32_t control_down; /**< 1 while a Control key is held */
  int32_t num_lock;     /**< flips on every press of Num Lock */
  /** Cursor column. */
  int32_t cursor_col;
  /** @{ */
  /** Selection: start and end (columns, or string indices in a form box). */
  int32_t sel_start, sel_end;
  /** @} */
  int32_t sel_shown; /**< selection end the highlight was last built for */
  /** Cursor row. */
  int32_t cursor_row;
} GlimKeyboardState;
/** The keyboard state; the renderer draws the caret from it. */
extern GlimKeyboardState Glim_Keyboard_state;

/** The toolkit's key codes: X keysyms after glim_intercept_special_keys.
   Printable keys arrive as their ASCII codes. */
enum {
  GLIM_KEY_RETURN = 10,
  GLIM_KEY_SHIFT = 1000,
  GLIM_KEY_CONTROL = 1001,
  GLIM_KEY_RIGHT = 2000,
  GLIM_KEY_LEFT = 2001,
  GLIM_KEY_UP = 2002,
  GLIM_KEY_DOWN = 2003,
  GLIM_KEY_ESCAPE = 2100,
  GLIM_KEY_TAB = 2101,
  GLIM_KEY_NUM_LOCK = 3000,
  GLIM_KEY_BACKSPACE = 65288,
  GLIM_KEY_DELETE = 65535
};

/** A key press (an X keysym, unshifted): edits the focused text, or goes to
   the keyboard callback without a focus. 1 when the toolkit used the key. */
int Glim_handle_key_input(int keysym);
/** A key release (an X keysym): ends Shift and Control. */
void Glim_handle_key_release(int keysym);
/** Rewrites an X keysym into the toolkit's key code, in place. */
void glim_intercept_special_keys(int *key);
/** 1 while a Shift key is held. */
int Glim_Get_Shift_Key(void);
/** 1 while a Control key is held. */
int Glim_Get_Control_Key(void);
/** The Num Lock state (flips on every press). */
int Glim_Get_Keypad_NumLock(void);
/** Characters before the first newline or the end. */
int glim_textbox_strlen(const char *s);
/** Deletes the selection of the focused text, if any. */
void glim_delete_selected_text(void);
/** Rebuilds the highlight behind the selection of the focused text. */
void glim_highlight_selected_text(void);
/** Copy and paste through X cut buffer 0. */
void glim_store_pastebuf(const char *text);
/** Inserts X cut buffer 0 at the cursor of the focused text. */
void glim_paste_textbuf(void);
/** Inserts text at the cursor of the focused text. */
void glim_paste_text(const char *text);

/* ---- Mouse input dispatch ------------------------------------------------ */

/** @{ */
/** Pointer position in percent of the window (x from the left, y from the
   top), recomputed from Glim_MousePixX, Glim_MousePixY by both handlers. */
extern float Glim_MouseX, Glim_MouseY;
/** @} */
/** @{ */
/** Pointer position of the last press, in percent of the window. */
extern float Glim_ClickedX, Glim_ClickedY;
/** @} */
/** The button of the last press: 1 to 3 the pointer's, 4 and 5 the wheel. */
extern int32_t Glim_Clicked_MouseButton;
extern int32_t Glim_PreviousMouseState; /**< 0 pressed, 1 released */
/** The application's callbacks: a click nothing else took (state 0) and
   every release (state 1); pointer motion nothing caught; a key while no
   text has the focus (0: not taken). */
extern void (*Glim_MouseClick_Callback)(int state);
/** The application's pointer-motion callback, or null. */
extern void (*Glim_MouseMove_Callback)(void);
/** The application's key callback while no text has the focus, or null. */
extern int (*Glim_Keyboard_Callback)(signed char key);

/** state 0 press, 1 release; buttons 1 to 3 the pointer's, 4 and 5 (and
   above) the wheel. 1 when a widget took the event. */
int Glim_handle_mouse_click(int state, int button);
/** dx, dy: pixels moved since the last motion. 1 while something caught by
   a press follows the pointer. */
int Glim_handle_mouse_move(int dx, int dy);
/** Sets Glim_MouseClick_Callback. */
void Glim_Register_MouseClick_Callback(void (*func)(int state));
/** Sets Glim_MouseMove_Callback. */
void Glim_Register_MouseMove_Callback(void (*func)(void));
/** Sets Glim_Keyboard_Callback. */
void Glim_Register_Keyboard_Callback(int (*func)(signed char key));
/** Glim_Clicked_MouseButton: the button of the last press. */
int Glim_Get_MouseButton_Clicked(void);

/* ---- XY plot and strip chart -------------------------------------------- */

/** A framed plot area with an x-axis title and a vertical y-axis title, in
   the container at left, top, width, height (percent of the container).
   Returns the plot (kind GLIM_KIND_PLOT) or null. */
GlimObject *Glim_Plot_Init(GlimObject *container, const char *x_title, const char *y_title,
                           float left, float top, float width, float height, GlimColor frame_color,
                           GlimColor background);
/** Replaces tick labels, grid lines and the data ranges. */
void Glim_Plot_Set_Axes(GlimObject *plot, int x_intervals, int y_intervals, float xmin, float xmax,
                        float ymin, float ymax, GlimColor label_color, GlimColor grid_color);
/** Adds the points as one polyline, clipped to the axes' ranges. */
void Glim_Plot_Data(GlimObject *plot, int count, const float *x, const float *y, GlimColor color);
/** Sets the axes from the data (with 5 percent margins) and draws it. */
void Glim_Plot_Data_AutoScaled(GlimObject *plot, int count, const float *x, const float *y,
                               int x_intervals, int y_intervals, GlimColor data_color,
                               GlimColor label_color, GlimColor grid_color);
/** Makes the plot a strip chart showing the last `window` values added. */
void Glim_StripChart_Init(GlimObject *plot, int window, float ymin, float ymax,
                          GlimColor label_color, GlimColor grid_color, GlimColor data_color);
/** Adds one value to a strip chart and redraws it. */
void Glim_StripChart_AddPoint(GlimObject *plot, float value);
/** Draws a text object turned a quarter turn counter-clockwise. */
void Glim_Rotate_Text(GlimObject *text);

/* ---- File browser: strings and paths --------------------------------------- */

/** A word list: owned copies of words in the order they were appended. */
typedef struct GlimWordList {
  char *text;                /**< the word (owned copy) */
  struct GlimWordList *next; /**< the next word, or null */
} GlimWordList;

/** Copies at most n - 1 characters of src into dst and always terminates it
    (n below 2 leaves dst empty, n below 1 leaves it alone). */
void strcpy_safe(char *dst, const char *src, int n);
/** Deletes the first k characters of s in place (all of it if shorter). */
void glim_shorten_string_at_front(char *s, int k);
/** Copies name into dst if it has at most n characters, else its first
    n - 3 characters followed by "..". dst must hold n + 1 bytes. */
void glim_truncate_fname(char *dst, const char *name, int n);
/** Writes m (0-99) as two digits with a leading zero; dst holds 3 bytes. */
void glim_format_minutes(int m, char *dst);
/** Frees every word of a word list and leaves it empty. */
void Glim_clear_word_list(GlimWordList **list);
/** Appends a copy of text to the end of a word list. */
void Glim_add_word_to_end_of_list(GlimWordList **list, const char *text);
/** Takes the next word off the front of buffer: skips the delimiters there,
    copies the run of other characters that follows into word (empty when
    none is left) and removes everything before the delimiter that ended the
    word from buffer. word must hold strlen(buffer) + 1 bytes. */
void Glim_next_word(char *buffer, char *word, const char *delimiters);
/** Removes every leading "./" of path in place. */
void glim_eliminate_leading_dot(char *path);
/** Normalises a path in place: backslashes become slashes, repeated slashes
    and a trailing one go, and every "X/.." pair (X not "..") is dropped
    until none is left; an empty result becomes "." (so the buffer holds at
    least 2 bytes). "." components and leading ".." that cannot be reduced
    stay. */
void glim_reduce_pathname(char *path);
/** Expands environment variables in place in a path buffer of 2048 bytes:
    a "$" at the start or right after a slash or backslash starts a name
    that runs to the next slash, backslash or the end; a variable that is
    set is replaced by its value, one that is not stays as written. Returns
    0, or -1 (with an error line, the path unchanged) when the expanded path
    would not fit the buffer. */
int Glim_EnvironVarFilter(char *path);
/** 1 if any pattern of the null-terminated array occurs in name as a
    substring, else 0. */
int glim_wildcard_match(const char *name, char **patterns);
/** Adds name to the front of the browser's ignore list: matched exactly
    when exact is non-zero, else anywhere in a file's name. */
void Glim_ignore_file(const char *name, int exact);
/** Empties the ignore list. */
void Glim_clear_ignore_file_list(void);
/** Removes every ignore entry with exactly this name. */
void Glim_clear_ignored_file(const char *name);
/** 1 if the ignore list matches name, else 0. */
int glim_ignored_file(const char *name);
/* ---- Sliders and scrollbars ---------------------------------------------- */

/** Thickness, in percent of the container, of sliders made afterwards; 3.0
   at start. */
extern float glim_default_slider_width;

/** Sets the thickness (percent of the container) of the sliders made from
    now on. */
void Glim_Set_Default_Slider_Width(float width);
/** A horizontal slider: a sunken track `width` long at (left, top) of the
    container, the default slider width thick, with a knob at 0.5. Moving
    the knob calls callback(param, value), value 0 (left) to 1 (right).
    Returns the track. */
GlimObject *GlimMakeSliderHorizontal(GlimObject *container,
                                     void (*callback)(void *param, float value), void *param,
                                     float left, float top, float width);
/** A vertical slider `height` long; value 0 at the top, 1 at the bottom.
    Returns the track. */
GlimObject *GlimMakeSliderVertical(GlimObject *container,
                                   void (*callback)(void *param, float value), void *param,
                                   float left, float top, float height);
/** A text scrollbar just right of a form or edit box (width <= 0: 4 % of
    the box). Dragging its knob scrolls the box's lines. */
void GlimAddTextScrollbar(GlimObject *formbox, float width);
/** The text scrollbar's callback (param: its track): shows the lines of the
    box for the knob's place, value 0 the first line, 1 the last ones. */
void Glim_scrolltext(void *param, float value);
/** Places the knob of a slider at value (0..1, clamped), its length times
    size (1 keeps it). */
void Glim_SetSlider(GlimObject *slider, float value, float size);
/** The same as Glim_SetSlider. */
void Glim_SetSliderVertical(GlimObject *slider, float value, float size);
/** Places the knob at value along the track and centres it across, its
    width and height scaled by the factors. */
void Glim_SetSliderKnob(GlimObject *slider, float value, float width_factor, float height_factor);
/** Scales the thickness of the track and of its knob by factor; the track
    keeps its left (or top) edge and the knob stays centred on it. */
void Glim_SetSlider_Thickness(GlimObject *slider, float factor);
/** The slider's value, 0 to 1 (0 for anything that is not a slider). */
float Glim_GetSlider(GlimObject *slider);
/** Lays a selection list's rows out for the scroll value (0 first row at
    the top, 1 the last row shown); a master list scrolls its slaves too. */
void Glim_scrolllist(GlimObject *list, float value);
/** One step back: a knob's slider by 0.05, a list by one row. */
void Glim_scrolllist_up(GlimObject *scrollable);
/** One step forward: a knob's slider by 0.05, a list by one row. */
void Glim_scrolllist_down(GlimObject *scrollable);
/** Scrolls the container's clipped children to the scroll position (x, y),
    fractions of the container's size; children that leave the container
    are hidden, those that come back shown. */
void Glim_scroll_object(GlimObject *container, float x_fraction, float y_fraction);

/* ---- Selection lists and tabbed panels --------------------------------- */

/** A white list showing `rows` rows of about `chars` characters, framed in
    black, at (left, top, width, height) of the container. Rows that do not
    fit are hidden and a scroll bar with up and down buttons appears. Null
    (with a message) when rows or chars is below 1. */
GlimObject *Glim_Make_Selection_List(GlimObject *container, int rows, int chars, float left,
                                     float top, float width, float height);
/** A black frame of thickness 2 around the list. */
void Glim_Frame_Selection_List(GlimObject *list);
/** A black frame of the thickness in the container around the object. */
void Glim_Frame_Item(GlimObject *container, GlimObject *object, float thickness);
/** Adds a row (a list or one of its rows may be given); a click on it
    selects it and calls callback(param). Returns the row, or null. */
GlimObject *Glim_Add_Selection_Item(GlimObject *list, const char *text,
                                    void (*callback)(void *param), void *param);
/** Ties the slave list to the master: they scroll with the master's bar and
    select row by row together. A master may have several slaves. */
void Glim_Coordinate_Selection_Lists(GlimObject *master, GlimObject *slave);
/** Marks (selected nonzero) or unmarks the rows beside the item in the
    lists coordinated with its list. */
void set_parallel_selection_list_items(GlimObject *item, int selected);

/** A tabbed panel's record (below). */
typedef struct GlimTabGroup GlimTabGroup;
/** What each tab button hands to Glim_tabbed_panel_select. */
typedef struct GlimTabSelector {
  GlimTabGroup *group; /**< the tab group */
  int32_t index;       /**< the tab this button shows */
} GlimTabSelector;
/** A row of tabs over a content area showing one page at a time. The toolkit
   owns it; it goes when its outer panel is removed. Arrays have `count`
   entries. A tab removed on its own is null at once; a page or the content
   area removed on its own is null from the next tab call on (read pages
   with Glim_tabbed_panel_get_panel). */
struct GlimTabGroup {
  GlimObject *outer;          /**< the panel holding tabs and pages */
  int32_t count;              /**< number of tabs */
  char **names;               /**< the tabs' names (owned copies) */
  GlimObject *content;        /**< the area the pages fill */
  GlimObject **panels;        /**< the pages */
  GlimObject **buttons;       /**< the tab buttons */
  GlimTabSelector *selectors; /**< what each tab button passes on */
  int32_t selected;           /**< index of the page shown; -1 none */
  float content_height;       /**< percent of the outer panel */
  float tab_height;           /**< percent of the outer panel */
};

/** A tabbed panel of `count` tabs named by names[] over their pages, in the
    colour, at (left, top, width, height) of the container; the tabs take
    tab_height percent of it. Tab 0 is shown. Null (with a message) on a
    negative count or missing names. */
GlimTabGroup *Glim_Tabbed_Panel_New(GlimObject *container, int count, char *names[],
                                    GlimColor color, float left, float top, float width,
                                    float height, float tab_height);
/** The page of tab index (null, with a message, outside 0..count-1). */
GlimObject *Glim_tabbed_panel_get_panel(GlimTabGroup *group, int index);
/** Shows the selector's page and hides the others; the tabs' callback. */
void Glim_tabbed_panel_select(GlimTabSelector *selector);
/* ---- Menus ---------------------------------------------------------------- */

/** Depth of the drop-downs: the number of menus opened since the last close
   (0 while none is open); each deeper drop-down lies 4 units nearer. */
extern int32_t Glim_MenuDepth;
/** The highlighted row of the open menu (item or submenu), or null, and the
   colours it had before: its panel and its text. */
extern GlimObject *glim_pulldown_mousehighlight;
extern float glim_pulldown_mhlight_prev_panel_color[4]; /**< the row's panel colour before */
extern float glim_pulldown_mhlight_prev_text_color[4];  /**< the row's text colour before */

/** A pull-down menu: a flat button with `title` fitted to it, at left, top,
    width, height in percent of `container`. Items and submenus are added
    with Glim_Add_Menu_Item and Glim_Add_SubMenu; a click opens it. Returns
    the menu (kind GLIM_KIND_MENU), or null without a container. */
GlimObject *Glim_Make_Menu(GlimObject *container, const char *title, float left, float top,
                           float width, float height);
/** Adds an item to the end of a closed menu or submenu (given an item, to
    the item's menu). Choosing it closes the menu and calls
    callback(parameter). Returns the item (kind GLIM_KIND_MENU_ITEM), or null
    when `menu` is not a menu. */
GlimObject *Glim_Add_Menu_Item(GlimObject *menu, const char *text, void (*callback)(void *param),
                               void *parameter);
/** Adds a submenu, an entry marked ">" that opens a further menu below it;
    it takes items and submenus like a menu. Returns it, or null when `menu`
    is not a menu. */
GlimObject *Glim_Add_SubMenu(GlimObject *menu, const char *text);
/** Enables (nonzero) or disables a menu, submenu or item. A disabled one
    shows a grey label and ignores clicks; enabled, its label is black. */
void Glim_Set_Menu_Selectable(GlimObject *menu_or_item, int selectable);
/** Opens the menu below its button (kept inside the window's width). Mouse
    dispatch calls it after making the menu Glim_OpenMenu. */
void Glim_InflateMenu(GlimObject *menu);
/** Closes every open menu. */
void Glim_close_pulldown(void);
/** Moves the row highlight of the open menus to the row under the pointer. */
void glim_pulldownmenu_highlight_check(void);
/** Removes the row highlight; 1 if there was one, else 0. */
int glim_restore_mousemenuhighlight(void);

/* ---- Hover boxes ---------------------------------------------------------- */

/** The box shown now, or null. */
extern GlimObject *glim_hover_active_box;
/** Where and when (toolkit clock) the pointer last moved noticeably. */
extern float glim_hover_last_x;
/** The same, its y. */
extern float glim_hover_last_y;
extern double glim_hover_last_mousemove_time; /**< when it last moved (toolkit clock) */
extern float glim_hover_timeout;              /**< seconds of rest before a box shows: 0.75 */
extern int32_t glim_hoverboxes_enabled;       /**< 0 turns hover boxes off; 1 at start */
extern float glim_hover_text_size;            /**< 1.4 */
extern GlimColor glim_hover_panel_color;      /**< the boxes' colour: pale yellow */
extern GlimColor glim_hover_text_color;       /**< their text's colour: black */

/** Registers a help text for an object: when the pointer rests on the
    object for glim_hover_timeout seconds, a box with the text (one label per
    line) is shown near it for a few seconds. A new text replaces the old. */
void Glim_Register_Hover_Box(GlimObject *object, const char *text);
/** Takes the object's help text away. */
void Glim_Unregister_Hover_Box(GlimObject *object);
/** Colours of the box and its text, and the text size (kept when not
    positive). */
void Glim_Set_HoverBox_Style(GlimColor panel_color, GlimColor text_color, float text_size);
/** Turns hover boxes on (the default). */
void Glim_Enable_Hoverboxes(void);
/** Turns hover boxes off. */
void Glim_Disable_Hoverboxes(void);
/** The periodic check: shows, times out or removes the box. The update
    loop and pointer motion call it. */
void glim_hover_box_check(void);
/** Removes the box that is shown, if any. */
void kill_hoverbox(void);
/* ---- Gauges, meters and indicator lights -------------------------------- */

/* Levels and values are percent, 0 to 100; anything outside (or not a
   number) counts as the nearer end. Setters given another kind of object
   print an error line and change nothing. */

/** An LED meter: a sunken grey frame holding `lamps` flat lamp panels in
    `color`, a column when `orientation` is 'v' (lamp 0 at the top), else a
    row (lamp 0 at the right). Returns the meter (kind GLIM_KIND_LED_METER),
    or null after a message when lamps is below 1. */
GlimObject *Glim_MakeLEDmeter(GlimObject *parent, int lamps, char orientation, float left,
                              float top, float width, float height, GlimColor color);
/** Lights round(level% of the lamps), counted from the bottom (a column) or
    the left (a row), in `lit`; the other lamps get `unlit`. */
void Glim_SetLEDmeter(GlimObject *meter, float level, GlimColor unlit, GlimColor lit);
/** Colours the lamps from the one `level1` reaches to the one `level2`
    reaches (either order, both included); the others keep their colours. */
void Glim_SetLEDmeter_Range(GlimObject *meter, float level1, float level2, GlimColor color);
/** A bar meter: a sunken grey frame with one bar in `color` that grows up
    from the bottom ('v') or right from the left edge (any other
    orientation). Returns the meter (kind GLIM_KIND_BAR_METER). */
GlimObject *Glim_MakeBarMeter(GlimObject *parent, char orientation, float left, float top,
                              float width, float height, GlimColor color);
/** Sets the newest bar of the meter to the level. */
void Glim_SetBarMeter(GlimObject *meter, float level);
/** Makes bar `index` (0 is the first, in the order made) span the levels lo
    to hi in `color`; an index past the last bar adds one new bar and sets
    that; a negative index does nothing. */
void Glim_SetBarmeter_Range(GlimObject *meter, int index, float lo, float hi, GlimColor color);
/** A round dial gauge 0 to 100 with a needle, in a raised grey frame
    0.85 x height high, with a title strip below when the title is not empty.
    Returns the gauge (kind GLIM_KIND_GAUGE), or null after a message when
    the parent is not a panel. */
GlimObject *Glim_MakeGauge2(GlimObject *parent, const char *title, float left, float top,
                            float width, float height);
/** Points the gauge's needle at the value and colours it. */
void Glim_SetGauge2(GlimObject *gauge, float value, GlimColor needle);
/** An indicator light: a black disk of the radius centred at x, y in the
    parent, holding a shaded lamp of 80 percent of its radius in `color`.
    Returns the outer disk, or null after a message when the parent is not a
    panel. */
GlimObject *Glim_AddIndicatorLight(GlimObject *parent, float x, float y, float radius,
                                   GlimColor color);
/** Sets the lamp colour of an indicator light. */
void Glim_SetIndicatorLight(GlimObject *light, GlimColor color);
/** Sets the rim colour of an indicator light. */
void Glim_SetIndicatorLightBorder(GlimObject *light, GlimColor color);

/* ---- Images, snapshots and movies ------------------------------------------ */

/** Images read or made are cached by name on Glim_image_list (newest first)
   and belong to the cache: objects showing one never free it. */
extern GlimImage *Glim_image_list;
extern int32_t GlimTextureNumber;  /**< counter of provisional texture ids */
extern int32_t glim_snapshot_size; /**< 1 full-size snapshots, other values half */
extern int32_t glim_make_movie;    /**< nonzero: a frame after every update pass */
extern int32_t glim_movieframe;    /**< number of the next movie frame */

/** Reads an image file: Netpbm P2, P3, P5 and P6 directly (any maximum value
    up to 65535, scaled to 8 bits), JPEG, GIF and PNG (by the name's ending,
    any letter case) and anything else through the Netpbm converters, which
    read the file on their standard input and are never given its name.
    Returns the cached record when the name was read before. Null after a
    message on standard output when the file cannot be opened, converted or
    read, is a bitmap (P1, P4), or has more than 25,000,000 pixels. */
GlimImage *Glim_Read_Image_File(const char *filename);
/** Makes (or remakes, when the name is cached) an image from a row-major
    rows x columns matrix of RGB bytes. Null after a message when the size is
    not positive or above 25,000,000 pixels; a cached image is then kept as
    it was. */
GlimImage *Glim_Make_Image_From_Matrix(const char *name, int rows, int columns,
                                       const unsigned char *rgb);
/** Frees the image of that name with its texture; objects that showed it
    show no image from then on. Prints a message when no such image is
    loaded. */
void Glim_Dispose_Image(const char *name);
/** The image's size as read (width, height) and as held in its RGB buffer
    after resampling (buffer_width, buffer_height); any pointer may be
    null. All zero for a null image. */
void Glim_Get_Image_Size(const GlimImage *image, int *width, int *height, int *buffer_width,
                         int *buffer_height);
/** The image's RGB buffer: buffer_height rows of buffer_width pixels, top
    row first, three bytes each; null for a null image. */
const unsigned char *Glim_Get_Image_Pixels(const GlimImage *image);
/** Sets glim_snapshot_size (1 full size, any other value half size) and
    returns the previous value. */
int Glim_SnapShot_Size(int size);
/** Writes the window's contents as a binary PPM file, at full or half size
    (a 1-2-1 weighted average of each 3 x 3 neighbourhood). */
void Glim_Snapshot(const char *path);
/** Turns movie mode on (nonzero) or off. */
void Glim_MakeMovie(int on);
/** Writes the next movie frame, "frame" with the frame number in at least
    eight digits and ".ppm" (frame00000000.ppm, ...), in the working
    directory, and counts it. */
void glim_snapmovieframe(void);

/* ---- Layout grid ---------------------------------------------------------- */

/** A layout grid: an invisible panel in `container` at left, top, width,
    height whose rows stack from the top and whose cells run from the left in
    shared columns. Gaps are percent of the grid's width (columns) and height
    (rows); row_height is the default height of a row. */
GlimObject *glim_layout_new(GlimObject *container, int columns, int rows, float left, float top,
                            float width, float height, float column_gap, float row_gap,
                            float row_height);
/** Adds a row below the current one and makes it current; height 0 takes
    the default row height. Returns the row. */
GlimObject *glim_layout_add_row(GlimObject *layout, float height);
/** Adds a cell to the row (null: the current row) in the next column; a
    width above 0 fixes that column at least that wide, else it is
    flexible. Returns the cell, an invisible panel to put widgets in. */
GlimObject *glim_layout_add_col(GlimObject *layout, GlimObject *row, float width);
/** Re-places every row and cell after column widths changed; returns the
    height used, in percent of the grid. */
float glim_layout_reflow(GlimObject *layout);
/** The current row index (rows added so far). */
int glim_layout_row_index_get(GlimObject *layout);
/** The current column index (cells added to the current row). */
int glim_layout_col_index_get(GlimObject *layout);
/* ---- Test capture and playback ------------------------------------------ */

/** The capture file while a capture runs, else null; the key and mouse
   handlers write a line to it for every event they handle. */
extern FILE *glim_test_file;
/** 0 idle; 1 playback requested by -glim_test_play; 2 playback running. */
extern int32_t glim_test_playback;
/** Number of the next split file, "glim_test_capture<n>.xml". */
extern int32_t glim_test_capnum;
/** The pause window's frame while playback is paused, else null. */
extern GlimObject *glim_playtest_pause_window;

/** Starts recording every key and mouse event into "glim_test_capture.xml"
    in the working directory (truncated first). While the capture runs,
    Control with y inserts a pause, with m a marker, and with b continues the
    capture in the next split file. Prints a warning and does nothing while a
    capture file is already open. */
void Glim_Start_Capturing_TestFile(void);
/** Closes the capture file (a warning when none is open). */
void Glim_Close_TestFile(void);
/** Replays the capture file at path into the running program with its
    recorded timing, keeping the display refreshed; returns at the end of the
    file. Elements that cannot be read are reported with their line and
    skipped. */
void Glim_Apply_Test_Stimuli(const char *path);
/** Callback of the pause window's Resume button: removes the window and
    lets the paused playback go on (param is not used). */
void Glim_Resume_Playback(void *param);

/* ---- File browser ------------------------------------------------------------ */

/** The browser window (its content panel) while one is shown, else null. */
extern GlimObject *Glim_fbwindow;
/** 1 while the browser is shown, 0 once it is cancelled, accepted or killed. */
extern int32_t Glim_fbwindow_state;
/** The browser's copy of the caller's prompt. */
extern char *Glim_fb_prompt;
/** The caller's callback: the whole path chosen and the wildcard text. */
extern void (*Glim_fb_callback)(char *path, char *wildcard);
/** Size of the caller's buffers (with the NUL). */
extern int32_t Glim_fb_maxlen;
/** The caller's directory buffer, written when a choice is accepted. */
extern char *Glim_fb_dnptr;
/** The caller's file-name buffer, written when a choice is accepted. */
extern char *Glim_fb_fnptr;
/** The caller's wildcard buffer, written when a choice is accepted. */
extern char *Glim_fb_wcptr;
/** The directory listed. */
extern char Glim_fb_dirname[2048];
/** The entry box's text, kept over a rebuild of the browser. */
extern char Glim_fb_filename[2048];
/** The filter text (at most 500 characters). */
extern char Glim_fb_wildcard[512];
/** The row clicked last (first 2048 bytes) and the one before it. */
extern char Glim_fb_Selected[4096];
/** 1 while browsing for a directory. */
extern int32_t Glim_fb_dirsonly;
/** Non-zero: files may be chosen while browsing for a directory. */
extern int32_t Glim_fb_allowfiles;
/** Non-zero (the default): names beginning with "." are listed. */
extern int32_t Glim_fb_showdotfiles;
/** Fixed browser width in percent, used when above 0 (-1 at start: computed
    from the window's shape). */
extern float glim_fb_width;
/** Fixed browser height in percent, used with a fixed width. */
extern float glim_fb_height;
/** Shift of the browser from the window's centre, to the right, in percent. */
extern float glim_fb_hcenter_offset;
/** Shift of the browser from the window's centre, downwards, in percent. */
extern float glim_fb_vcenter_offset;
/** The entry box of the browser shown. */
extern GlimObject *Glim_fb_filename_formbox;
/** The filter box of the browser shown. */
extern GlimObject *Glim_fb_wildcard_formbox;
/** Alternative directories offered in the browser's menu. */
extern GlimWordList *Glim_fb_altdirs;
/** Today as a day number (years since 1900 x 372 + month x 31 + day),
    computed at the first browse. */
extern int32_t glim_fb_current_day;

/** Opens the file browser on dirname (normalised in place) listing the files
    that match wildcard (words between blanks and "*", each matched as a
    substring; empty: every file). A file accepted by a second click on its
    row, OK or Return is written into the caller's buffers (each maxlen
    bytes: directory, file name, wildcard) and passed, as a whole path, to
    callback with the wildcard. A path that would not fit the buffers is
    refused with an error line and the browser stays open. Replaces a browser
    already open; returns the window, or null (with an error line) when
    maxlen is below 2 or dirname is longer than 2047 characters. */
GlimObject *Glim_Browse_Files(const char *prompt, int maxlen, char *dirname, char *wildcard,
                              char *filename, void (*callback)(char *path, char *wildcard));
/** The same for choosing a directory: OK or Return on a directory returns
    it; files are listed but inert unless Glim_fbrowse_allowfiles(1). */
GlimObject *Glim_Browse_Dirs(const char *prompt, int maxlen, char *dirname, char *wildcard,
                             char *filename, void (*callback)(char *path, char *wildcard));
/** Builds (or rebuilds) the browser window on a directory; returns it, or
    null (with an error line) when dirname is longer than 2047 characters. */
GlimObject *Glim_BrowseFiles0(char *prompt, char *dirname, char *wildcard, char *filename);
/** A click on the row of name: puts it into the entry box; a second click
    on the same row accepts it. */
void Glim_fb_select(const char *name);
/** Accepts an alternative directory at once. */
void Glim_fb_select_and_go(const char *dir);
/** Accepts the entry box's text: enters a directory, or ends the dialog
    with a file (flag 0 from OK or Return, 1 from a second click; OK or
    Return on a directory returns it when browsing for directories). */
void Glim_fb_accept(int flag);
/** The entry box's commit callback: Glim_fb_accept(flag). */
void Glim_fb_accept2(GlimObject *box, int flag);
/** Reads the filter box and lists the directory anew. */
void Glim_fb_wildcard_accept(void);
/** Closes the browser without calling the caller's callback. */
void Glim_fb_cancel(void);
/** The browser window's kill function: the browser is closed. */
void Glim_fbkilled(void);
/** Forgets the rows clicked last. */
void Glim_fb_clear_last_selected(void);
/** Adds a directory to the browser's menu of alternative directories. */
void Glim_fb_add_optional_dirfile(const char *dir);
/** Empties the menu of alternative directories. */
void Glim_fb_clear_optional_dirfiles(void);
/** Lets files be chosen while browsing for directories (non-zero). */
void Glim_fbrowse_allowfiles(int allow);
/** Lists names that begin with "." (non-zero, the default) or hides them. */
void Glim_fbrowse_showdotfiles(int show);
/** Fixes the browser's size (used when width is above 0) and shifts it from
    the centre of the window, all in percent. */
void Glim_fbrowse_size_hint(float width, float height, float hcenter_offset, float vcenter_offset);

#ifdef __cplusplus
}
#endif

#endif /**< GLIM_H */
