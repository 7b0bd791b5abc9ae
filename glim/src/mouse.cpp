// mouse.cpp - mouse input dispatch: the hit test of the topmost object under
// the pointer, what a press does by the object's mouse_sensitive code and
// kind (buttons, toggles, radios, window kill boxes, menus, list items,
// slider tracks and knobs, form-box focus and cursor), the release, the
// wheel, and dragging what a press caught (a movable window, a knob, a text
// selection). Menus, sliders, lists and hover boxes act through their hooks;
// editing the focused text is keyboard.cpp's.
#include "glim_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kNoDepth = -9.0e9f;  // below every object
constexpr float kPageStep = 0.125f;  // a press on a slider track moves it this much
constexpr double kColumnLimit = 1e9; // pointer columns are clamped to this before truncation

enum MouseCode {
  kNothing = 0,
  kClick = 1,
  kTextEdit = 2,
  kHorizontalKnob = 3,
  kVerticalKnob = 4,
  kScrollbarKnob = 5,
  kTrough = 6
};

GlimKeyboardState &keys() { return Glim_Keyboard_state; }

bool have_window() { return GlimWindowSizeX > 0 && GlimWindowSizeY > 0; }

void update_pointer() {
  Glim_MouseX = static_cast<float>(Glim_MousePixX * 100.0 / GlimWindowSizeX);
  Glim_MouseY = static_cast<float>(Glim_MousePixY * 100.0 / GlimWindowSizeY);
}

// Truncates a column toward zero; 0 when the character width is unusable.
int column(double offset, double char_width, double correction, int text_offset) {
  if (!(char_width > 0)) {
    return 0;
  }
  const double c = offset / char_width + correction + text_offset;
  if (!std::isfinite(c)) {
    return 0;
  }
  return static_cast<int>(std::clamp(c, -kColumnLimit, kColumnLimit));
}

float char_width(GlimObject *t) {
  float cw = 0, ch = 0;
  Glim_Get_Character_Size(t, &cw, &ch);
  return cw;
}

int text_length(const GlimObject *t) {
  return t->text != nullptr ? static_cast<int>(std::min<size_t>(std::strlen(t->text), 1u << 30))
                            : 0;
}

int client_click() {
  if (Glim_MouseClick_Callback != nullptr) {
    Glim_MouseClick_Callback(0);
  }
  return 1;
}

bool coordinated_item(GlimObject *item) {
  return item->kind == GLIM_KIND_SELECTION_ITEM && item->parent != nullptr &&
         std::abs(glim::detail::list_scroll_state(item->parent)) > 1;
}

// The form box's text: its first child of the form-box kind.
GlimObject *box_text(GlimObject *box) {
  for (GlimObject *c = box->children; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_FORMBOX) {
      return c;
    }
  }
  return nullptr;
}

// A press on a form box: its text takes the focus and the cursor goes under
// the pointer. A one-line box starts a selection there.
int focus_form_box(GlimObject *box) {
  GlimObject *t = box_text(box);
  if (t == nullptr) {
    std::printf("Glim error: no text box child.\n");
    return 1;
  }
  Glim_keyboard_focus = t;
  GlimKeyboardState &k = keys();
  const int c = column(Glim_MouseX - box->xleft, char_width(t), -0.5, t->text_offset);
  if (t->rows <= 1) {
    const int at = c < 0 ? 0 : std::min(c, text_length(t));
    k.cursor_col = k.sel_start = k.sel_end = k.sel_shown = at;
    k.cursor_row = 0;
    return 1;
  }
  const float height = box->ybottom - box->ytop;
  double r = height > 0 ? (Glim_MouseY - box->ytop) * t->rows / height : 0.0;
  r = std::isfinite(r) ? std::clamp(r, -kColumnLimit, kColumnLimit) : 0.0;
  const int row = std::max(0, static_cast<int>(r) + t->first_row);
  const std::string_view text = t->text != nullptr ? t->text : "";
  if (glim::detail::text_line_start(text, row) == std::string_view::npos) {
    k.cursor_row = glim::detail::text_newlines(text); // the end of the last line
    k.cursor_col = glim::detail::text_line_length(text, k.cursor_row);
  } else {
    k.cursor_row = row;
    k.cursor_col = std::min(std::max(c, 0), glim::detail::text_line_length(text, row));
  }
  // A multi-line text has no selection; an old one must not be copied from it.
  k.sel_start = -1;
  return 1;
}

