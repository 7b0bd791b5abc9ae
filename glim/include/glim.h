/*
 * glim.h - the whole application interface of the GLIM toolkit.
 *
 * GLIM draws an object tree of panels, text, buttons, plots and more with
 * immediate-mode OpenGL on Xlib/GLX. Coordinates are percent of the window:
 * x 0..100 left to right, y 0..100 top to bottom. Plain C interface: usable
 * from C and C++. Every toolkit call must come from one thread.
 */
#ifndef GLIM_H
#define GLIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Object model and object tree ------------------------------------- */

typedef struct GlimObject GlimObject;
/* Image record of the image cache; defined by the image code. */
typedef struct GlimImage GlimImage;

/* Values of GlimObject.kind: what the object is and how input treats it. */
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
  GLIM_KIND_BOX = 500,
  GLIM_KIND_USER_GL = 1000,
  GLIM_KIND_GAUGE = 2002,
  GLIM_KIND_LED_METER = 2100,
  GLIM_KIND_BAR_METER = 2200,
  GLIM_KIND_PLOT = 2300
};

/* Values of GlimObject.draw_kind: which drawer the renderer uses. */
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

/* Bit of GlimObject.hover_flags: a hover box is registered for the object. */
#define GLIM_HOVER_REGISTERED 1

/* One record for every toolkit object. Boxes: x1..y2 in percent of the
   parent's absolute box, xleft..ybottom in percent of the window. */
struct GlimObject {
  int32_t kind;
  int32_t draw_kind;
  int32_t subtype;
  int32_t list_id;
  char *text; /* owned heap copy */
  void *aux;  /* kind-specific link, not owned */
  float x1, y1, x2, y2;
  float scale;
  float thickness;
  float slant;
  float sqrtaspect;
  float xleft, xright, ytop, ybottom;
  float z;
  float color[4];
  float scroll_x, scroll_y;
  int32_t text_offset;
  int32_t first_row;
  int32_t rows;
  int32_t max_chars;
  int32_t item_count;
  char outline_style;
  unsigned char mouse_sensitive;
  signed char state;
  char invisible;
  char clip_to_parent;
  char hover_flags;
  GlimObject *clip_object;
  GlimImage *image; /* not owned: belongs to the image cache */
  void (*callback)(void *param);
  void (*edit_callback)(char *text, void *param);
  void (*value_callback)(void *param, float value);
  void (*toggle_callback)(int state, void *param);
  void *callback_param;
  GlimObject *parent;
  GlimObject *children;
  GlimObject *hidden_children;
  GlimObject *next;
};

extern GlimObject *GlimRootObject;       /* head of the top-level list */
extern GlimObject *GlimOuterWindow;      /* first top-level object; null once removed */
extern GlimObject *Glim_PermObjBoundary; /* root head when Set_PermanentObjs ran */
extern float Glim_window_level;          /* depth of the next movable window */
extern float Glim_DZ;                    /* depth step parent to child */
extern float Glim_sqrtaspect;            /* text aspect copied into new objects */

/* Object references held by the input, list and slider code; removing an
   object clears every one of them that names it. */
extern GlimObject *Glim_Selected_Item;
extern GlimObject *Glim_ClickedObject;
extern GlimObject *Glim_keyboard_focus;
extern GlimObject *glim_highlighted_text;
extern GlimObject *glim_last_scrollable;

GlimObject *Glim_add_object(int kind, GlimObject *parent);
void Glim_object_attach(GlimObject *parent, GlimObject *obj);
void Glim_object_attach_at_end(GlimObject *parent, GlimObject *obj);
void Glim_object_attach_hidden(GlimObject *parent, GlimObject *obj);
void Glim_object_quick_attach_hidden(GlimObject *parent, GlimObject *obj);
void Glim_object_attach_hidden_at_front(GlimObject *parent, GlimObject *obj);
void Glim_object_detach(GlimObject *obj);
void Glim_object_detach_hidden(GlimObject *obj);
void Glim_object_detach_any(GlimObject *obj);
void Glim_calculate_object_position(GlimObject *parent, GlimObject *obj);
void Glim_object_correct_position(GlimObject *obj, int recurse);
void Glim_position_object(GlimObject *obj, int absolute, float dx, float dy);
void Glim_move_object(GlimObject *obj, int absolute, float dx, float dy);
void Glim_check_window_level(void);
GlimObject *Glim_RemoveObject(GlimObject *obj);
GlimObject *Set_PermanentObjs(void);
void Glim_ClearAll(void);
void GlimDrawObjectTree(void);
void GlimPrintfObjectTreeRecursive(GlimObject *obj, int depth);

