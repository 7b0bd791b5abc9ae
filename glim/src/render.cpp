// render.cpp - scene rendering: colours, the view and camera, the tree walk
// with its clip stack, the drawers of the simple kinds (panel, line, box,
// triangle, circle, disk, image rectangle), their constructors, and the
// adaptive render quality with its two antialiasing schemes. Text drawing
// is text.cpp's; when to draw is update_loop.cpp's; GLX is window_x11.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Opaque black RGBA; the text caret is drawn in it.
const float Glim_BLACK[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Global bevel scale that Glim_Draw_Panel multiplies by each panel's own thickness; both
// border-thickness setters below write this one value.
float Glim_border_thickness = 1.0f;

// Render quality: 0 draws plainly, 1 adds the CPU smoothing filter after the walk, and 2 and 3 use
// accumulation-buffer antialiasing with row level - 1 of glim_fullscrn_antialias, so 9 and 16
// passes.
int32_t glim_render_qual_level = 0;
// Highest level GlimDrawAll has drawn at; next_quality_level climbs only from this level, so a
// level that was dropped from is not tried again by that path.
int32_t glim_highest_qual_tried = 0;
// Level of the latest scene walk; idle_upgrade_allowed compares the current level against it.
int32_t glim_last_render_quality = 0;
// Nonzero while glim_update_draw_object redraws one object, so GlimDrawAll keeps the level fixed.
int32_t glim_suspend_quality_adjustments = 0;
// Cleared by glim_deactivate_cpu_antialiasing; both next_quality_level (through QualityState) and
// idle_upgrade_allowed refuse upgrades while it is zero.
int32_t allow_cpu_antialiasing = 1;
// Running estimate, in seconds, of the CPU filter's cost; each completed filter sets it to half of
// (this pass's time + the old estimate).
double glim_aatime = 0.0;

namespace {

constexpr float kChildDepthFactor = 0.5f; // drawables sit this far (in Glim_DZ) above their parent

// Places a new drawable in its parent's box; top-level ones use the percent
// box as their window box.
void place_in_parent(GlimObject *obj) {
  // With a parent, the window box comes from the parent and z sits half a Glim_DZ above it, so
  // nested drawables stack upward in depth.
  if (obj->parent != nullptr) {
    glim::detail::box_from_parent(obj->parent, obj);
    obj->z = obj->parent->z + kChildDepthFactor * Glim_DZ;
  } else {
    // Top-level objects take x1..y2 as their window box unchanged, so callers must set x1..y2
    // before this runs.
    obj->xleft = obj->x1;
    obj->xright = obj->x2;
    obj->ytop = obj->y1;
    obj->ybottom = obj->y2;
    obj->z = kChildDepthFactor * Glim_DZ;
  }
}

// Only panels, and user-GL objects when allow_user_gl is set, accept these children; a null parent
// is always rejected.
bool is_container(const GlimObject *parent, bool allow_user_gl) {
  return parent != nullptr && (parent->draw_kind == GLIM_DRAW_PANEL ||
                               (allow_user_gl && parent->draw_kind == GLIM_DRAW_USER_GL));
}

// Shared constructor: coordinates go in before place_in_parent, because the top-level branch
// copies x1..y2 into the window box. Glim_Display_Changed is raised so a redraw is pending.
GlimObject *make_segment_object(int kind, GlimObject *parent, GlimColor color, float thickness,
                                float x1, float y1, float x2, float y2) {
  GlimObject *obj = Glim_add_object(kind, parent);
  obj->thickness = thickness;
  obj->x1 = x1;
  obj->y1 = y1;
  obj->x2 = x2;
  obj->y2 = y2;
  place_in_parent(obj);
  GlimTranslateColor(obj->color, color);
  ++Glim_Display_Changed;
  return obj;
}

} // namespace

// ---- colours ----

GlimColor GlimSetColor(float r, float g, float b) {
  // Only RGB is kept here; alpha is added (always 1) when the colour becomes a float[4] through
  // GlimTranslateColor.
  GlimColor c;
  c.red = r;
  c.green = g;
  c.blue = b;
  return c;
}

void GlimSetColorVector(float dest[4], float r, float g, float b) {
  dest[0] = r;
  dest[1] = g;
  dest[2] = b;
  // Alpha is forced to 1, so every colour set through these helpers is opaque.
  dest[3] = 1.0f;
}

void GlimTranslateColor(float dest[4], GlimColor c) {
  GlimSetColorVector(dest, c.red, c.green, c.blue);
}

// Copies all four components, alpha included.
void GlimCopyColor(float dest[4], const float src[4]) { std::copy(src, src + 4, dest); }

void GlimSetBorderThickness(float thickness) { Glim_border_thickness = thickness; }

void Glim_Set_Default_Border_Thickness(float thickness) { Glim_border_thickness = thickness; }

// Per object: line width for lines, boxes and circles, and a bevel multiplier for panels.
void Glim_Set_Object_Border_Thickness(GlimObject *obj, float thickness) {
  obj->thickness = thickness;
}

// ---- constructors of the simple drawables ----

GlimObject *Glim_Add_Line(GlimObject *parent, GlimColor color, float thickness, float x1, float y1,
                          float x2, float y2) {
  // On rejection an error is printed and nullptr returned; no object is created.
  if (!is_container(parent, true)) {
    std::printf("Glim Error: Add Line parent not container panel.\n");
    return nullptr;
  }
  return make_segment_object(GLIM_KIND_LINE, parent, color, thickness, x1, y1, x2, y2);
}

GlimObject *Glim_Add_BoundingBox(GlimObject *parent, GlimColor color, float thickness, float x1,
                                 float y1, float x2, float y2) {
  if (!is_container(parent, true)) {
    std::printf("Glim Error: Add Box parent not container panel.\n");
    return nullptr;
  }
  return make_segment_object(GLIM_KIND_BOX, parent, color, thickness, x1, y1, x2, y2);
}

// Stores the circle's bounding box; Glim_Draw_Circle recovers centre and radii from it. Example: x
// = 50, y = 50, radius 10 gives the box 40..60 on both axes.
GlimObject *Glim_MakeCircle(GlimObject *parent, float x, float y, float radius, GlimColor color,
                            float thickness) {
  return make_segment_object(GLIM_KIND_CIRCLE, parent, color, thickness, x - radius, y - radius,
                             x + radius, y + radius);
}

GlimObject *Glim_MakeDisk(GlimObject *parent, float x, float y, float radius, GlimColor color) {
  // (xleft, ytop) is the centre; the box's width and height are the radii.
  return make_segment_object(GLIM_KIND_DISK, parent, color, 1.0f, x, y, x + radius, y + radius);
}

// Has no null check of its own: is_container rejects a null parent, and user-GL parents are
// refused here, so user objects only nest in panels.
GlimObject *Glim_MakeUserDefinedObject(GlimObject *parent, float x, float y) {
  if (!is_container(parent, false)) {
    std::printf("Glim Error: Add UserDefinedObject to parent not container panel.\n");
    return nullptr;
  }
  GlimObject *obj = Glim_add_object(GLIM_KIND_USER_GL, parent);
  // A zero-size box at (x, y); the object's drawing comes from its display list, not from the box.
  obj->x1 = obj->x2 = x;
  obj->y1 = obj->y2 = y;
  place_in_parent(obj);
  GlimSetColorVector(obj->color, 1.0f, 1.0f, 1.0f);
  // Makes draw_scene push the parent's box onto the clip stack, so the user's GL stays inside the
  // parent panel.
  obj->clip_to_parent = 1;
  // A fresh display list for the caller to fill; draw_object queues it through glim_push_callitem,
  // and draw_scene calls it after the walk.
  obj->list_id = static_cast<int32_t>(glGenLists(1));
  ++Glim_Display_Changed;
  return obj;
}

// ---- view and camera ----

GlimCamera GlimCameraPosition;

void GlimSetViewWindow(float left, float right, float bottom, float top, float near_plane,
                       float far_plane) {
  // Replaces the projection matrix with an orthographic one; the modelview matrix is left alone.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(left, right, bottom, top, near_plane, far_plane);
}

void GlimSetCameraPosition(float eye_x, float eye_y, float eye_z, float center_x, float center_y,
                           float center_z, float up_x, float up_y, float up_z) {
  glMatrixMode(GL_MODELVIEW);
  // gluLookAt multiplies the current modelview matrix and does not reset it, so a fresh camera
  // needs the identity loaded first.
  gluLookAt(eye_x, eye_y, eye_z, center_x, center_y, center_z, up_x, up_y, up_z);
}

void Glim_Set_Camera(float left, float right, float bottom, float top, float near_plane,
                     float far_plane, float eye_x, float eye_y, float eye_z) {
  // Records the eye, a centre fixed at the origin and the planes, then sets the projection and
  // looks at the origin with +y up.
  GlimCameraPosition.eye[0] = eye_x;
  GlimCameraPosition.eye[1] = eye_y;
  GlimCameraPosition.eye[2] = eye_z;
  GlimCameraPosition.center[0] = GlimCameraPosition.center[1] = GlimCameraPosition.center[2] = 0;
  GlimCameraPosition.near_plane = near_plane;
  GlimCameraPosition.far_plane = far_plane;
  GlimSetViewWindow(left, right, bottom, top, near_plane, far_plane);
  GlimSetCameraPosition(eye_x, eye_y, eye_z, 0, 0, 0, 0, 1, 0);
}

void GlimInitLighting(void) {
  // Back faces are culled; tri() below winds every triangle counter-clockwise so that culling
  // keeps them.
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
}

void Glim_glShear(float a, float b, float c, float d, float e, float f) {
  // Column-major: columns (1,a,b,0), (c,1,d,0), (e,f,1,0), (0,0,0,1).
  const GLfloat m[16] = {1, a, b, 0, c, 1, d, 0, e, f, 1, 0, 0, 0, 0, 1};
  // Multiplies onto whichever matrix mode is current.
  glMultMatrixf(m);
}

// Drains the GL error queue, printing each error with the caller's tag code, and returns how many
// were printed, never more than 64.
int Glim_snifferrors(int code) {
  constexpr int kMaxErrorsReported = 64; // a lost context can report errors for ever
  int count = 0;
  for (GLenum err = glGetError(); err != GL_NO_ERROR && count < kMaxErrorsReported;
       err = glGetError()) {
    std::printf("GL error %d: %s\n", code, reinterpret_cast<const char *>(gluErrorString(err)));
    ++count;
  }
  return count;
}

namespace {

// ---- drawing helpers ----

constexpr int kCircleSteps = 21;
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kFaceLift = 0.02f;    // panel face above its bevels, in Glim_DZ
constexpr float kOutlineLift = 0.01f; // panel outline above the panel
constexpr float kBevelFactor = 0.04f;
// Diamond bevels are this many bevel widths deep, measured along the diamond's axes.
constexpr float kDiamondBevel = 6.0f;
// Sunken rectangular panels get a bottom bevel 1.5 times as deep as the top one.
constexpr float kSunkenBottom = 1.5f;
// Disk shading angles in radians; the step matches the table's 18-degree step, and angles from
// kShadeFrom to kShadeTo are brightened, most at kShadeCentre.
constexpr float kShadeStep = 0.314159f;
constexpr float kShadeFrom = 2.827431f;
constexpr float kShadeTo = 4.712385f;
constexpr float kShadeCentre = 3.769908f;

// Entry i holds the angle 18 * (i + 1) degrees, so the 21 entries run from 18 to 378 degrees, one
// step past a full turn.
struct CosineTable {
  float c[kCircleSteps];
  float s[kCircleSteps];
  CosineTable() {
    for (int i = 0; i < kCircleSteps; ++i) {
      const float a = static_cast<float>(18 * (i + 1)) * kDegToRad;
      c[i] = std::cos(a);
      s[i] = std::sin(a);
    }
  }
};
// Built once during static initialisation; the circle and disk drawers share it.
const CosineTable cosine_table;

struct P2 {
  float x, y; // window percent, y downward
};

void color4(const float c[4]) { glColor4f(c[0], c[1], c[2], c[3]); }

// A triangle in window coordinates at depth z, wound counter-clockwise in GL
// so that back-face culling never drops it.
void tri(P2 a, P2 b, P2 c, float z) {
  // Z component of (b - a) x (c - a) after y is negated for GL. A negative value means clockwise
  // on screen, and swapping b and c reverses it; zero (a degenerate triangle) is drawn as given.
  const float cross = (b.x - a.x) * (a.y - c.y) - (a.y - b.y) * (c.x - a.x);
  if (cross < 0) {
    std::swap(b, c);
  }
  glVertex3f(a.x, -a.y, z);
  glVertex3f(b.x, -b.y, z);
  glVertex3f(c.x, -c.y, z);
}

// Negates y because window percent runs downward while GL y runs upward.
void vertex(P2 p, float z) { glVertex3f(p.x, -p.y, z); }

// Scales RGB only and keeps alpha; the callers' factors are at most 1, so no clamp is needed.
void scale_color(const float c[4], float f, float out[4]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = c[i] * f;
  }
  out[3] = c[3];
}

// Only radio buttons and toggles can draw as diamonds, and only when their subtype asks for it.
bool is_diamond_kind(const GlimObject *o) {
  return o->kind == GLIM_KIND_RADIO || o->kind == GLIM_KIND_TOGGLE;
}

} // namespace