// A press on a slider track pages its value towards the pointer.
int page_slider(GlimObject *track) {
  float v = glim::detail::slider_value(track);
  GlimObject *knob = track->children;
  while (knob != nullptr && knob->mouse_sensitive != kHorizontalKnob &&
         knob->mouse_sensitive != kVerticalKnob) {
    knob = knob->next;
  }
  if (knob == nullptr) {
    std::printf("Glim Error 305: Missing slider knob.\n");
    return 1;
  }
  glim_last_scrollable = knob;
  GlimObject *list = track->parent;
  if (knob->mouse_sensitive == kVerticalKnob && list != nullptr &&
      list->kind == GLIM_KIND_SELECTION_LIST) {
    const float step = list->item_count > 0
                           ? static_cast<float>(list->rows) / static_cast<float>(list->item_count)
                           : 1.0f;
    v = std::clamp(Glim_MouseY < knob->ytop ? v - step : v + step, 0.0f, 1.0f);
    glim::detail::set_slider(track, v, 1.0f);
    glim::detail::scroll_list(list, v);
    return 1;
  }
  const bool towards_start = knob->mouse_sensitive == kHorizontalKnob ? Glim_MouseX < knob->xleft
                                                                      : Glim_MouseY < knob->ytop;
  v = std::clamp(towards_start ? v - kPageStep : v + kPageStep, 0.0f, 1.0f);
  glim::detail::set_slider(track, v, 1.0f);
  if (track->value_callback != nullptr) {
    track->value_callback(track->callback_param, v);
  }
  return 1;
}

// A press on an object whose code is 1 (click).
int press_clickable(GlimObject *obj) {
  if (obj->draw_kind == GLIM_DRAW_BUTTON) {
    Glim_Set_Button_State(obj, 1);
    if (obj->callback != nullptr) {
      obj->callback(obj->callback_param);
    } else if (obj->kind == GLIM_KIND_WINDOW_FRAME && obj->parent != nullptr) {
      // The kill box of a movable window: the kill callback, then the
      // window goes, unless the callback removed it already.
      GlimObject *frame = obj->parent;
      if (frame->callback != nullptr) {
        frame->callback(frame->callback_param);
      }
      if (Glim_ClickedObject == obj) {
        Glim_RemoveObject(frame);
      }
    }
    return 1;
  }
  switch (obj->kind) {
  case GLIM_KIND_MENU:
    Glim_Set_Button_State(obj, 2);
    Glim_OpenMenu = obj;
    glim::detail::inflate_menu(obj);
    return 1;
  case GLIM_KIND_MENU_ITEM:
    Glim_Set_Button_State(obj, 2);
    if (obj->callback != nullptr) {
      obj->callback(obj->callback_param);
    }
    return 1;
  case GLIM_KIND_RADIO:
    if (obj->state == 1) {
      return 1;
    }
    Glim_SetRadioButton(obj);
    if (obj->callback != nullptr) {
      obj->callback(obj->callback_param);
    }
    return 1;
  case GLIM_KIND_TOGGLE: {
    const int state = obj->state == 0 ? 1 : 0;
    Glim_Set_Button_State(obj, state);
    if (obj->toggle_callback != nullptr) {
      obj->toggle_callback(state, obj->callback_param);
    }
    return 1;
  }
  case GLIM_KIND_SELECTION_ITEM:
    Glim_Set_Button_State(obj, 2);
    obj->subtype = 1;
    if (coordinated_item(obj)) {
      glim::detail::set_parallel_selection_items(obj, 1);
    }
    Glim_Selected_Item = obj;
    if (obj->callback != nullptr) {
      obj->callback(obj->callback_param);
    }
    return 1;
  default:
    return client_click();
  }
}

