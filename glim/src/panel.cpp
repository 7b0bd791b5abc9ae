// panel.cpp - panels of every style, image panels, movable inner windows and
// the panel setters. Drawing a panel is drawers.cpp's (its look, look.cpp's);
// buttons, toggles and radio buttons build on GlimMakePanel in their own file.
#include "glim_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPanelDepthFactor = 0.5f;     // panel z above its parent, in Glim_DZ
constexpr float kTopLevelPanelZ = 0.01f;      // the outer window's depth
constexpr float kKillLineDepthDrop = 0.3f;    // kill-button cross below the button, in Glim_DZ
constexpr float kWindowLevelLimit = 400.0f;   // movable windows climb up to here ...
constexpr float kWindowLevelRestart = 210.0f; // ... then start again here
constexpr float kWindowLevelStep = 10.0f;
constexpr float kReferenceWindowHeight = 550.0f; // title bars are sized for this height

void set_percent_box(GlimObject *obj, float left, float top, float width, float height) {
  obj->x1 = left;
  obj->y1 = top;
  obj->x2 = left + width;
  obj->y2 = top + height;
}

void place_box(GlimObject *obj) {
  if (obj->parent != nullptr) {
    glim::detail::box_from_parent(obj->parent, obj);
  } else {
    obj->xleft = 0.0f;
    obj->xright = 100.0f;
    obj->ytop = 0.0f;
    obj->ybottom = 100.0f;
  }
}

GlimObject *make_image_panel(GlimObject *parent, GlimImage *image, float left, float top,
                             float width, float height) {
  GlimObject *panel = Glim_add_object(GLIM_KIND_PANEL, parent);
  panel->subtype = GLIM_PANEL_IMAGE;
  GlimSetColorVector(panel->color, 1.0f, 1.0f, 1.0f);
  set_percent_box(panel, left, top, width, height);
  glim::detail::set_panel_outlined(panel, Glim_Default_Button_Outline_Style);
  place_box(panel);
  panel->z = parent != nullptr ? parent->z + kPanelDepthFactor * Glim_DZ : 0.0f;
  panel->image = image;
  ++Glim_Display_Changed;
  return panel;
}

} // namespace

GlimObject *GlimMakePanel(GlimObject *parent, int style, GlimColor color, float left, float top,
                          float width, float height) {
  GlimObject *panel = Glim_add_object(GLIM_KIND_PANEL, parent);
  panel->subtype = style;
  GlimTranslateColor(panel->color, color);
  set_percent_box(panel, left, top, width, height);
  glim::detail::set_panel_outlined(panel, Glim_Default_Button_Outline_Style);
  place_box(panel);
  if (parent == nullptr) {
    panel->z = kTopLevelPanelZ;
  } else if (style == GLIM_PANEL_INVISIBLE) {
    panel->z = parent->z;
  } else {
    panel->z = parent->z + kPanelDepthFactor * Glim_DZ;
  }
  return panel;
}

void GlimResizePanel(GlimObject *panel, float left, float top, float width, float height) {
  set_percent_box(panel, left, top, width, height);
  Glim_object_correct_position(panel, 0);
}

GlimObject *GlimMakeImagePanel(GlimObject *parent, const char *file, float left, float top,
                               float width, float height) {
  return make_image_panel(parent, glim::detail::read_image_file(file), left, top, width, height);
}

GlimObject *GlimMakeImagePanel_ImgPtr(GlimObject *parent, GlimImage *image, float left, float top,
                                      float width, float height) {
  return make_image_panel(parent, image, left, top, width, height);
}

GlimObject *GlimMakeImage(GlimObject *parent, const char *file, float left, float top, float width,
                          float height) {
  return GlimMakeImagePanel(parent, file, left, top, width, height);
}

GlimObject *GlimMakeWindow(int panel_style, GlimColor title_color, GlimColor panel_color,
                           float left, float top, float width, float height) {
  if (Glim_window_level > kWindowLevelLimit) {
    Glim_window_level = kWindowLevelRestart;
  }
  GlimObject *outer = GlimOuterWindow;
  if (outer == nullptr) {
    std::printf("Glim Error: Cannot make moveable window before outer window.\n");
    return nullptr;
  }
  // The title bar keeps about the same pixel height whatever the window's
  // height; before the window exists its height is taken as the reference.
  const float window_h =
      GlimWindowSizeY > 0 ? static_cast<float>(GlimWindowSizeY) : kReferenceWindowHeight;
  const float t = std::sqrt(0.008f * height + 0.1f) * (kReferenceWindowHeight / window_h) * 4.0f;

  GlimObject *frame = GlimMakePanel(outer, GLIM_PANEL_FRAME, title_color, left, top, width, t);
  frame->kind = GLIM_KIND_WINDOW_FRAME;
  frame->z = Glim_window_level;
  frame->mouse_sensitive = 1;

  // The content's box is given in percent of the outer window; it is placed
  // there and its percent box is then re-expressed against the frame.
  GlimObject *content = GlimMakePanel(outer, panel_style, panel_color, left, top + t, width,
                                      std::max(height, t + 1.0f) - t);
  Glim_object_detach(content);
  Glim_object_attach(frame, content);
  glim::detail::percent_box_from_absolute(content);
  content->thickness = 0.5f;
  content->kind = GLIM_KIND_WINDOW_CONTENT;
  content->z = Glim_window_level;

  const GlimColor kill_red = GlimSetColor(0.7f, 0.1f, 0.1f);
  const GlimColor cross_white = GlimSetColor(0.9f, 0.9f, 0.9f);
  GlimObject *kill = GlimMakePanel(frame, GLIM_PANEL_FLAT, kill_red, 92, 20, 5, 60);
  GlimObject *a = Glim_Add_Line(kill, cross_white, 2.0f, 10, 10, 90, 90);
  GlimObject *b = Glim_Add_Line(kill, cross_white, 2.0f, 10, 90, 90, 10);
  a->z -= kKillLineDepthDrop * Glim_DZ;
  b->z -= kKillLineDepthDrop * Glim_DZ;
  kill->kind = GLIM_KIND_WINDOW_FRAME;
  kill->draw_kind = GLIM_DRAW_BUTTON;
  kill->mouse_sensitive = 1;

  Glim_window_level += kWindowLevelStep;
  return content;
}

void Glim_Set_Panel_Color(GlimObject *obj, GlimColor color) {
  GlimTranslateColor(obj->color, color);
}

void Glim_Set_Button_Outline_Style(int style) { Glim_Default_Button_Outline_Style = style; }

void Glim_SetBorderThickness(GlimObject *obj, float thickness) { obj->thickness = thickness; }

void Glim_Set_Line_Thickness(GlimObject *obj, float thickness) { obj->thickness = thickness; }

void Glim_ReDraw_Display(void) { Glim_Display_Changed += 4; }