namespace glim::detail {

// Brightens by 1.5 and clamps each channel at 1; for example 0.4 gives 0.6 and 0.8 gives 1.0.
// Alpha is kept.
void light_shade(const float c[4], float out[4]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = std::min(1.0f, 1.5f * c[i]);
  }
  out[3] = c[3];
}

void dark_shade(const float c[4], float factor, float out[4]) { scale_color(c, factor, out); }

// When aux is non-null it must hold 8 floats: s for the corners TL, BL, BR, TR, then t for the
// same corners. Otherwise the defaults map the image's corners straight onto the quad.
void image_texcoords(const GlimObject *obj, float s[4], float t[4]) {
  static const float kDefaultS[4] = {0, 0, 1, 1};
  static const float kDefaultT[4] = {0, 1, 1, 0};
  const auto *aux = static_cast<const float *>(obj->aux);
  for (int i = 0; i < 4; ++i) {
    s[i] = aux != nullptr ? aux[i] : kDefaultS[i];
    t[i] = aux != nullptr ? aux[4 + i] : kDefaultT[i];
  }
  // Orientations 3..7 as (s, t) for TL, BL, BR, TR.
  static const float kTurns[5][8] = {{1, 1, 1, 0, 0, 0, 0, 1},
                                     {1, 0, 0, 0, 0, 1, 1, 1},
                                     {0, 0, 1, 0, 1, 1, 0, 1},
                                     {1, 1, 0, 1, 0, 0, 1, 0},
                                     {0, 1, 1, 1, 1, 0, 0, 0}};
  // The slant field doubles as orientation. 1 replaces only s (mirror) and 2 replaces only t
  // (flip), keeping the other axis from aux. 3 to 7 replace both axes from kTurns, and any other
  // value keeps the aux or default coordinates.
  const int orientation = static_cast<int>(obj->slant);
  if (orientation == 1) {
    const float mirrored[4] = {1, 1, 0, 0};
    std::copy(mirrored, mirrored + 4, s);
  } else if (orientation == 2) {
    const float flipped[4] = {1, 0, 0, 1};
    std::copy(flipped, flipped + 4, t);
  } else if (orientation >= 3 && orientation <= 7) {
    const float *row = kTurns[orientation - 3];
    for (int i = 0; i < 4; ++i) {
      s[i] = row[2 * i];
      t[i] = row[2 * i + 1];
    }
  }
}

} // namespace glim::detail