int press() {
  glim::detail::remove_selection_highlight();
  Glim_keyboard_focus = nullptr;
  if (glim_last_scrollable != nullptr && glim_last_scrollable->mouse_sensitive != kNothing) {
    glim_last_scrollable = nullptr;
  }
  GlimObject *hit = glim::detail::topmost_object_at(Glim_MouseX, Glim_MouseY);
  if (hit == nullptr) {
    // Nothing under the pointer (no tree, or a point outside every object):
    // a library must not end its application over it.
    if (GlimRootObject != nullptr || GlimOuterWindow != nullptr) {
      std::printf("Glim Warning: Null clicked obj; press ignored.\n");
    }
    return 0;
  }
  if (hit == GlimOuterWindow) {
    if (Glim_OpenMenu != nullptr) {
      glim::detail::close_pulldown();
    }
    return 0;
  }
  Glim_ClickedObject = hit;
  GlimObject *obj = hit;
  if (obj->kind == GLIM_KIND_MENU && obj->draw_kind == GLIM_DRAW_TEXT) {
    obj = obj->parent; // a menu's title acts for its menu
  }
  glim::detail::close_menus_for_press(obj);
  if (GlimObject *selected = Glim_Selected_Item) {
    selected->subtype = 0;
    if (coordinated_item(selected)) {
      glim::detail::set_parallel_selection_items(selected, 0);
    }
    Glim_Selected_Item = nullptr;
  }
  if (obj == nullptr || Glim_ClickedObject == nullptr) {
    std::printf("Unnexpected A\n");
    return 1;
  }
  switch (obj->mouse_sensitive) {
  case kClick:
    return press_clickable(obj);
  case kTextEdit:
    return obj->draw_kind == GLIM_DRAW_PANEL ? focus_form_box(obj) : client_click();
  case kHorizontalKnob:
  case kVerticalKnob:
    if (glim_last_scrollable == nullptr || glim_last_scrollable->mouse_sensitive == kNothing) {
      glim_last_scrollable = obj;
    }
    return 1;
  case kTrough:
    return obj->kind == GLIM_KIND_HSLIDER || obj->kind == GLIM_KIND_VSLIDER ? page_slider(obj)
                                                                            : client_click();
  default:
    return client_click();
  }
}

int release() {
  GlimKeyboardState &k = keys();
  GlimObject *f = Glim_keyboard_focus;
  if (f != nullptr && k.sel_start >= 0 && k.sel_start != k.sel_end) {
    if (k.sel_start > k.sel_end) {
      std::swap(k.sel_start, k.sel_end);
    }
    const std::string text = f->text != nullptr ? f->text : "";
    const size_t lo = std::min(static_cast<size_t>(k.sel_start), text.size());
    const size_t hi = std::min(static_cast<size_t>(std::max(k.sel_end, 0)), text.size());
    if (lo < hi) {
      glim_store_pastebuf(text.substr(lo, hi - lo).c_str());
    }
  }
  if (Glim_MouseClick_Callback != nullptr) {
    Glim_MouseClick_Callback(1);
  }
  GlimObject *obj = Glim_ClickedObject; // the callback may have removed it
  if (obj != nullptr && obj->kind == GLIM_KIND_BUTTON) {
    Glim_Set_Button_State(obj, 0);
    if (obj->children != nullptr && obj->children->draw_kind == GLIM_DRAW_TEXT) {
      glim::detail::capture_button_clicked(obj->children->text);
    }
  }
  Glim_ClickedObject = nullptr;
  return 1;
}

int wheel(int state, int button) {
  if (state == 0) {
    return glim_last_scrollable != nullptr ? 1 : 0;
  }
  Glim_keyboard_focus = nullptr;
  glim::detail::remove_selection_highlight();
  if (glim_last_scrollable == nullptr) {
    return 0;
  }
  if (button == 4) {
    glim::detail::scroll_list_up(glim_last_scrollable);
  } else if (button == 5) {
    glim::detail::scroll_list_down(glim_last_scrollable);
  }
  return 1;
}

