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
   parent's absolute box, xleft..ybottom in percent of the window. Several
   fields mean different things for different kinds; their comments give
   each meaning with the kinds it belongs to. */
struct GlimObject {
  int32_t kind;      /* GLIM_KIND_*: what the object is to input and the API */
  int32_t draw_kind; /* GLIM_DRAW_*: which drawer draws it */
  /* Panel-drawn: its style, GLIM_PANEL_* (a button's state shows here).
     Disk: 1 draws it shaded. Selection-list item: 1 while selected. */
  int32_t subtype;
  int32_t list_id; /* user GL object: its display list */
  /* Owned heap copy. Text: its string. Layout grid: its column-width table,
     one float per column. */
  char *text;
  /* Kind-specific link, not owned. Text: its font (null: the default font).
     Image panel, button icon: null or eight texture coordinates. Tabbed
     panel: its content area. Layout grid: its current row; a grid row: its
     last cell. */
  void *aux;
  /* The percent box. Line, box: the end points. Disk: the centre and the
     centre plus the radii. Triangle: two vertices in window percent (the
     third is xleft, ytop). A plot's hidden range line: xmin, ymin, xmax,
     ymax in data units. */
  float x1, y1, x2, y2;
  float scale; /* text: size factor */
  /* Panel: bevel width factor. Line, box, circle, text: line width. Layout
     grid: column gap. */
  float thickness;
  /* Text: shear (drawn sheared by minus it). Image panel, button icon:
     orientation 1..7 of the image (0: as read). Line, box: stipple repeat
     factor (stippled while above 0). Layout grid: row gap. */
  float slant;
  /* Text: square root of the glyphs' aspect. Selection list: its rows'
     aspect. Layout grid: default row height. */
  float sqrtaspect;
  float xleft, xright, ytop, ybottom;
  float z;
  float color[4];
  float scroll_x, scroll_y;
  /* Text: characters hidden at the start of every line. Bar-meter bar: 1
     horizontal, 0 vertical. Layout grid: current column index. */
  int32_t text_offset;
  /* Text: first line shown. Selection list: scroll-bar state (-1 none yet, 1
     has one, -2 and 2 master of coordinated lists without and with one, 3
     coordinated slave). Layout grid: current row index. */
  int32_t first_row;
  /* Text box, selection list: lines shown (1 at creation). LED meter: number
     of lamps. Layout grid: row count. */
  int32_t rows;
  /* Form-box text, selection list: characters per line. Layout grid: column
     count. */
  int32_t max_chars;
  int32_t item_count; /* selection list, tabbed panel: number of items */
  /* Panel-drawn: nonzero draws the black outline. Text: nonzero turns it a
     quarter turn counter-clockwise. Line, box: the 16-bit stipple pattern,
     sign-extended. */
  char outline_style;
  /* What a click does: 0 nothing, 1 click, 2 text editing, 3 and 4 knob of a
     horizontal and a vertical slider, 5 knob of a text scrollbar, 6 trough. */
  unsigned char mouse_sensitive;
  signed char state;   /* button, toggle, radio: logical state */
  char invisible;      /* not drawn; its children are */
  char clip_to_parent; /* it and its subtree are clipped to the parent */
  char hover_flags;    /* GLIM_HOVER_REGISTERED */
  /* The object alone (not its children) is clipped to this object's box.
     List coordinator (drawn as nothing): the list it links to. */
  GlimObject *clip_object;
  GlimImage *image; /* not owned: belongs to the image cache */
  void (*callback)(void *param);
  void (*edit_callback)(char *text, void *param);
  void (*value_callback)(void *param, float value);
  void (*toggle_callback)(int state, void *param);
  /* The callbacks' argument. Plot: its strip-chart record (owned). */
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
extern GlimObject *Glim_OpenMenu; /* the innermost open pull-down menu */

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
extern unsigned long wmDeleteWindow;            /* Atom */
extern unsigned long glim_mouse_cursor_font[4]; /* Cursor */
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

/* ---- Buttons, toggles and radio buttons --------------------------------- */

/* thickness (bevel width factor) of new push buttons; 1.0 at start */
extern float Glim_Default_Button_BorderThickness;

/* A push button with a label fitted to it; a press calls callback(param). */
GlimObject *GlimMakeButton(GlimObject *parent, const char *label, void (*callback)(void *param),
                           void *param, float left, float top, float width, float height);
/* A toggle (a diamond 0.83 x width by 1.33 x height), off; a press flips it
   and calls callback(new state, param). */
GlimObject *GlimMakeToggleButton(GlimObject *parent, void (*callback)(int state, void *param),
                                 void *param, float left, float top, float width, float height);
/* A radio button. Made on an ordinary parent it leads a new group and is
   on; made with a group's leader or member as parent it joins that group,
   off, with its box in percent of the leader's parent. */
GlimObject *GlimMakeRadioButton(GlimObject *parent, void (*callback)(void *param), void *param,
                                float left, float top, float width, float height);
/* Turns the radio button on and every other button of its group off. */
void Glim_SetRadioButton(GlimObject *button);
/* state 0 shows a button raised (a toggle or radio off, a menu closed),
   nonzero pressed (on, open); GlimObject.state takes the value. */
void Glim_Set_Button_State(GlimObject *obj, int state);
int Glim_Get_Button_State(GlimObject *obj);
/* A push button with an icon shows the image in place of its face. */
void Glim_Set_Button_Icon(GlimObject *button, GlimImage *image);
void Glim_Set_Button_Icon_File(GlimObject *button, const char *file);
void Glim_Set_Button_Color(GlimObject *obj, GlimColor color);
void Glim_Set_Default_Button_Color(float r, float g, float b);
void Glim_Set_Default_Button_BorderThickness(float thickness);
void Glim_Set_Button_BorderThickness(GlimObject *obj, float thickness);

/* ---- Fonts -------------------------------------------------------------- */

/* One glyph of an outline font. */
typedef struct GlimGlyph {
  const char *path; /* SVG path; may be empty */
  char orientation; /* first character of the orientation attribute; unused */
  char owns_path;   /* nonzero: path is a heap copy (read from a file) */
  float advance;    /* horizontal advance in em units */
} GlimGlyph;

/* A built font. The stroke font has no glyph table (glyphs null) and every
   character advances one unit; an outline font has last_char + 1 glyph
   pointers, null where a code has no glyph. Never freed. */
typedef struct GlimFont {
  char *family; /* owned */
  float weight;
  float units_per_em;
  float bbox[4]; /* x-min, y-min, x-max, y-max in em units */
  float ascent;  /* em units above the text line */
  float descent; /* em units below it, negative */
  float x_height;
  float underline_thickness;
  float underline_position;
  int32_t first_char;
  int32_t last_char;
  uint32_t list_base; /* GL display list of first_char; 0 while not built */
  GlimGlyph **glyphs;
} GlimFont;

/* The shared fonts: the stroke font of form boxes, edit boxes and lists, and
   the outline font of every other text. Both are built on first need. */
extern GlimFont *Glim_Vect_Font;
extern GlimFont *Glim_Default_Font;

/* Stroke drawing state, set by Glim_Letter2Draw_Vector and read by
   Glim_Draw_Vector. Glim_letter_orientation nonzero turns the glyph a
   quarter turn counter-clockwise. */
extern float Glim_letter_x0;
extern float Glim_letter_h_scale;
extern float Glim_letter_v_scale;
extern float Glim_letter_slant;
extern float Glim_letter_xpos, Glim_letter_ypos, Glim_letter_zpos;
extern int32_t Glim_letter_orientation;

/* The built-in outline font "VirIruzi", codes 32 to 126: glyph paths in
   2000 units per em and advances in em units. */
#define GLIM_SANS_GLYPH_COUNT 95
extern const char *const Glim_SansFont_Paths[GLIM_SANS_GLYPH_COUNT];
extern const float Glim_SansFont_x_adv[GLIM_SANS_GLYPH_COUNT];

/* One stroke segment of the glyph grid (rows down, columns right); the
   caller has opened GL_LINES. */
void Glim_Draw_Vector(float row1, float col1, float row2, float col2);
/* Emits the stroke segments of ch; unprintable characters draw "?". */
void Glim_Letter2Draw_Vector(char ch, float x0, float h_size, float v_size, float slant, float xpos,
                             float ypos, float zpos);
/* These three need a current GL context. */
GlimFont *Glim_CreateBasicVectorFont(void);
GlimFont *Glim_CreateSansFont(int flag);                /* flag 0: measured as monospaced */
GlimFont *Glim_Build_Internal_Font(int kind, int flag); /* 0 stroke, 1 outline */
/* Emits one glyph path as outline strips and filled triangles into the
   display list being compiled; coordinates are divided by units_per_em. */
void Glim_gl_from_SVG_path(GlimFont *font, const char *path);
/* Handles the start of one element of an SVG font file. attributes is a
   null-terminated list: "name=", value, "name=", value, ... */
void Glim_Read_SVG_start(const char *element, const char *const *attributes, GlimFont *font);

/* Growable buffers in 64-byte blocks; each returns the (possibly moved)
   buffer and updates the length, in bytes or in floats. Free with free(). */
void *glim_memspool(void *buffer, int *length, const void *source, int count);
float *Glim_spool_3f(float *buffer, int *length, float x, float y, float z);
float *Glim_spool_3fv(float *buffer, int *length, const float *xyz);

/* ---- Text objects and string layout ------------------------------------ */

/* A text label at x, y percent of the parent's box. */
GlimObject *GlimMakeTextLabel(GlimObject *parent, const char *string, GlimColor color, float scale,
                              float thickness, float x, float y);
/* A one-line entry field of nchars characters; callback gets the text when
   the user commits it. Returns the box panel. */
GlimObject *GlimMakeTextFormBox(GlimObject *parent, const char *initial, int nchars,
                                void (*callback)(char *text, void *param), void *param, float x,
                                float y, float width, float height);
/* A multi-line edit box of rows x cols characters. Returns the box panel. */
GlimObject *GlimMakeTextEditBox(GlimObject *parent, const char *initial, int rows, int cols,
                                float x, float y, float width, float height);

void Glim_Modify_Text_Slant(GlimObject *obj, float slant);
void Glim_Modify_Color(GlimObject *obj, GlimColor color);
void Glim_Modify_Text_Color(GlimObject *obj, GlimColor color);
void Glim_Modify_Text_Thickness(GlimObject *obj, float thickness);
void Glim_Modify_Text_Scale(GlimObject *obj, float scale);
void Glim_Modify_Text_Aspect(GlimObject *obj, float aspect);
void Glim_Set_Text_Aspect(float aspect);
void Glim_Modify_Text_Position(GlimObject *obj, float x, float y);
void Glim_Set_Text_Editable(GlimObject *obj, int flag);
void Glim_Modify_Text(GlimObject *obj, const char *string);
void Glim_Modify_FormText_Aspect(GlimObject *formbox, float aspect);

/* Copies the text into buffer, at most size bytes with the NUL. */
void Glim_Get_Text(GlimObject *obj, char *buffer, int size);
/* Size of string as obj would draw it, in window percent; length <= 0 means
   the whole string. fit (may be null) is preset by the caller to the length
   and comes back as the number of characters that fit the parent. */
void Glim_Get_String_Size(GlimObject *obj, const char *string, int length, int *fit, float *width,
                          float *height);
void Glim_Get_Character_Size(GlimObject *obj, float *width, float *height);
void Glim_Get_Text_Size(GlimObject *obj, float *width, float *height);

void Glim_FitTextInPanel(GlimObject *obj);
void Glim_center_text(GlimObject *obj);
/* Puts a fitted title label on the frame of a movable window; returns it. */
GlimObject *GlimSetWindowTitle(GlimObject *window, const char *title, GlimColor color);
void Glim_Right_Justify_Formbox(GlimObject *formbox);
void Glim_Center_Justify_Formbox(GlimObject *formbox);

/* Drawing, with the current GL state (the renderer calls Glim_Draw_Text). */
void Glim_Draw_Text(GlimObject *obj);
void Glim_Draw_String(GlimObject *obj);

/* ---- Keyboard input and text editing ------------------------------------- */

/* The keyboard modifiers and the cursor and selection of the focused text
   (Glim_keyboard_focus). Columns count characters from the start of their
   line, rows lines from 0; the selection of a one-line form box runs
   between two string indices (either may be the larger); sel_start -1
   means no selection. */
typedef struct GlimKeyboardState {
  int32_t shift_down;   /* 1 while a Shift key is held */
  int32_t control_down; /* 1 while a Control key is held */
  int32_t num_lock;     /* flips on every press of Num Lock */
  int32_t cursor_col;
  int32_t sel_start, sel_end;
  int32_t sel_shown; /* selection end the highlight was last built for */
  int32_t cursor_row;
} GlimKeyboardState;
extern GlimKeyboardState Glim_Keyboard_state;

/* The toolkit's key codes: X keysyms after glim_intercept_special_keys.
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

/* A key press (an X keysym, unshifted): edits the focused text, or goes to
   the keyboard callback without a focus. 1 when the toolkit used the key. */
int Glim_handle_key_input(int keysym);
void Glim_handle_key_release(int keysym);
/* Rewrites an X keysym into the toolkit's key code, in place. */
void glim_intercept_special_keys(int *key);
int Glim_Get_Shift_Key(void);
int Glim_Get_Control_Key(void);
int Glim_Get_Keypad_NumLock(void);
/* Characters before the first newline or the end. */
int glim_textbox_strlen(const char *s);
void glim_delete_selected_text(void);
void glim_highlight_selected_text(void);
/* Copy and paste through X cut buffer 0. */
void glim_store_pastebuf(const char *text);
void glim_paste_textbuf(void);
/* Inserts text at the cursor of the focused text. */
void glim_paste_text(const char *text);

/* ---- Mouse input dispatch ------------------------------------------------ */

/* Pointer position in percent of the window (x from the left, y from the
   top), recomputed from Glim_MousePixX, Glim_MousePixY by both handlers. */
extern float Glim_MouseX, Glim_MouseY;
extern float Glim_ClickedX, Glim_ClickedY;
extern int32_t Glim_Clicked_MouseButton;
extern int32_t Glim_PreviousMouseState; /* 0 pressed, 1 released */
/* The application's callbacks: a click nothing else took (state 0) and
   every release (state 1); pointer motion nothing caught; a key while no
   text has the focus (0: not taken). */
extern void (*Glim_MouseClick_Callback)(int state);
extern void (*Glim_MouseMove_Callback)(void);
extern int (*Glim_Keyboard_Callback)(signed char key);

/* state 0 press, 1 release; buttons 1 to 3 the pointer's, 4 and 5 (and
   above) the wheel. 1 when a widget took the event. */
int Glim_handle_mouse_click(int state, int button);
/* dx, dy: pixels moved since the last motion. 1 while something caught by
   a press follows the pointer. */
int Glim_handle_mouse_move(int dx, int dy);
void Glim_Register_MouseClick_Callback(void (*func)(int state));
void Glim_Register_MouseMove_Callback(void (*func)(void));
void Glim_Register_Keyboard_Callback(int (*func)(signed char key));
int Glim_Get_MouseButton_Clicked(void);

/* ---- XY plot and strip chart -------------------------------------------- */

/* A framed plot area with an x-axis title and a vertical y-axis title, in
   the container at left, top, width, height (percent of the container).
   Returns the plot (kind GLIM_KIND_PLOT) or null. */
GlimObject *Glim_Plot_Init(GlimObject *container, const char *x_title, const char *y_title,
                           float left, float top, float width, float height, GlimColor frame_color,
                           GlimColor background);
/* Replaces tick labels, grid lines and the data ranges. */
void Glim_Plot_Set_Axes(GlimObject *plot, int x_intervals, int y_intervals, float xmin, float xmax,
                        float ymin, float ymax, GlimColor label_color, GlimColor grid_color);
/* Adds the points as one polyline, clipped to the axes' ranges. */
void Glim_Plot_Data(GlimObject *plot, int count, const float *x, const float *y, GlimColor color);
/* Sets the axes from the data (with 5 percent margins) and draws it. */
void Glim_Plot_Data_AutoScaled(GlimObject *plot, int count, const float *x, const float *y,
                               int x_intervals, int y_intervals, GlimColor data_color,
                               GlimColor label_color, GlimColor grid_color);
/* Makes the plot a strip chart showing the last `window` values added. */
void Glim_StripChart_Init(GlimObject *plot, int window, float ymin, float ymax,
                          GlimColor label_color, GlimColor grid_color, GlimColor data_color);
/* Adds one value to a strip chart and redraws it. */
void Glim_StripChart_AddPoint(GlimObject *plot, float value);
/* Draws a text object turned a quarter turn counter-clockwise. */
void Glim_Rotate_Text(GlimObject *text);

/* ---- File browser: strings and paths --------------------------------------- */

/** A word list: owned copies of words in the order they were appended. */
typedef struct GlimWordList {
  char *text;
  struct GlimWordList *next;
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
/** The caller's directory, file-name and wildcard buffers, written when a
    choice is accepted. */
extern char *Glim_fb_dnptr, *Glim_fb_fnptr, *Glim_fb_wcptr;
/** The directory listed, the entry box's text and the filter text. */
extern char Glim_fb_dirname[2048], Glim_fb_filename[2048], Glim_fb_wildcard[512];
/** The row clicked last (first 2048 bytes) and the one before it. */
extern char Glim_fb_Selected[4096];
/** Browsing for a directory; files may be chosen there too; dot files are
    listed (1 at start). */
extern int32_t Glim_fb_dirsonly, Glim_fb_allowfiles, Glim_fb_showdotfiles;
/** Fixed window size (used when the width is above 0; -1 at start: computed
    from the window's shape) and offset from the centre, in percent. */
extern float glim_fb_width, glim_fb_height, glim_fb_hcenter_offset, glim_fb_vcenter_offset;
/** The entry box and the filter box of the browser shown. */
extern GlimObject *Glim_fb_filename_formbox, *Glim_fb_wildcard_formbox;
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
    already open; returns the window. */
GlimObject *Glim_Browse_Files(const char *prompt, int maxlen, char *dirname, char *wildcard,
                              char *filename, void (*callback)(char *path, char *wildcard));
/** The same for choosing a directory: OK or Return on a directory returns
    it; files are listed but inert unless Glim_fbrowse_allowfiles(1). */
GlimObject *Glim_Browse_Dirs(const char *prompt, int maxlen, char *dirname, char *wildcard,
                             char *filename, void (*callback)(char *path, char *wildcard));
/** Builds (or rebuilds) the browser window on a directory; returns it. */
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
void Glim_fbrowse_size_hint(float width, float height, float hcenter_offset,
                            float vcenter_offset);

#ifdef __cplusplus
}
#endif

#endif /* GLIM_H */