// ---- drawers ----

void Glim_Triangle(const float a[3], const float b[3], const float c[3]) {
  glNormal3f(0, 0, 1);
  glVertex3fv(a);
  glVertex3fv(b);
  glVertex3fv(c);
}

// Does nothing without an image. GL_REPLACE makes the texel colour override the current colour,
// and texturing is switched off again so later untextured drawers are unaffected.
void Glim_render_image_rectangle(GlimObject *obj, float x1, float y1, float x2, float y2) {
  if (obj->image == nullptr) {
    return;
  }
  float s[4];
  float t[4];
  glim::detail::image_texcoords(obj, s, t);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glCallList(glim::detail::image_display_list(obj->image));
  // Corner order TL, BL, BR, TR matches the order image_texcoords fills s and t.
  const P2 corners[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(s[i], t[i]);
    vertex(corners[i], obj->z);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void Glim_Draw_Panel(GlimObject *obj) {
  const float L = obj->xleft, R = obj->xright, T = obj->ytop, B = obj->ybottom;
  const float z = obj->z;
  const float *C = obj->color;
  int s = obj->subtype;
  // Image panels draw only their picture over the whole box, with no bevel, face or outline.
  if (s == GLIM_PANEL_IMAGE) {
    Glim_render_image_rectangle(obj, L, T, R, B);
    return;
  }
  const float w = R - L;
  const float h = B - T;
  // The diamond's corners are the box's edge midpoints, and the subtype becomes raised (off) or
  // sunken (on) so the shading code below serves both shapes.
  const bool diamond =
      is_diamond_kind(obj) && (s == GLIM_PANEL_DIAMOND_OFF || s == GLIM_PANEL_DIAMOND_ON);
  P2 p1{L, T}, p2{R, T}, p3{R, B}, p4{L, B};
  if (diamond) {
    p1 = {L + w / 2, T};
    p2 = {R, T + h / 2};
    p3 = {R - w / 2, B};
    p4 = {L, B - h / 2};
    s = s == GLIM_PANEL_DIAMOND_OFF ? GLIM_PANEL_RAISED : GLIM_PANEL_SUNKEN;
  }
  if (s == GLIM_PANEL_FLAT) {
    color4(C);
    glBegin(GL_TRIANGLES);
    tri(p1, p4, p3, z);
    tri(p1, p3, p2, z);
    glEnd();
    return;
  }

  // Bevel widths: equal in pixels on both axes.
  const float k = Glim_border_thickness * obj->thickness * kBevelFactor;
  const float W = static_cast<float>(GlimWindowSizeX);
  const float H = static_cast<float>(GlimWindowSizeY);
  // a equals sqrt(pixel width / pixel height) of the box, which makes bx and by the same in
  // pixels. Example: an 800x600 window and a 20x10 percent box give a = 1.633; with k = 0.04, bx =
  // 0.49% (3.9 px) and by = 0.65% (3.9 px).
  float a = 1.0f;
  // Keeps a at 1 for an empty box or window, avoiding division by zero and the square root of a
  // negative number.
  if (w > 0 && h > 0 && W > 0 && H > 0) {
    a = std::sqrt(W * w / (H * h));
  }
  const float bx = w * k / a;
  const float by = h * k * a;
  const bool sunken = s == GLIM_PANEL_SUNKEN;
  // Diamonds keep an even bevel; only sunken rectangles deepen the bottom.
  const float bottom = sunken && !is_diamond_kind(obj) ? kSunkenBottom * by : by;
  P2 q1, q2, q3, q4; // inner corners, same order as the outer ones
  if (diamond) {
    q1 = {p1.x, p1.y + kDiamondBevel * by};
    q2 = {p2.x - kDiamondBevel * bx, p2.y};
    q3 = {p3.x, p3.y - kDiamondBevel * bottom};
    q4 = {p4.x + kDiamondBevel * bx, p4.y};
  } else {
    q1 = {L + bx, T + by};
    q2 = {R - bx, T + by};
    q3 = {R - bx, B - bottom};
    q4 = {L + bx, B - bottom};
  }

  // upper shades the top and left strips, lower shades the right and bottom strips.
  float upper[4] = {};
  float lower[4] = {};
  if (s == GLIM_PANEL_RAISED) {
    glim::detail::light_shade(C, upper);
    glim::detail::dark_shade(C, 0.5f, lower);
  } else if (sunken) {
    // Kinds ordered after GLIM_KIND_WINDOW_CONTENT get a darker top shade of 0.25 instead of 0.5.
    glim::detail::dark_shade(C, obj->kind > GLIM_KIND_WINDOW_CONTENT ? 0.25f : 0.5f, upper);
    glim::detail::light_shade(C, lower);
  } else {
    // Other styles (the frame of a movable window) have no bevel shades of
    // their own: the strips take the face colour.
    GlimCopyColor(upper, C);
    GlimCopyColor(lower, C);
  }
  // Four fan triangles from p1 fill the top-left band between the outer and inner outlines, and
  // four from p2 and p3 fill the bottom-right band.
  glBegin(GL_TRIANGLES);
  color4(upper);
  tri(p1, p4, q4, z);
  tri(p1, q4, q1, z);
  tri(p1, q1, q2, z);
  tri(p1, q2, p2, z);
  color4(lower);
  tri(p2, q2, q3, z);
  tri(p2, q3, p3, z);
  tri(p3, q3, q4, z);
  tri(p3, q4, p4, z);
  glEnd();

  // The face sits slightly above the bevels, so the depth test lets it win where their edges meet.
  const float face_z = z + kFaceLift * Glim_DZ;
  if (obj->kind == GLIM_KIND_BUTTON && obj->image != nullptr) {
    // Glim_render_image_rectangle reads its depth from obj->z, so z is lifted for the call and
    // then restored.
    obj->z = face_z;
    Glim_render_image_rectangle(obj, q1.x, q1.y, q3.x, q3.y);
    obj->z = z;
  } else {
    float face[4] = {};
    // Tests obj->subtype rather than s because s has been remapped; a diamond that is on gets a
    // half-dark face.
    if (is_diamond_kind(obj) && obj->subtype != GLIM_PANEL_DIAMOND_OFF) {
      scale_color(C, 0.5f, face);
    } else if (sunken && obj->kind >= GLIM_KIND_MENU) {
      scale_color(C, 0.75f, face);
    } else {
      GlimCopyColor(face, C);
    }
    color4(face);
    glBegin(GL_TRIANGLES);
    tri(q1, q4, q3, face_z);
    tri(q1, q3, q2, face_z);
    glEnd();
  }

  // A 2-pixel black loop around the outer corners, using the panel's alpha and lifted by
  // kOutlineLift.
  if (obj->outline_style != 0) {
    glColor4f(0, 0, 0, C[3]);
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    for (P2 p : {p1, p2, p3, p4}) {
      vertex(p, z + kOutlineLift);
    }
    glEnd();
  }
}

namespace {

// Line width, colour and stipple shared by lines and boxes.
void begin_stroke(const GlimObject *obj) {
  color4(obj->color);
  glLineWidth(obj->thickness);
  if (obj->slant > 0) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(static_cast<GLint>(obj->slant),
                  static_cast<GLushort>(static_cast<short>(obj->outline_style)));
  }
}

void end_stroke(const GlimObject *obj) {
  if (obj->slant > 0) {
    glDisable(GL_LINE_STIPPLE);
  }
}

} // namespace

void Glim_Draw_Line(GlimObject *obj) {
  begin_stroke(obj);
  glBegin(GL_LINES);
  // The segment runs from the window box's top-left corner to its bottom-right corner.
  vertex({obj->xleft, obj->ytop}, obj->z);
  vertex({obj->xright, obj->ybottom}, obj->z);
  glEnd();
  end_stroke(obj);
}

void Glim_Draw_Box(GlimObject *obj) {
  begin_stroke(obj);
  glBegin(GL_LINE_LOOP);
  vertex({obj->xleft, obj->ytop}, obj->z);
  vertex({obj->xright, obj->ytop}, obj->z);
  vertex({obj->xright, obj->ybottom}, obj->z);
  vertex({obj->xleft, obj->ybottom}, obj->z);
  glEnd();
  end_stroke(obj);
}

void Glim_Draw_Triangle(GlimObject *obj) {
  color4(obj->color);
  glBegin(GL_TRIANGLES);
  // The first two vertices are the raw x1, y1 and x2, y2; the third is the window box's top-left
  // corner.
  tri({obj->x1, obj->y1}, {obj->x2, obj->y2}, {obj->xleft, obj->ytop}, obj->z);
  glEnd();
}

// Draws an ellipse inscribed in the box: the start vertex at angle 0 plus 21 table points up to
// 378 degrees, so the strip closes on itself.
void Glim_Draw_Circle(GlimObject *obj) {
  const float cx = (obj->xleft + obj->xright) * 0.5f;
  const float cy = (obj->ytop + obj->ybottom) * 0.5f;
  const float rx = (obj->xright - obj->xleft) * 0.5f;
  const float ry = (obj->ybottom - obj->ytop) * 0.5f;
  color4(obj->color);
  glLineWidth(obj->thickness);
  glBegin(GL_LINE_STRIP);
  vertex({cx + rx, cy}, obj->z);
  for (int i = 0; i < kCircleSteps; ++i) {
    vertex({cx + rx * cosine_table.c[i], cy + ry * cosine_table.s[i]}, obj->z);
  }
  glEnd();
}

void Glim_Draw_Disk(GlimObject *obj) {
  // As built by Glim_MakeDisk, the box's top-left corner is the centre and its width and height
  // are the radii.
  const P2 centre{obj->xleft, obj->ytop};
  const float rx = obj->xright - obj->xleft;
  const float ry = obj->ybottom - obj->ytop;
  P2 prev{centre.x + rx, centre.y};
  float angle = 0.0f;
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < kCircleSteps; ++i) {
    const P2 next{centre.x + rx * cosine_table.c[i], centre.y + ry * cosine_table.s[i]};
    // For subtype 1, each segment whose start angle lies in the shaded arc has all four components
    // raised by 0.3 * (3 - |angle - kShadeCentre|) and clamped at 1. Example: at the centre the
    // lift is 0.9; at kShadeFrom it is about 0.62.
    if (obj->subtype == 1 && angle >= kShadeFrom && angle <= kShadeTo) {
      const float lift = 0.3f * (3.0f - std::fabs(angle - kShadeCentre));
      float lit[4];
      for (int c = 0; c < 4; ++c) {
        lit[c] = std::min(1.0f, obj->color[c] + lift);
      }
      color4(lit);
    } else {
      color4(obj->color);
    }
    tri(centre, prev, next, obj->z);
    prev = next;
    // angle tracks the start of the next segment, in step with the table's 18 degrees.
    angle += kShadeStep;
  }
  glEnd();
}