// Dragging a movable window: the frame and everything in it follow the
// pointer. The frame's place in its parent is kept in its percent box, so a
// later re-layout leaves the window where it was dragged.
void drag_window(GlimObject *frame, float ddx, float ddy) {
  glim::detail::walk_subtree(
      frame,
      [&](GlimObject *o) {
        o->xleft += ddx;
        o->xright += ddx;
        o->ytop += ddy;
        o->ybottom += ddy;
      },
      [](GlimObject *) {});
  glim::detail::percent_box_from_absolute(frame);
}

// Dragging a knob along its track, clamped flush to the track's ends, and
// the track's callback with the new value.
void drag_knob(GlimObject *knob, float d, bool horizontal, bool update_percent) {
  GlimObject *track = knob->parent;
  if (track == nullptr) {
    return;
  }
  float &lo = horizontal ? knob->xleft : knob->ytop;
  float &hi = horizontal ? knob->xright : knob->ybottom;
  const float t0 = horizontal ? track->xleft : track->ytop;
  const float t1 = horizontal ? track->xright : track->ybottom;
  const float length = hi - lo;
  lo += d;
  hi += d;
  if (lo < t0) {
    lo = t0;
    hi = t0 + length;
  }
  if (hi > t1) {
    hi = t1;
    lo = t1 - length;
  }
  const float span = t1 - t0;
  if (update_percent && span > 0) {
    (horizontal ? knob->x1 : knob->y1) = (lo - t0) * 100.0f / span;
    (horizontal ? knob->x2 : knob->y2) = (hi - t0) * 100.0f / span;
  }
  if (track->value_callback != nullptr) {
    const float room = span - length;
    track->value_callback(track->callback_param, room > 0 ? (lo - t0) / room : 0.0f);
  }
}

// Dragging over a one-line form box moves the end of the selection.
void drag_selection() {
  GlimObject *f = Glim_keyboard_focus;
  if (f == nullptr || f->rows > 1 || f->parent == nullptr) {
    return;
  }
  int c = column(Glim_MouseX - f->parent->xleft, char_width(f), 0.0, f->text_offset);
  c = std::clamp(c, 0, text_length(f));
  GlimKeyboardState &k = keys();
  k.sel_end = c;
  if (c != k.sel_shown) {
    glim_highlight_selected_text();
    k.sel_shown = c;
  }
}

} // namespace

namespace glim::detail {

GlimObject *topmost_object_at(float x, float y) {
  struct Rect {
    float l, r, t, b;
  };
  std::vector<Rect> clips;
  GlimObject *best = nullptr;
  float best_z = kNoDepth;
  auto clips_subtree = [](const GlimObject *o) {
    return o->clip_to_parent && o->parent != nullptr;
  };
  auto enter = [&](GlimObject *o) {
    if (clips_subtree(o)) {
      const GlimObject *p = o->parent;
      Rect r{p->xleft, p->xright, p->ytop, p->ybottom};
      if (!clips.empty()) {
        const Rect &c = clips.back();
        r = {std::max(r.l, c.l), std::min(r.r, c.r), std::max(r.t, c.t), std::min(r.b, c.b)};
      }
      clips.push_back(r);
    }
    const bool candidate = (o->draw_kind == GLIM_DRAW_PANEL && !o->invisible) ||
                           o->draw_kind == GLIM_DRAW_BUTTON || o->draw_kind == GLIM_DRAW_TOGGLE ||
                           o->kind == GLIM_KIND_MENU || o->kind == GLIM_KIND_RADIO;
    if (!candidate || !(o->z > best_z)) {
      return;
    }
    Rect box{o->xleft, o->xright, o->ytop, o->ybottom};
    if (!clips.empty()) {
      const Rect &c = clips.back();
      box = {std::max(box.l, c.l), std::min(box.r, c.r), std::max(box.t, c.t),
             std::min(box.b, c.b)};
    }
    if (x >= box.l && x <= box.r && y >= box.t && y <= box.b) {
      best = o;
      best_z = o->z;
    }
  };
  auto leave = [&](GlimObject *o) {
    if (clips_subtree(o)) {
      clips.pop_back();
    }
  };
  for (GlimObject *top = GlimRootObject; top != nullptr; top = top->next) {
    walk_subtree(top, enter, leave);
  }
  return best;
}

} // namespace glim::detail

