// button.cpp - push buttons with a label fitted to them, toggle buttons,
// radio buttons and their groups, button icons, button states and the
// button defaults. They are panels (panel.cpp) that the panel drawer shows
// in the look look.cpp gives their state; what a click does to them is
// mouse.cpp's. Icons come from the image cache (image.cpp).
#include "glim_internal.h"

#include <cstdio>

namespace {

// Toggles and radio buttons are diamonds this much of the size asked for.
constexpr float kDiamondWidth = 0.83f;
constexpr float kDiamondHeight = 1.33f;
constexpr GlimColor kLabelColor = {0.0f, 0.0f, 0.0f};

bool have(const GlimObject *obj, const char *operation) {
  if (obj == nullptr) {
    std::printf("Glim Error: %s on a null object.\n", operation);
    return false;
  }
  return true;
}

// A toggle or radio diamond: a panel of the kind, click-sensitive, off.
GlimObject *make_diamond(GlimObject *parent, int kind, float left, float top, float width,
                         float height) {
  GlimObject *b = GlimMakePanel(parent, GLIM_PANEL_DIAMOND_OFF, Glim_Default_Button_Color, left,
                                top, kDiamondWidth * width, kDiamondHeight * height);
  b->kind = kind;
  b->draw_kind = kind;
  b->mouse_sensitive = 1;
  Glim_Set_Button_State(b, 0);
  return b;
}

// The leader of the group that a radio button made on `parent` joins, or
// null when it starts a group of its own.
GlimObject *group_leader(GlimObject *parent) {
  if (parent == nullptr) {
    return nullptr;
  }
  if (parent->draw_kind == GLIM_DRAW_RADIO_FIRST) {
    return parent;
  }
  if (parent->draw_kind == GLIM_DRAW_RADIO) {
    return parent->parent;
  }
  return nullptr;
}

} // namespace

GlimObject *GlimMakeButton(GlimObject *parent, const char *label, void (*callback)(void *param),
                           void *param, float left, float top, float width, float height) {
  GlimObject *b = GlimMakePanel(parent, Glim_Default_Button_Outline_Style,
                                Glim_Default_Button_Color, left, top, width, height);
  b->kind = GLIM_KIND_BUTTON;
  b->draw_kind = GLIM_DRAW_BUTTON;
  b->mouse_sensitive = 1;
  b->callback = callback;
  b->callback_param = param;
  b->thickness = Glim_Default_Button_BorderThickness;
  GlimObject *text =
      GlimMakeTextLabel(b, label != nullptr ? label : "", kLabelColor, 1.0f, 1.0f, 0.0f, 0.0f);
  // An empty label, or a button without area, keeps the label's natural size.
  glim::detail::fit_label_to_box(text, b->xright - b->xleft, b->ybottom - b->ytop);
  Glim_center_text(text);
  return b;
}

GlimObject *GlimMakeToggleButton(GlimObject *parent, void (*callback)(int state, void *param),
                                 void *param, float left, float top, float width, float height) {
  GlimObject *b = make_diamond(parent, GLIM_KIND_TOGGLE, left, top, width, height);
  b->toggle_callback = callback;
  b->callback_param = param;
  return b;
}

GlimObject *GlimMakeRadioButton(GlimObject *parent, void (*callback)(void *param), void *param,
                                float left, float top, float width, float height) {
  GlimObject *b = nullptr;
  if (GlimObject *leader = group_leader(parent)) {
    // A member: placed in the leader's frame, kept among the leader's
    // children at the leader's depth.
    GlimObject *frame = leader->parent;
    b = make_diamond(frame != nullptr ? frame : leader, GLIM_KIND_RADIO, left, top, width, height);
    if (frame == nullptr) {
      b->xleft = b->x1;
      b->xright = b->x2;
      b->ytop = b->y1;
      b->ybottom = b->y2;
      b->z = leader->z;
    }
    b->draw_kind = GLIM_DRAW_RADIO;
    Glim_object_detach(b);
    Glim_object_attach(leader, b);
  } else {
    b = make_diamond(parent, GLIM_KIND_RADIO, left, top, width, height);
    b->draw_kind = GLIM_DRAW_RADIO_FIRST;
    Glim_Set_Button_State(b, 1);
  }
  b->callback = callback;
  b->callback_param = param;
  return b;
}

void Glim_SetRadioButton(GlimObject *button) {
  if (!have(button, "Glim_SetRadioButton")) {
    return;
  }
  Glim_Set_Button_State(button, 1);
  GlimObject *group = button;
  if (button->draw_kind == GLIM_DRAW_RADIO && button->parent != nullptr) {
    group = button->parent;
    Glim_Set_Button_State(group, 0);
  }
  for (GlimObject *c = group->children; c != nullptr; c = c->next) {
    if (c != button && c->draw_kind == GLIM_DRAW_RADIO) {
      Glim_Set_Button_State(c, 0);
    }
  }
  ++Glim_Display_Changed;
}

void Glim_Set_Button_State(GlimObject *obj, int state) {
  if (!have(obj, "Glim_Set_Button_State")) {
    return;
  }
  obj->subtype = glim::detail::style_for_state(obj->kind, state, obj->subtype);
  obj->state = static_cast<signed char>(state);
}

int Glim_Get_Button_State(GlimObject *obj) {
  return have(obj, "Glim_Get_Button_State") ? obj->state : 0;
}

void Glim_Set_Button_Icon(GlimObject *button, GlimImage *image) {
  if (!have(button, "Glim_Set_Button_Icon")) {
    return;
  }
  button->image = image;
  ++Glim_Display_Changed;
}

void Glim_Set_Button_Icon_File(GlimObject *button, const char *file) {
  if (!have(button, "Glim_Set_Button_Icon_File")) {
    return;
  }
  GlimImage *image = glim::detail::read_image_file(file);
  if (image == nullptr) {
    std::printf("Glim Warning: no icon read from '%s'; the button keeps its face.\n",
                file != nullptr ? file : "");
    return;
  }
  Glim_Set_Button_Icon(button, image);
}

void Glim_Set_Button_Color(GlimObject *obj, GlimColor color) {
  if (have(obj, "Glim_Set_Button_Color")) {
    GlimTranslateColor(obj->color, color);
  }
}

void Glim_Set_Default_Button_Color(float r, float g, float b) {
  Glim_Default_Button_Color = GlimSetColor(r, g, b);
}

void Glim_Set_Default_Button_BorderThickness(float thickness) {
  Glim_Default_Button_BorderThickness = thickness;
}

void Glim_Set_Button_BorderThickness(GlimObject *obj, float thickness) {
  if (have(obj, "Glim_Set_Button_BorderThickness")) {
    obj->thickness = thickness;
  }
}