// ---- the scene ----

namespace {

// Sentinel meaning no display list has been generated yet; draw_accumulated allocates one on first
// use and keeps it from then on.
constexpr GLuint kCalllistUnallocated = 1938738;
GLuint glim_render_calllist = kCalllistUnallocated;

// Passes per antialiasing row and the sub-pixel jitter of each row; the
// row is the quality level - 1.
constexpr int glim_fullscrn_antialias[3] = {4, 9, 16};
// Row r is used as an (r + 2) x (r + 2) grid, so the trailing zeros of the first two rows are
// never read.
constexpr float kJitterPoints[3][4] = {
    {0.25f, 0.75f, 0, 0}, {0.167f, 0.5f, 0.833f, 0}, {0.125f, 0.375f, 0.625f, 0.875f}};

// Example: row 1 (a 3x3 grid), pass 5: x uses index 5 % 3 = 2 (0.833) and y uses index 5 / 3 = 1
// (0.5).
float jitter(int row, int pass, bool y) {
  const int n = row + 2; // grid of n x n points, x varies fastest
  return kJitterPoints[row][y ? pass / n : pass % n];
}

// Thresholds in seconds, compared with the weighted cost c in next_quality_level.
constexpr double kFastFrame = 0.05;
constexpr double kVeryFastFrame = 0.025;
constexpr double kSlowFrame = 0.2;
constexpr int kTopQualityLevel = 3;
// Seconds of idleness idle_upgrade_allowed requires before it allows an upgrade.
constexpr double kIdleUpgradeDelay = 0.8;
// Budgets for the CPU filter, in hint-scaled seconds: smoothing runs under the first, and drawing
// back runs under the second.
constexpr double kFilterBudget = 0.5;
constexpr double kFilterDrawBudget = 0.8;

void draw_scene(bool full, bool with_outer_window);

// Display lists of user-defined objects met during one walk, called after
// everything else, the last one met first.
std::vector<int> glim_tmp_callitems;

// Readback buffer for the CPU filter. It is reallocated only when the window's byte size changes;
// a size of -1 forces the next filter to check the raster position again.
std::vector<unsigned char> glim_aapix;
long glim_aabuff_sz = -1;

struct ClipRect {
  float l, r, t, b;
  // The object that pushed the entry, so that leave pops only its own rectangle.
  const GlimObject *owner;
};
std::vector<ClipRect> clip_stack;

// Converts a percent box to pixels, flipping y because GL's origin is at the bottom-left. Example:
// an 800x600 window with l 10, r 50, t 20, b 70 gives x 80, y 180, width 320, height 300; max
// keeps width and height from going negative.
void scissor_to(float l, float r, float t, float b) {
  // Edges are rounded to whole pixels the way the drawn boxes' edges are.
  const float W = static_cast<float>(GlimWindowSizeX) * 0.01f;
  const float H = static_cast<float>(GlimWindowSizeY) * 0.01f;
  const auto px = [](float v) { return static_cast<GLint>(std::lround(v)); };
  const GLint x0 = px(l * W);
  const GLint y0 = px((100.0f - b) * H);
  const GLint x1 = std::max(x0, px(r * W));
  const GLint y1 = std::max(y0, px((100.0f - t) * H));
  glScissor(x0, y0, x1 - x0, y1 - y0);
}

void scissor_to_stack_top() {
  if (clip_stack.empty()) {
    // An empty stack means no clipping beyond the window itself.
    glScissor(0, 0, GlimWindowSizeX, GlimWindowSizeY);
  } else {
    const ClipRect &c = clip_stack.back();
    scissor_to(c.l, c.r, c.t, c.b);
  }
}

void report_draw_errors(int draw_kind) {
  const int n = Glim_snifferrors(2003);
  if (n > 0) {
    std::printf("Glim ERROR: Drawing %d\n", draw_kind);
    std::printf("%d %d\n", n, 0);
  }
}

// The matrix push and pop keep any drawer's matrix changes from leaking into the next object.
// User-GL objects are only queued here, not drawn.
void draw_object(GlimObject *obj, bool with_outer_window) {
  glPushMatrix();
  switch (obj->draw_kind) {
  case GLIM_DRAW_PANEL:
    // Invisible-subtype panels are skipped, and so is the outer window unless with_outer_window is
    // set.
    if (obj->subtype != GLIM_PANEL_INVISIBLE && (with_outer_window || obj != GlimOuterWindow)) {
      Glim_Draw_Panel(obj);
    }
    break;
  // Buttons, radios and toggles always draw, whatever their subtype.
  case GLIM_DRAW_BUTTON:
  case GLIM_DRAW_RADIO_FIRST:
  case GLIM_DRAW_RADIO:
  case GLIM_DRAW_TOGGLE:
    Glim_Draw_Panel(obj);
    break;
  case GLIM_DRAW_TEXT:
    glim::detail::draw_text_object(obj);
    break;
  case GLIM_DRAW_LINE:
    Glim_Draw_Line(obj);
    break;
  case GLIM_DRAW_TRIANGLE:
    Glim_Draw_Triangle(obj);
    break;
  case GLIM_DRAW_DISK:
    Glim_Draw_Disk(obj);
    break;
  case GLIM_DRAW_CIRCLE:
    Glim_Draw_Circle(obj);
    break;
  case GLIM_DRAW_BOX:
    Glim_Draw_Box(obj);
    break;
  case GLIM_DRAW_USER_GL:
    glim_push_callitem(obj->list_id);
    break;
  case GLIM_DRAW_NOTHING:
    break;
  default:
    std::printf("unknown draw object %d\n", obj->draw_kind);
    break;
  }
  glPopMatrix();
  report_draw_errors(obj->draw_kind);
}

// The text caret of the focused text as an I-beam.
void draw_caret() {
  glim::detail::CaretRequest req;
  if (glim_highlighted_text != nullptr || !glim::detail::caret_request(&req) ||
      req.focus == nullptr || req.focus->parent == nullptr) {
    return;
  }
  const glim::detail::Caret c = glim::detail::place_caret(req);
  const float z = req.focus->z;
  glColor4fv(Glim_BLACK);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  glVertex3f(c.x, c.top, z);
  glVertex3f(c.x, c.bottom, z);
  glVertex3f(c.bar_left, c.top, z);
  glVertex3f(c.bar_right, c.top, z);
  glVertex3f(c.bar_left, c.bottom, z);
  glVertex3f(c.bar_right, c.bottom, z);
  glEnd();
}

// Reads the window back, smooths it and draws it over the window, unless
// that takes too long, in which case the level drops to 0.
void cpu_smoothing_filter() {
  // Sequence: place the raster position at the window origin, check it when the buffer is
  // (re)sized, pack rows tightly, read, smooth and draw back within budget, then restore the pack
  // state.
  const int W = GlimWindowSizeX;
  const int H = GlimWindowSizeY;
  const long size = static_cast<long>(W) * H * 3;
  if (size <= 0) {
    return;
  }
  // The pixels go back with their lower-left corner at the window's.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, W, 0, H, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos2i(0, 0);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  // The raster position is checked only when the buffer is (re)allocated; if it did not land at
  // (0, 0), the level drops to 0 and the size is reset so the next filter checks again.
  if (size != glim_aabuff_sz) {
    GLfloat pos[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    if (pos[0] != 0.0f || pos[1] != 0.0f) {
      glim_render_qual_level = 0;
      glim_aabuff_sz = -1;
      return;
    }
    glim_aapix.assign(static_cast<std::size_t>(size), 0);
    glim_aabuff_sz = size;
  }
  // Each pack setting is saved and zeroed, and alignment is set to 1, so the rows read back pack
  // into exactly W * H * 3 bytes.
  const GLenum params[6] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS,
                            GL_PACK_ALIGNMENT,  GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST};
  GLint saved[6];
  for (int i = 0; i < 6; ++i) {
    glGetIntegerv(params[i], &saved[i]);
    glPixelStorei(params[i], params[i] == GL_PACK_ALIGNMENT ? 1 : 0);
  }
  const double t0 = glim_report_time();
  glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, glim_aapix.data());
  const double hint = glim_render_quality_hint;
  // Example: a read taking 0.1 s with glim_aatime 0.15 and hint 1 gives 0.25, under 0.5, so
  // smoothing goes ahead; over budget, the level drops to 0 and nothing is drawn back.
  if ((glim_report_time() + glim_aatime - t0) * hint < kFilterBudget) {
    glim::detail::smooth_rgb(glim_aapix.data(), W, H);
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // The unpack alignment is set to 1 for the same tight rows, and the caller's value is restored
    // afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if ((glim_report_time() + glim_aatime - t0) * hint < kFilterDrawBudget) {
      const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
      // With depth testing off, the smoothed pixels overwrite the whole window whatever the depth
      // buffer holds.
      glDisable(GL_DEPTH_TEST);
      glDrawPixels(W, H, GL_RGB, GL_UNSIGNED_BYTE, glim_aapix.data());
      if (depth) {
        glEnable(GL_DEPTH_TEST);
      }
    } else {
      glim_render_qual_level = 0;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    if (glim_render_qual_level != 0) {
      glim_aatime = (glim_report_time() + glim_aatime - t0) * 0.5;
    }
  } else {
    glim_render_qual_level = 0;
  }
  for (int i = 0; i < 6; ++i) {
    glPixelStorei(params[i], saved[i]);
  }
}