// ---- the handlers -------------------------------------------------------------

int Glim_handle_mouse_click(int state, int button) {
  if (!have_window()) {
    return 0; // no window: nothing can have been clicked
  }
  update_pointer();
  Glim_ClickedX = Glim_MouseX;
  Glim_ClickedY = Glim_MouseY;
  Glim_Clicked_MouseButton = button;
  glim::detail::capture_mouse_click(Glim_MouseX, Glim_MouseY, state, button);
  if (Glim_verbose) {
    std::printf("MouseClick: State=%d, PreviousMouseState=%d, Button=%d\n", state,
                Glim_PreviousMouseState, button);
  }
  if (state == Glim_PreviousMouseState) {
    return 0; // a second press or release in a row
  }
  Glim_PreviousMouseState = state;
  ++Glim_Display_Changed;
  glim::detail::kill_hover_box();
  if (button > 3) {
    return wheel(state, button);
  }
  return state == 1 ? release() : press();
}

int Glim_handle_mouse_move(int dx, int dy) {
  if (!have_window()) {
    return 0;
  }
  update_pointer();
  if (Glim_PreviousMouseState == 0) {
    ++Glim_Display_Changed;
  }
  if (Glim_showkey && Glim_verbose > 9) {
    std::printf("\tMousePos (%g, %g)\n", Glim_MouseX, Glim_MouseY);
  }
  const float ddx = static_cast<float>(dx * 100.0 / GlimWindowSizeX);
  const float ddy = static_cast<float>(dy * 100.0 / GlimWindowSizeY);
  glim::detail::capture_mouse_move(Glim_MouseX, Glim_MouseY, ddx, ddy);
  GlimObject *o = Glim_ClickedObject;
  if (o == nullptr) {
    glim::detail::hover_check();
    if (Glim_OpenMenu != nullptr) {
      glim::detail::pulldown_highlight_check();
    }
    if (Glim_MouseMove_Callback != nullptr) {
      Glim_MouseMove_Callback();
    }
    return 0;
  }
  const bool panel = o->draw_kind == GLIM_DRAW_PANEL;
  switch (o->mouse_sensitive) {
  case kClick:
    if (panel && o->kind == GLIM_KIND_WINDOW_FRAME) {
      drag_window(o, ddx, ddy);
      return 1;
    }
    break;
  case kHorizontalKnob:
    if (panel) {
      drag_knob(o, ddx, true, true);
      return 1;
    }
    break;
  case kVerticalKnob:
  case kScrollbarKnob:
    if (panel) {
      drag_knob(o, ddy, false, o->mouse_sensitive == kVerticalKnob);
      return 1;
    }
    break;
  case kTextEdit:
    if (panel) {
      drag_selection();
      return 1;
    }
    break;
  default:
    break;
  }
  if (Glim_MouseMove_Callback != nullptr) {
    Glim_MouseMove_Callback();
  }
  return 1;
}

void Glim_Register_MouseClick_Callback(void (*func)(int state)) { Glim_MouseClick_Callback = func; }

void Glim_Register_MouseMove_Callback(void (*func)(void)) { Glim_MouseMove_Callback = func; }

void Glim_Register_Keyboard_Callback(int (*func)(signed char key)) {
  Glim_Keyboard_Callback = func;
}

int Glim_Get_MouseButton_Clicked(void) { return Glim_Clicked_MouseButton; }
