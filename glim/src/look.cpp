// look.cpp - how objects are coloured: the colour record, the bevel shades,
// the global bevel width, and the one decision of what a panel-drawn widget
// looks like in its state (raised, pressed, on, its bevel and face shades),
// made from explicit sets of kinds. Drawing with the look is drawers.cpp's.
#include "glim_internal.h"

#include <algorithm>

namespace {

constexpr float kLightFactor = 1.5f;     // light bevel: the colour brightened ...
constexpr float kDarkFactor = 0.5f;      // ... dark bevel: darkened
constexpr float kDeepDarkFactor = 0.25f; // upper bevel of a deep-sunken widget
constexpr float kDeepFaceFactor = 0.75f; // face of a deep-sunken widget
constexpr float kOnFaceFactor = 0.5f;    // face of a radio or toggle that is on
constexpr float kSunkenBottom = 1.5f;    // bottom bevel of a sunken panel, times the top one

void scale_color(const float c[4], float f, float out[4]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = c[i] * f;
  }
  out[3] = c[3];
}

} // namespace

// ---- the colour record ----

GlimColor GlimSetColor(float r, float g, float b) {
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
  dest[3] = 1.0f;
}

void GlimTranslateColor(float dest[4], GlimColor c) {
  GlimSetColorVector(dest, c.red, c.green, c.blue);
}

void GlimCopyColor(float dest[4], const float src[4]) { std::copy(src, src + 4, dest); }

// ---- bevel width ----

void GlimSetBorderThickness(float thickness) { Glim_border_thickness = thickness; }

void Glim_Set_Default_Border_Thickness(float thickness) { Glim_border_thickness = thickness; }

void Glim_Set_Object_Border_Thickness(GlimObject *obj, float thickness) {
  obj->thickness = thickness;
}

namespace glim::detail {

// ---- shades and looks ----

void light_shade(const float c[4], float out[4]) {
  for (int i = 0; i < 3; ++i) {
    out[i] = std::min(1.0f, kLightFactor * c[i]);
  }
  out[3] = c[3];
}

void dark_shade(const float c[4], float factor, float out[4]) { scale_color(c, factor, out); }

bool is_diamond_kind(int kind) { return kind_in(kind, kDiamondKinds); }

bool sinks_deep(int kind) { return !kind_in(kind, kPlainSunkenKinds); }

PanelLook panel_look(const GlimObject *obj) {
  PanelLook look;
  const float *c = obj->color;
  const int style = obj->subtype;
  // A selected list row: raised (its style is the selection flag) and tinted.
  float selected_row[4];
  if (obj->kind == GLIM_KIND_SELECTION_ITEM && style == 1) {
    GlimCopyColor(selected_row, kSelectedRowColor);
    selected_row[3] = c[3];
    c = selected_row;
  }
  const bool diamond_kind = is_diamond_kind(obj->kind);
  look.diamond =
      diamond_kind && (style == GLIM_PANEL_DIAMOND_OFF || style == GLIM_PANEL_DIAMOND_ON);
  look.bevel = style;
  if (look.diamond) {
    look.bevel = style == GLIM_PANEL_DIAMOND_OFF ? GLIM_PANEL_RAISED : GLIM_PANEL_SUNKEN;
  }
  const bool sunken = look.bevel == GLIM_PANEL_SUNKEN;
  if (look.bevel == GLIM_PANEL_FLAT) {
    // A flat panel is its face alone, in its own colour.
    GlimCopyColor(look.upper, c);
    GlimCopyColor(look.lower, c);
    GlimCopyColor(look.face, c);
    return look;
  }
  if (look.bevel == GLIM_PANEL_RAISED) {
    light_shade(c, look.upper);
    dark_shade(c, kDarkFactor, look.lower);
  } else if (sunken) {
    dark_shade(c, sinks_deep(obj->kind) ? kDeepDarkFactor : kDarkFactor, look.upper);
    light_shade(c, look.lower);
  } else {
    // Other styles (the frame of a movable window) have no bevel shades of
    // their own: the strips take the face colour.
    GlimCopyColor(look.upper, c);
    GlimCopyColor(look.lower, c);
  }
  look.bottom_bevel = sunken && !diamond_kind ? kSunkenBottom : 1.0f;
  // A radio or toggle shows its state on its face whatever its style: dark
  // unless it is off.
  if (diamond_kind && style != GLIM_PANEL_DIAMOND_OFF) {
    scale_color(c, kOnFaceFactor, look.face);
  } else if (sunken && sinks_deep(obj->kind)) {
    scale_color(c, kDeepFaceFactor, look.face);
  } else {
    GlimCopyColor(look.face, c);
  }
  return look;
}

int style_for_state(int kind, int state, int style) {
  if (kind_in(kind, kPushKinds)) {
    return state != 0 ? GLIM_PANEL_SUNKEN : GLIM_PANEL_RAISED;
  }
  if (kind_in(kind, kMenuKinds)) {
    return state != 0 ? GLIM_PANEL_RAISED : GLIM_PANEL_FLAT;
  }
  if (kind_in(kind, kDiamondKinds)) {
    return state != 0 ? GLIM_PANEL_DIAMOND_ON : GLIM_PANEL_DIAMOND_OFF;
  }
  return style;
}

} // namespace glim::detail