// Full-scene antialiasing: the scene is compiled once and drawn jittered
// into the accumulation buffer.
void draw_accumulated(int level) {
  // The list id is allocated once and reused; the scene is recompiled into it each frame.
  if (glim_render_calllist == kCalllistUnallocated) {
    glim_render_calllist = glGenLists(1);
  }
  const int row = level - 1;
  const int passes = glim_fullscrn_antialias[row];
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Guards against a zero-size viewport so the division below stays finite.
  const float w = static_cast<float>(std::max(1, viewport[2]));
  const float h = static_cast<float>(std::max(1, viewport[3]));
  glClear(GL_ACCUM_BUFFER_BIT);
  for (int i = 0; i < passes; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    // Treats the viewport as 100 units across, so a fraction of a pixel times 100 / w is that
    // sub-pixel shift in scene units.
    glTranslatef(jitter(row, i, false) * 100.0f / w, jitter(row, i, true) * 100.0f / h, 0);
    if (i == 0) {
      // The compiled scene includes the outer window: the passes clear the
      // buffer, and the window's own colour must show, not the clear colour.
      glNewList(glim_render_calllist, GL_COMPILE);
      // With full false, draw_scene neither clears nor swaps inside the list; this function swaps
      // once after all passes.
      draw_scene(false, true);
      glEndList();
    }
    // GL_COMPILE does not execute while compiling, so pass 0 draws by calling the list just like
    // the later passes.
    glCallList(glim_render_calllist);
    glPopMatrix();
    // Each pass adds 1/passes of its image, so returning at 1.0 gives the average of all passes.
    glAccum(GL_ACCUM, 1.0f / static_cast<float>(passes));
  }
  glAccum(GL_RETURN, 1.0f);
  Glim_swap_buffers();
}

