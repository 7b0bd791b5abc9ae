// drawers.cpp - the GL drawers of the simple kinds: the bevelled panel that
// every button, window and list is built from, lines, boxes, triangles,
// circles, disks and image rectangles. What a panel looks like in its state
// is look.cpp's; walking the tree and clipping is scene.cpp's; text is
// text.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// One table entry per 18 degree step, so the 21 entries run from 18 to 378 degrees. Circles and
// disks start from a point at 0 degrees and then add one vertex per entry.
constexpr int kCircleSteps = 21;
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Face and outline are raised in z by fractions of Glim_DZ so that they sit slightly in front of
// the bevels they overlap, not at the same depth.
constexpr float kFaceLift = 0.02f;    // panel face above its bevels, in Glim_DZ
constexpr float kOutlineLift = 0.01f; // panel outline above the panel
constexpr float kOutlineWidth = 2.0f;
// Multiplied by Glim_border_thickness and the panel's thickness, this gives k, the bevel width as
// a fraction of the panel's size.
constexpr float kBevelFactor = 0.04f;
constexpr float kDiamondBevel = 6.0f;
constexpr float kShadeStep = 0.314159f;
constexpr float kShadeFrom = 2.827431f;
constexpr float kShadeTo = 4.712385f;
constexpr float kShadeCentre = 3.769908f;

// Built once, when the program's statics are initialised, so drawers only look values up.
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
const CosineTable cosine_table;

struct P2 {
  float x, y; // window percent, y downward
};

void color4(const float c[4]) { glColor4f(c[0], c[1], c[2], c[3]); }

// A triangle in window coordinates at depth z, wound counter-clockwise in GL
// so that back-face culling never drops it.
void tri(P2 a, P2 b, P2 c, float z) {
  // The sign of the turn as GL sees it, with y already negated. For a(0,0), b(1,0), c(0,1) in
  // window terms, cross = 1·(0−1) − 0·0 = −1. That is clockwise in GL, so b and c are swapped.
  const float cross = (b.x - a.x) * (a.y - c.y) - (a.y - b.y) * (c.x - a.x);
  if (cross < 0) {
    std::swap(b, c);
  }
  glVertex3f(a.x, -a.y, z);
  glVertex3f(b.x, -b.y, z);
  glVertex3f(c.x, -c.y, z);
}

// Negates y because window percent grows downward while GL y grows upward.
void vertex(P2 p, float z) { glVertex3f(p.x, -p.y, z); }

// Line width, colour and stipple shared by lines and boxes.
void begin_stroke(const GlimObject *obj) {
  // Stippling is enabled only when the object asks for it. end_stroke tests the same condition, so
  // the two calls must bracket each primitive or the stipple stays on for later drawers.
  color4(obj->color);
  glLineWidth(obj->thickness);
  if (glim::detail::line_stippled(obj)) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(glim::detail::line_stipple_factor(obj), glim::detail::line_stipple_pattern(obj));
  }
}

void end_stroke(const GlimObject *obj) {
  if (glim::detail::line_stippled(obj)) {
    glDisable(GL_LINE_STIPPLE);
  }
}

} // namespace