/* ---- Window, GL context and start-up ---------------------------------- */

#define GLIM_VERSION 0.96
#define GLIM_SAMPLES_ARB 100001 /* GLX_SAMPLES_ARB */
#define GLIM_CONFIGURATION_SIZE 13

/* Mouse cursor styles of Glim_Set_Mouse_Cursor. */
enum { GLIM_CURSOR_ARROW = 0, GLIM_CURSOR_CROSS = 1, GLIM_CURSOR_HAND = 2, GLIM_CURSOR_WATCH = 3 };

typedef struct GlimCamera {
  float eye[3];
  float center[3];
  float near_plane, far_plane;
} GlimCamera;

/* X types without Xlib: Display is struct _XDisplay; Window, Atom, Cursor
   and Colormap are XIDs (unsigned long). The chosen visual (Glimvi), the
   size hints and the colormap lookup stay inside the window code. */
extern struct _XDisplay *Glimdpy;
extern unsigned long Glimwin;
extern int32_t GlimWindowSizeX, GlimWindowSizeY;
extern int32_t GlimConfiguration[GLIM_CONFIGURATION_SIZE];
extern int32_t GlimDoubleBuffer;
extern int32_t GlimMultiSample;
extern int32_t BLEND;
extern int32_t glim_native_window;
extern int32_t glim_got_accumbuf;
extern float glim_render_quality_hint;
extern int32_t Glim_verbose;
extern float Glim_AspectAngle;
extern char *glim_window_name;
extern unsigned long wmDeleteWindow;              /* Atom */
extern unsigned long glim_mouse_cursor_font[4];    /* Cursor */
extern int32_t glim_current_mouse_cursor_style;
extern GlimCamera GlimCameraPosition;
extern int32_t glim_realize_image;

/* Brings the toolkit up; every failure prints a message and ends the process. */
void GlimInitWindow(int width, int height, int argc, char **argv);
void Glim_AcceptCommandLineArguments(int argc, char **argv);
void GlimMakeOuterWindow(void);
void Glim_RegisterWindowKillEventFunction(GlimObject *obj, void (*func)(void *param), void *param);
void GlimSetViewWindow(float left, float right, float bottom, float top, float near_plane,
                       float far_plane);
void GlimSetCameraPosition(float eye_x, float eye_y, float eye_z, float center_x, float center_y,
                           float center_z, float up_x, float up_y, float up_z);
void Glim_Set_Camera(float left, float right, float bottom, float top, float near_plane,
                     float far_plane, float eye_x, float eye_y, float eye_z);
void GlimInitLighting(void);
void Glim_glShear(float a, float b, float c, float d, float e, float f);
void Glim_Get_Screen_Size(int *width, int *height);
void Glim_Set_Window_Name(const char *name);
void Glim_Set_Render_Quality_Hint(float q);
void glim_set_multisamp(int samples);
void glim_set_not_native_window(void);
void glim_deactivate_cpu_antialiasing(void);
void glim_set_realize_image(int flag);
void GlimUpdateWindow(int width, int height);
void Glim_Set_Mouse_Cursor(int style);

/* ---- Scene rendering --------------------------------------------------- */

typedef struct GlimColor {
  float red, green, blue;
} GlimColor;

extern const float Glim_BLACK[4];
extern float Glim_border_thickness;

/* Render quality: 0 plain, 1 plus the CPU smoothing filter, 2 and 3
   accumulation-buffer antialiasing with 9 and 16 passes. */
extern int32_t glim_render_qual_level;
extern int32_t glim_highest_qual_tried;
extern int32_t glim_last_render_quality;
extern int32_t glim_suspend_quality_adjustments;
extern int32_t allow_cpu_antialiasing;
extern double glim_aatime;

GlimColor GlimSetColor(float r, float g, float b);
void GlimSetColorVector(float dest[4], float r, float g, float b);
void GlimTranslateColor(float dest[4], GlimColor c);
void GlimCopyColor(float dest[4], const float src[4]);
void GlimSetBorderThickness(float thickness);
void Glim_Set_Default_Border_Thickness(float thickness);
void Glim_Set_Object_Border_Thickness(GlimObject *obj, float thickness);

void GlimDrawAll_scene(int full);
void GlimDrawAll(int full);
void glim_update_draw_object(GlimObject *obj);
void Glim_swap_buffers(void);
int Glim_snifferrors(int code);