// The scene at the current level, without adapting the level.
void draw_at_current_level(int full) {
  // Levels 0 and 1 both take the plain path; level 1's filter runs inside draw_scene.
  if (full && glim_render_qual_level > 1) {
    draw_accumulated(glim_render_qual_level);
  } else {
    GlimDrawAll_scene(full);
  }
}

} // namespace

void glim_push_callitem(int list) { glim_tmp_callitems.push_back(list); }

// A full draw clears, includes the outer window and swaps; a partial draw does none of these.
void GlimDrawAll_scene(int full) { draw_scene(full != 0, full != 0); }

namespace {

void draw_scene(bool full, bool with_outer_window) {
  if (full) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glim_last_render_quality = glim_render_qual_level;
  glEnable(GL_SCISSOR_TEST);
  clip_stack.clear();
  scissor_to_stack_top();

  // max_z starts 10 below kMinWindowLevel, so the window level derived from it is never below
  // kMinWindowLevel.
  float max_z = glim::detail::kMinWindowLevel - 10.0f;
  bool any = false;
  // Clip rectangles pushed here stay in force until leave meets the same owner, so an object's
  // descendants inherit them.
  auto enter = [&](GlimObject *o) {
    any = true;
    max_z = std::max(max_z, o->z);
    bool own_scissor = false;
    if (o->clip_to_parent && o->parent != nullptr) {
      const GlimObject *p = o->parent;
      // The parent's box is intersected with the current top, so nested clips only ever shrink.
      // Example: a parent at 10..90 inside a clip of 20..50 gives 20..50.
      ClipRect c{p->xleft, p->xright, p->ytop, p->ybottom, o};
      if (!clip_stack.empty()) {
        const ClipRect &top = clip_stack.back();
        c.l = std::max(c.l, top.l);
        c.r = std::min(c.r, top.r);
        c.t = std::max(c.t, top.t);
        c.b = std::min(c.b, top.b);
      }
      clip_stack.push_back(c);
      scissor_to_stack_top();
    } else if (o->clip_object != nullptr) {
      const GlimObject *c = o->clip_object;
      scissor_to(c->xleft, c->xright, c->ytop, c->ybottom);
      own_scissor = true;
    }
    // Invisible objects still push clips and raise max_z.
    if (!o->invisible) {
      draw_object(o, with_outer_window);
    }
    if (own_scissor) {
      scissor_to_stack_top();
    }
  };
  auto leave = [](GlimObject *o) {
    if (!clip_stack.empty() && clip_stack.back().owner == o) {
      clip_stack.pop_back();
      scissor_to_stack_top();
      const GLenum err = glGetError();
      if (err != GL_NO_ERROR) {
        Glim_snifferrors(2004);
        std::printf("Glim ERROR: removing clip\n");
        std::printf("%d %d\n", static_cast<int>(err), 0);
      }
    }
  };
  for (GlimObject *top = GlimRootObject; top != nullptr; top = top->next) {
    glim::detail::walk_subtree(top, enter, leave);
  }

  // User lists are drawn after the whole scene, the last queued first, with blending on; the queue
  // is emptied for the next walk.
  if (!glim_tmp_callitems.empty()) {
    glEnable(GL_BLEND);
    for (auto it = glim_tmp_callitems.rbegin(); it != glim_tmp_callitems.rend(); ++it) {
      glCallList(static_cast<GLuint>(*it));
    }
    glim_tmp_callitems.clear();
    glDisable(GL_BLEND);
  }

  // Sets the window level 10 above the highest depth drawn, and never below kMinWindowLevel.
  Glim_window_level =
      any ? std::max(max_z + 10.0f, glim::detail::kMinWindowLevel) : glim::detail::kMinWindowLevel;
  draw_caret();

  glDisable(GL_SCISSOR_TEST);
  // Runs after the scissor is turned off, so the readback and draw cover the whole window.
  if (glim_render_qual_level == 1) {
    cpu_smoothing_filter();
  }
  if (full) {
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
      std::printf("GLError: %d\n", static_cast<int>(err));
    }
    Glim_swap_buffers();
  }
}

} // namespace