namespace glim::detail {

// Fills s and t for the corners in the order top-left, bottom-left, bottom-right, top-right, the
// order Glim_render_image_rectangle emits them. An object's table supplies s in entries 0–3 and t
// in 4–7. Without a table, s runs 0 to 1 left to right and t runs 0 to 1 top to bottom.
void image_texcoords(const GlimObject *obj, float s[4], float t[4]) {
  static const float kDefaultS[4] = {0, 0, 1, 1};
  static const float kDefaultT[4] = {0, 1, 1, 0};
  const float *aux = image_texcoord_table(obj);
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
  const int orientation = image_orientation(obj);
  // Orientation 1 overwrites s only and 2 overwrites t only, even over an object's own table.
  // Orientations 3 to 7 replace both from kTurns, and any other value keeps the table or the
  // defaults.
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

// Takes GL coordinates as given, without the y negation, and issues no glBegin. The caller must
// already be inside a triangles primitive.
void Glim_Triangle(const float a[3], const float b[3], const float c[3]) {
  glNormal3f(0, 0, 1);
  glVertex3fv(a);
  glVertex3fv(b);
  glVertex3fv(c);
}

void Glim_render_image_rectangle(GlimObject *obj, float x1, float y1, float x2, float y2) {
  if (obj->image == nullptr) {
    return;
  }
  float s[4];
  float t[4];
  glim::detail::image_texcoords(obj, s, t);
  glEnable(GL_TEXTURE_2D);
  // GL_REPLACE lets the texel colour replace the current colour, so the object's colour does not
  // tint the image.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glCallList(glim::detail::image_display_list(obj->image));
  const P2 corners[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(s[i], t[i]);
    vertex(corners[i], obj->z);
  }
  glEnd();
  // Texturing is switched off again so later drawers in the scene draw untextured.
  glDisable(GL_TEXTURE_2D);
}

void Glim_Draw_Panel(GlimObject *obj) {
  const float L = obj->xleft, R = obj->xright, T = obj->ytop, B = obj->ybottom;
  const float z = obj->z;
  // An image panel is only its picture: no bevel, face or outline.
  if (obj->subtype == GLIM_PANEL_IMAGE) {
    Glim_render_image_rectangle(obj, L, T, R, B);
    return;
  }
  const glim::detail::PanelLook look = glim::detail::panel_look(obj);
  const float w = R - L;
  const float h = B - T;
  P2 p1{L, T}, p2{R, T}, p3{R, B}, p4{L, B};
  if (look.diamond) {
    p1 = {L + w / 2, T};
    p2 = {R, T + h / 2};
    p3 = {R - w / 2, B};
    p4 = {L, B - h / 2};
  }
  // A flat panel is its face alone, still diamond-shaped when asked.
  if (look.bevel == GLIM_PANEL_FLAT) {
    color4(look.face);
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
  float a = 1.0f;
  // The aspect factor a makes both bevels equally wide in pixels. For w=20, h=10 on an 800×600
  // window, a = √(16000/6000) ≈ 1.633, so bx ≈ 12.25k and by ≈ 16.33k. Both come to about 9798k
  // pixels. The guard keeps a at 1 when a size is zero or negative, avoiding a division by zero.
  if (w > 0 && h > 0 && W > 0 && H > 0) {
    a = std::sqrt(W * w / (H * h));
  }
  const float bx = w * k / a;
  const float by = h * k * a;
  // The bottom bevel is scaled separately by the look, so it can be thicker or thinner than the
  // top one.
  const float bottom = look.bottom_bevel * by;
  P2 q1, q2, q3, q4; // inner corners, same order as the outer ones
  if (look.diamond) {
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

  glBegin(GL_TRIANGLES);
  // The upper colour fills the left and top strips between outer and inner corners, and the lower
  // colour fills the right and bottom strips.
  color4(look.upper);
  tri(p1, p4, q4, z);
  tri(p1, q4, q1, z);
  tri(p1, q1, q2, z);
  tri(p1, q2, p2, z);
  color4(look.lower);
  tri(p2, q2, q3, z);
  tri(p2, q3, p3, z);
  tri(p3, q3, q4, z);
  tri(p3, q4, p4, z);
  glEnd();

  const float face_z = z + kFaceLift * Glim_DZ;
  if (obj->kind == GLIM_KIND_BUTTON && obj->image != nullptr) {
    // Glim_render_image_rectangle draws at obj->z, so z is raised to the face's depth for the call
    // and restored right after.
    obj->z = face_z;
    Glim_render_image_rectangle(obj, q1.x, q1.y, q3.x, q3.y);
    obj->z = z;
  } else {
    color4(look.face);
    glBegin(GL_TRIANGLES);
    tri(q1, q4, q3, face_z);
    tri(q1, q3, q2, face_z);
    glEnd();
  }

  if (glim::detail::panel_outlined(obj)) {
    // Black outline, with the panel colour's alpha.
    glColor4f(0, 0, 0, obj->color[3]);
    glLineWidth(kOutlineWidth);
    glBegin(GL_LINE_LOOP);
    for (P2 p : {p1, p2, p3, p4}) {
      vertex(p, z + kOutlineLift);
    }
    glEnd();
  }
}

// The object's left/top and right/bottom are the two end points, so the line may run in any
// direction.
void Glim_Draw_Line(GlimObject *obj) {
  begin_stroke(obj);
  glBegin(GL_LINES);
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
  // The third vertex is taken from xleft/ytop.
  tri({obj->x1, obj->y1}, {obj->x2, obj->y2}, {obj->xleft, obj->ytop}, obj->z);
  glEnd();
}

// Here the object's rectangle is the ellipse's bounding box.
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

// Unlike the circle, the disk is centred on the object's left/top, and its radii are the distances
// to right and bottom.
void Glim_Draw_Disk(GlimObject *obj) {
  const P2 centre{obj->xleft, obj->ytop};
  const float rx = obj->xright - obj->xleft;
  const float ry = obj->ybottom - obj->ytop;
  P2 prev{centre.x + rx, centre.y};
  float angle = 0.0f;
  const bool shaded = obj->subtype == glim::detail::kDiskShaded;
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < kCircleSteps; ++i) {
    const P2 next{centre.x + rx * cosine_table.c[i], centre.y + ry * cosine_table.s[i]};
    if (shaded && angle >= kShadeFrom && angle <= kShadeTo) {
      // The lift peaks at 0.3 × 3 = 0.9 at kShadeCentre. At either end of the range it falls to
      // about 0.3 × (3 − 0.942) ≈ 0.617.
      const float lift = 0.3f * (3.0f - std::fabs(angle - kShadeCentre));
      float lit[4];
      for (int c = 0; c < 4; ++c) {
        // Every channel, alpha included, is brightened and capped at 1.
        lit[c] = std::min(1.0f, obj->color[c] + lift);
      }
      color4(lit);
    } else {
      color4(obj->color);
    }
    tri(centre, prev, next, obj->z);
    prev = next;
    angle += kShadeStep;
  }
  glEnd();
}