void Glim_Draw_Panel(GlimObject *obj);
void Glim_Draw_Line(GlimObject *obj);
void Glim_Draw_Box(GlimObject *obj);
void Glim_Draw_Triangle(GlimObject *obj);
void Glim_Draw_Circle(GlimObject *obj);
void Glim_Draw_Disk(GlimObject *obj);
void Glim_render_image_rectangle(GlimObject *obj, float x1, float y1, float x2, float y2);
void Glim_Triangle(const float a[3], const float b[3], const float c[3]);
void glim_push_callitem(int list);

GlimObject *Glim_Add_Line(GlimObject *parent, GlimColor color, float thickness, float x1, float y1,
                          float x2, float y2);
GlimObject *Glim_Add_BoundingBox(GlimObject *parent, GlimColor color, float thickness, float x1,
                                 float y1, float x2, float y2);
GlimObject *Glim_MakeCircle(GlimObject *parent, float x, float y, float radius, GlimColor color,
                            float thickness);
GlimObject *Glim_MakeDisk(GlimObject *parent, float x, float y, float radius, GlimColor color);
GlimObject *Glim_MakeUserDefinedObject(GlimObject *parent, float x, float y);

/* ---- Update loop, event list and timers -------------------------------- */

/* Redraw requests: any value above 0 means "redraw at the next pass". */
extern int32_t Glim_Display_Changed;
extern int32_t Glim_nondraws;
extern double GLIM_FRAME_PERIOD;
extern double glim_last_redraw_time;
extern int32_t Glim_windowmapped_state;
extern double glim_started_time;
extern int32_t Glim_MousePixX, Glim_MousePixY;
extern int32_t Glim_showkey;

/* A repeating timer of glim_set_timer. */
typedef struct GlimTimer {
  double due;       /* seconds since the epoch */
  double interval;  /* seconds */
  double remaining; /* repeats still to come; -1 for ever */
  void (*callback)(void *user, int remaining);
  void *user;
  struct GlimTimer *next;
} GlimTimer;

/* An item of the event list: 24 bytes of payload, recycled, never freed. */
#define GLIM_EVENT_PAYLOAD_SIZE 24
typedef struct GlimEventItem {
  unsigned char payload[GLIM_EVENT_PAYLOAD_SIZE];
  struct GlimEventItem *next;
} GlimEventItem;

double glim_report_time(void);
double glim_report_relative_time(void);
void glim_sleep(float seconds);

void GlimUpdateCheck(void);
void GlimMainLoop(void);
void GlimDisplayFunct(void);
void Glim_Force_Redraw(void);
double Glim_Report_Frame_Period(void);
void Glim_UpdateMousePosition(int x, int y);
void Glim_UpdateMouse(int x, int y, int state);

int Glim_Set_Timer(void (*callback)(void *user), void *user, double delay);
void glim_check_timer(void);
GlimTimer *glim_set_timer(void (*callback)(void *user, int remaining), void *user, double interval,
                          double repeats);
void glim_queue_timer(GlimTimer *timer);
void glim_cancel_timer(GlimTimer *timer);
void glim_timers_do(void);
/* Repeating-timer callback that makes a text object's alpha pulse. */
void glim_text_throb_func(void *text_object, int remaining);

GlimEventItem *glim_push_event(void);
GlimEventItem *glim_pop_event(void);
void glim_free_event_item(GlimEventItem *item);

/* ---- Panels ------------------------------------------------------------- */

/* Panel styles (GlimObject.subtype of a panel). */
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

extern int32_t Glim_Default_Button_Outline_Style;
extern GlimColor Glim_Default_Button_Color;

GlimObject *GlimMakePanel(GlimObject *parent, int style, GlimColor color, float left, float top,
                          float width, float height);
void GlimResizePanel(GlimObject *panel, float left, float top, float width, float height);
GlimObject *GlimMakeImagePanel(GlimObject *parent, const char *file, float left, float top,
                               float width, float height);
GlimObject *GlimMakeImagePanel_ImgPtr(GlimObject *parent, GlimImage *image, float left, float top,
                                      float width, float height);
GlimObject *GlimMakeImage(GlimObject *parent, const char *file, float left, float top, float width,
                          float height);
/* A movable inner window; returns its content panel. */
GlimObject *GlimMakeWindow(int panel_style, GlimColor title_color, GlimColor panel_color,
                           float left, float top, float width, float height);
void Glim_Set_Panel_Color(GlimObject *obj, GlimColor color);
void Glim_Set_Button_Outline_Style(int style);
void Glim_SetBorderThickness(GlimObject *obj, float thickness);
void Glim_Set_Line_Thickness(GlimObject *obj, float thickness);
void Glim_ReDraw_Display(void);

/* ---- Fonts -------------------------------------------------------------- */

/* ---- Text objects and string layout ------------------------------------ */

/* ---- XY plot and strip chart -------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* GLIM_H */