// Times the draw. The level adapts only after full draws while not suspended, and if
// next_quality_level asks, the scene is drawn again at once at the new level.
void GlimDrawAll(int full) {
  const double t0 = glim_report_time();
  glim_highest_qual_tried = std::max(glim_highest_qual_tried, glim_render_qual_level);
  draw_at_current_level(full);
  if (glim_suspend_quality_adjustments || !full) {
    return;
  }
  const double d = static_cast<float>(glim_report_time() - t0);
  glim::detail::QualityState s;
  s.level = glim_render_qual_level;
  s.highest_tried = glim_highest_qual_tried;
  s.allow = allow_cpu_antialiasing != 0;
  s.have_accum = glim_got_accumbuf != 0;
  bool redraw = false;
  // A level only ever moves one step per call.
  glim_render_qual_level =
      glim::detail::next_quality_level(s, d, GLIM_FRAME_PERIOD, glim_render_quality_hint, &redraw);
  if (redraw) {
    draw_at_current_level(full);
  }
}

// Draws one object's subtree over the current picture. At level 1 with a small hint * frame
// period, the whole scene is redrawn instead; otherwise the filter is skipped for this draw.
void glim_update_draw_object(GlimObject *obj) {
  glim_suspend_quality_adjustments = 1;
  const int saved_level = glim_render_qual_level;
  if (glim_render_qual_level == 1) {
    if (glim_render_quality_hint * GLIM_FRAME_PERIOD < 0.1) {
      GlimDrawAll(1);
      Glim_Display_Changed = 0;
      glim_suspend_quality_adjustments = 0;
      return;
    }
    glim_render_qual_level = 0;
  }
  std::vector<int> saved_items;
  // Objects queued during a walk in progress are set aside so this draw calls only this subtree's
  // lists.
  saved_items.swap(glim_tmp_callitems);
  GlimObject *saved_root = GlimRootObject;
  GlimObject *saved_parent = obj->parent;
  GlimObject *saved_next = obj->next;
  // The object becomes the sole root, with no parent or sibling, so the walk covers its subtree
  // only and its own clip_to_parent has no effect.
  GlimRootObject = obj;
  obj->parent = nullptr;
  obj->next = nullptr;
  // Clearing depth lets the object draw over whatever is already on screen.
  glClear(GL_DEPTH_BUFFER_BIT);
  Glim_swap_buffers();
  // A partial draw: no colour clear, no outer window, and (being suspended) no change of level.
  GlimDrawAll(0);
  Glim_swap_buffers();
  glFlush();
  // Root, links, queue and level are all restored before adjustments resume.
  GlimRootObject = saved_root;
  obj->parent = saved_parent;
  obj->next = saved_next;
  glim_tmp_callitems.swap(saved_items);
  glim_render_qual_level = saved_level;
  glim_suspend_quality_adjustments = 0;
}

void glim_deactivate_cpu_antialiasing(void) {
  glim_render_qual_level = 0;
  allow_cpu_antialiasing = 0;
}

namespace glim::detail {

// Weighted cost c, scaled by hint. Example: d = 0.02 and F = 0.05 give c = 0.4 * (0.012 + 0.05) =
// 0.0248, under kVeryFastFrame, so the level climbs and redraws at once.
int next_quality_level(const QualityState &s, double draw_seconds, double frame_period, double hint,
                       bool *redraw_now) {
  *redraw_now = false;
  const double d = draw_seconds;
  const double F = frame_period;
  const double c = (d > F ? 0.35 * d + 0.65 * F : (0.6 * d + F) * 0.4) * hint;
  if (c < kFastFrame) {
    // Climbs only from the highest level tried, up to 3, and needs an accumulation buffer unless
    // starting from 0 (0 to 1 is the CPU filter).
    if (s.allow && s.level == s.highest_tried && s.level < kTopQualityLevel &&
        (s.have_accum || s.level == 0)) {
      *redraw_now = c < kVeryFastFrame;
      return s.level + 1;
    }
    return s.level;
  }
  // One level down when the cost exceeds kSlowFrame; between the thresholds the level holds.
  if (s.level > 0 && c > kSlowFrame) {
    return s.level - 1;
  }
  return s.level;
}

Caret place_caret(const CaretRequest &req) {
  GlimObject *f = req.focus;
  const GlimObject *box = f->parent;
  const float cw = req.char_width;
  const float ch = req.char_height;
  Caret c;
  // Example: cw 1, col 30, offset 0, xleft 10 and box right 35 give x 39.93. That is past the box,
  // so x clamps to 34.8 and the text scrolls by one; each call scrolls by at most one column.
  c.x = (static_cast<float>(req.col - f->text_offset) - 0.07f) * cw + f->xleft;
  if (c.x > box->xright) {
    c.x = box->xright - 0.2f * cw;
    ++f->text_offset;
  } else if (c.x < box->xleft) {
    c.x = box->xleft + 0.2f * cw;
    --f->text_offset;
  }
  // The y values are negated into GL's sign.
  if (f->rows <= 1) {
    c.top = -f->ytop + 0.05f * ch;
    c.bottom = -f->ytop - 0.55f * ch;
  } else {
    // Scroll the box one row at a time until the caret's row shows.
    const float u = (box->ybottom - box->ytop) / (static_cast<float>(f->rows) + 0.5f);
    const int k = req.row;
    while (k - f->first_row < 0) {
      --f->first_row;
    }
    while (k - f->first_row >= f->rows) {
      ++f->first_row;
    }
    const float shown = static_cast<float>(k - f->first_row);
    c.top = (0.05f - shown) * u - f->ytop;
    c.bottom = -f->ytop - (shown + 0.55f) * u;
  }
  c.bar_left = c.x - 0.15f * cw;
  c.bar_right = c.x + 0.2f * cw;
  return c;
}

// Needs upgrades allowed, a current level (counted as at most 2) no lower than the last render's,
// more than kIdleUpgradeDelay idle, and an accumulation buffer unless at level 0.
bool idle_upgrade_allowed(double idle_seconds) {
  return allow_cpu_antialiasing &&
         std::min(glim_render_qual_level, 2) >= glim_last_render_quality &&
         idle_seconds > kIdleUpgradeDelay && (glim_got_accumbuf || glim_render_qual_level == 0);
}

// Filters in place, skipping the border rows and columns. New value = (v + (right + up + v + left)
// / 4) / 2, where left is saved before overwriting and the row above has not yet been filtered, so
// every neighbour read is an original value. Example: v 0 with the other three at 255 gives 95.
void smooth_rgb(unsigned char *px, int width, int height) {
  const int stride = width * 3;
  for (int row = 1; row <= height - 2; ++row) {
    unsigned char *line = px + static_cast<std::ptrdiff_t>(row) * stride;
    const unsigned char *up = line + stride;
    for (int ch = 0; ch < 3; ++ch) {
      int left = line[ch]; // column 0 is never filtered
      for (int col = 1; col <= width - 2; ++col) {
        const int i = col * 3 + ch;
        const int v = line[i];
        const int right = line[i + 3];
        line[i] = static_cast<unsigned char>((v + ((right + up[i] + v + left) >> 2)) >> 1);
        left = v;
      }
    }
  }
}

// Lighting is off. Without blend, the blend function is set but blending is not enabled here; with
// blend, lines are smoothed and standard alpha blending is used, plus multisampling if asked.
void init_gl_defaults(bool blend, bool multisample, bool verbose) {
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
  if (blend) {
    if (multisample) {
      if (verbose) {
        std::printf("Enabling MultiSampling\n");
      }
      constexpr GLenum kMultisample = 0x809D;           // GL_MULTISAMPLE
      constexpr GLenum kMultisampleFilterHint = 0x8534; // GL_MULTISAMPLE_FILTER_HINT_NV
      glEnable(kMultisample);
      glHint(kMultisampleFilterHint, GL_NICEST);
    }
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  }
}

void set_viewport(int width, int height) { glViewport(0, 0, width, height); }

void clear_and_swap() {
  // Clears to a light grey and swaps, so the window shows a plain background before the first
  // scene.
  glClearColor(0.8f, 0.8f, 0.85f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  Glim_swap_buffers();
}

} // namespace glim::detail

// Turns GL blending on or off.
void glim::detail::set_blending(bool on) {
  if (on) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
}
