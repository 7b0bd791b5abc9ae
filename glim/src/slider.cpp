// slider.cpp - sliders (a track panel with one knob panel whose place along
// the track is the value), the text scrollbar of form and edit boxes, list
// scrolling (a list's bar, its up and down buttons, the wheel) and scrolling
// a container's clipped children. Pressing and dragging knobs and tracks is
// mouse.cpp's; the lists themselves are selection_list.cpp's.
#include "glim_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr GlimColor kTrackColor = {0.3f, 0.3f, 0.3f};
constexpr GlimColor kKnobColor = {0.6f, 0.6f, 0.6f};
// A new knob: 8 % of the track long at 46 % (so the value is 0.5), 132 % of
// its thickness (it overhangs 16 % on each side).
constexpr float kKnobStart = 46.0f, kKnobLength = 8.0f;
constexpr float kKnobOverhang = -16.0f, kKnobThickness = 132.0f;
// Knob depths above the slider's container, in Glim_DZ.
constexpr float kHorizontalKnobDepth = 0.8f;
constexpr float kVerticalKnobDepth = 2.0f;
constexpr float kScrollbarKnobDepth = 0.3f;
// The text scrollbar: just right of the box, its knob inset 5 %.
constexpr float kScrollbarLeft = 101.0f, kScrollbarDefaultWidth = 4.0f;
constexpr float kScrollbarKnobInset = 5.0f, kScrollbarKnobWidth = 90.0f;
constexpr float kScrollbarKnobHeight = 95.0f;
// One wheel or button step of a plain slider.
constexpr float kKnobStep = 0.05f;
// A list scrolled to the end leaves this much of a row below its last row.
constexpr double kListEndSpace = 0.6;
// The label of a list row fills the row from its own top down to here.
constexpr double kRowLabelBottom = 0.8;

enum MouseCode : unsigned char { kHorizontalKnob = 3, kVerticalKnob = 4, kScrollbarKnob = 5 };

bool is_slider(const GlimObject *o) {
  return o != nullptr && (o->kind == GLIM_KIND_HSLIDER || o->kind == GLIM_KIND_VSLIDER);
}

// The knob of a track: its first child with a knob code.
GlimObject *knob_of(const GlimObject *track) {
  for (GlimObject *c = track->children; c != nullptr; c = c->next) {
    if (c->mouse_sensitive == kHorizontalKnob || c->mouse_sensitive == kVerticalKnob ||
        c->mouse_sensitive == kScrollbarKnob) {
      return c;
    }
  }
  return nullptr;
}

// Says what is wrong with a slider argument; true when it is a slider.
bool check_slider(const GlimObject *s, const char *operation) {
  if (s == nullptr) {
    std::printf("%s: Wrong object class (null object)\n", operation);
    return false;
  }
  if (!is_slider(s)) {
    std::printf("%s: Wrong object class %d\n", operation, s->kind);
    return false;
  }
  return true;
}

// One axis of a box: the percent edges and the absolute edges.
struct Axis {
  float *lo, *hi;         // percent of the parent
  float *abs_lo, *abs_hi; // percent of the window
};
Axis x_axis(GlimObject *o) { return {&o->x1, &o->x2, &o->xleft, &o->xright}; }
Axis y_axis(GlimObject *o) { return {&o->y1, &o->y2, &o->ytop, &o->ybottom}; }
Axis along(GlimObject *o, bool horizontal) { return horizontal ? x_axis(o) : y_axis(o); }
Axis across(GlimObject *o, bool horizontal) { return horizontal ? y_axis(o) : x_axis(o); }

// Puts the knob at value along one axis of the track, its absolute length
// times size. Its percent edges are true percentages of the track, so that a
// re-layout keeps it where it is and Glim_GetSlider reads the value back.
// Along the slider's axis the knob is never longer than the track; across
// it, it may overhang.
void place_on_axis(Axis knob, Axis track, double value, double size, bool along_axis) {
  const double t0 = *track.abs_lo, t1 = *track.abs_hi;
  const double span = t1 - t0;
  double w = (*knob.abs_hi - *knob.abs_lo) * size;
  if (along_axis && span > 0) {
    w = std::min(w, span);
  }
  const double w_percent = span > 0 ? w * 100.0 / span : 0.0;
  const double start = (100.0 - w_percent) * value;
  *knob.lo = static_cast<float>(start);
  *knob.hi = static_cast<float>(start + w_percent);
  const double abs_start = t0 + value * (t1 - w - t0);
  *knob.abs_lo = static_cast<float>(abs_start);
  *knob.abs_hi = static_cast<float>(abs_start + w);
}

// A value a knob can be put at: finite and clamped to [0, 1].
bool usable_value(float &value, const char *operation) {
  if (!std::isfinite(value)) {
    std::printf("%s: value %g is not a number; knob left where it was.\n", operation, value);
    return false;
  }
  value = std::clamp(value, 0.0f, 1.0f);
  return true;
}

GlimObject *make_track(GlimObject *container, int kind, int style, float left, float top,
                       float width, float height, void (*callback)(void *, float), void *param) {
  GlimObject *track = GlimMakePanel(container, style, kTrackColor, left, top, width, height);
  track->kind = kind;
  track->mouse_sensitive = 6;
  track->value_callback = callback;
  track->callback_param = param;
  return track;
}

GlimObject *make_knob(GlimObject *track, float left, float top, float width, float height,
                      unsigned char code, float depth) {
  GlimObject *knob = GlimMakePanel(track, GLIM_PANEL_RAISED, kKnobColor, left, top, width, height);
  knob->kind = track->kind;
  knob->mouse_sensitive = code;
  knob->z = (track->parent != nullptr ? track->parent->z : 0.0f) + depth * Glim_DZ;
  return knob;
}

// The text of a form or edit box: its first child of the form-box kind.
GlimObject *box_text(GlimObject *box) {
  for (GlimObject *c = box != nullptr ? box->children : nullptr; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_FORMBOX) {
      return c;
    }
  }
  return nullptr;
}

// The scroll bar of a list: its first child of the vertical-slider kind.
GlimObject *list_bar(GlimObject *list) {
  for (GlimObject *c = list->children; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_VSLIDER) {
      return c;
    }
  }
  return nullptr;
}

// A knob's slider one step on, its callback told.
void step_knob(GlimObject *knob, float step) {
  GlimObject *track = knob->parent;
  if (!is_slider(track)) {
    return;
  }
  const float v = std::clamp(Glim_GetSlider(track) + step, 0.0f, 1.0f);
  Glim_SetSlider(track, v, 1.0f);
  if (track->value_callback != nullptr) {
    track->value_callback(track->callback_param, v);
  }
}

// A list one row on; false when it has no bar to scroll with.
bool step_list(GlimObject *list, int rows) {
  GlimObject *bar = list_bar(list);
  if (bar == nullptr || list->item_count <= 0) {
    return false;
  }
  const float v = std::clamp(Glim_GetSlider(bar) +
                                 static_cast<float>(rows) / static_cast<float>(list->item_count),
                             0.0f, 1.0f);
  Glim_SetSlider(bar, v, 1.0f);
  Glim_scrolllist(list, v);
  return true;
}

bool is_item(const GlimObject *o) { return o->kind == GLIM_KIND_SELECTION_ITEM; }

// Places a list row (and its label) for the scroll offset c, in percent of
// the list's height h (percent of the window, over 100).
void place_row(GlimObject *list, GlimObject *row, double c, double h) {
  row->ytop = static_cast<float>((row->y1 + c) * h + list->ytop);
  row->ybottom = static_cast<float>((row->y2 + c) * h + list->ytop);
}

void place_row_label(GlimObject *list, GlimObject *row, double c, double h) {
  GlimObject *label = row->children;
  if (label == nullptr) {
    return;
  }
  const double row_h = row->y2 - row->y1;
  const float row_w = row->xright - row->xleft;
  label->xleft = row->xleft + row_w * label->x1 * 0.01f;
  if (label->x2 > label->x1) {
    label->xright = row->xleft + row_w * label->x2 * 0.01f;
  }
  label->ytop = static_cast<float>((label->y1 * 0.01 * row_h + row->y1 + c) * h + list->ytop);
  label->ybottom = static_cast<float>((row_h * kRowLabelBottom + row->y1 + c) * h + list->ytop);
}

bool inside(const GlimObject *list, const GlimObject *row) {
  return row->ytop >= list->ytop && row->ybottom <= list->ybottom;
}

// A list of the file browser's window: scrolling it makes the row under a
// second click another one, so the browser forgets the row clicked last.
bool in_file_browser(const GlimObject *list) {
  for (const GlimObject *o = list; o != nullptr && Glim_fbwindow != nullptr; o = o->parent) {
    if (o == Glim_fbwindow) {
      return true;
    }
  }
  return false;
}

} // namespace

namespace glim::detail {

void follow_text_scroll(GlimObject *text) {
  GlimObject *box = text != nullptr ? text->parent : nullptr;
  GlimObject *bar = box != nullptr ? box->children : nullptr;
  while (bar != nullptr && bar->kind != GLIM_KIND_TEXT_SCROLLBAR) {
    bar = bar->next;
  }
  GlimObject *knob = bar != nullptr ? knob_of(bar) : nullptr;
  if (knob == nullptr) {
    return;
  }
  const int lines = text_newlines(text->text != nullptr ? text->text : "") + 1;
  const int rows = std::max(1, text->rows);
  const int hidden = std::max(0, lines - rows);
  const float h =
      kScrollbarKnobHeight * static_cast<float>(rows) / static_cast<float>(std::max(lines, rows));
  const int first = std::clamp(text->first_row, 0, hidden);
  const float top = hidden > 0 ? kScrollbarKnobInset + (kScrollbarKnobHeight - h) *
                                                           static_cast<float>(first) /
                                                           static_cast<float>(hidden)
                               : kScrollbarKnobInset;
  GlimResizePanel(knob, kScrollbarKnobInset, top, kScrollbarKnobWidth, h);
  ++Glim_Display_Changed;
}

float slider_value(GlimObject *track) {
  return is_slider(track) && knob_of(track) != nullptr ? Glim_GetSlider(track) : 0.0f;
}
void set_slider(GlimObject *track, float value, float size) { Glim_SetSlider(track, value, size); }
void scroll_list(GlimObject *list, float value) { Glim_scrolllist(list, value); }
void scroll_list_up(GlimObject *scrollable) { Glim_scrolllist_up(scrollable); }
void scroll_list_down(GlimObject *scrollable) { Glim_scrolllist_down(scrollable); }

} // namespace glim::detail

void Glim_Set_Default_Slider_Width(float width) {
  if (!(width > 0) || !std::isfinite(width)) {
    std::printf("Glim_Set_Default_Slider_Width: width %g is not above 0; it stays %g.\n", width,
                glim_default_slider_width);
    return;
  }
  glim_default_slider_width = width;
}

GlimObject *GlimMakeSliderHorizontal(GlimObject *container,
                                     void (*callback)(void *param, float value), void *param,
                                     float left, float top, float width) {
  GlimObject *track = make_track(container, GLIM_KIND_HSLIDER, GLIM_PANEL_SUNKEN, left, top, width,
                                 glim_default_slider_width, callback, param);
  make_knob(track, kKnobStart, kKnobOverhang, kKnobLength, kKnobThickness, kHorizontalKnob,
            kHorizontalKnobDepth);
  ++Glim_Display_Changed;
  return track;
}

GlimObject *GlimMakeSliderVertical(GlimObject *container,
                                   void (*callback)(void *param, float value), void *param,
                                   float left, float top, float height) {
  GlimObject *track = make_track(container, GLIM_KIND_VSLIDER, GLIM_PANEL_RAISED, left, top,
                                 glim_default_slider_width, height, callback, param);
  make_knob(track, kKnobOverhang, kKnobStart, kKnobThickness, kKnobLength, kVerticalKnob,
            kVerticalKnobDepth);
  ++Glim_Display_Changed;
  return track;
}

void GlimAddTextScrollbar(GlimObject *formbox, float width) {
  if (formbox != nullptr && formbox->kind == GLIM_KIND_FORMBOX &&
      formbox->draw_kind == GLIM_DRAW_TEXT) {
    formbox = formbox->parent; // the box's text stands for its box
  }
  if (formbox == nullptr || formbox->kind != GLIM_KIND_FORMBOX) {
    std::printf("GlimAddTextSlider: Not child of text-edit-box (but %d).\n",
                formbox != nullptr ? formbox->kind : 0);
    return;
  }
  const float w = width > 0 ? width : kScrollbarDefaultWidth;
  GlimObject *track =
      GlimMakePanel(formbox, GLIM_PANEL_SUNKEN, kTrackColor, kScrollbarLeft, 0, w, 100);
  track->kind = GLIM_KIND_TEXT_SCROLLBAR;
  track->z = formbox->z;
  track->value_callback = Glim_scrolltext;
  track->callback_param = track;
  GlimObject *knob = GlimMakePanel(track, GLIM_PANEL_RAISED, kKnobColor, kScrollbarKnobInset,
                                   kScrollbarKnobInset, kScrollbarKnobWidth, kScrollbarKnobHeight);
  knob->kind = GLIM_KIND_TEXT_SCROLLBAR;
  knob->mouse_sensitive = kScrollbarKnob;
  knob->z = formbox->z + kScrollbarKnobDepth * Glim_DZ;
  // The knob shows how much of the text is in view, and where.
  glim::detail::follow_text_scroll(box_text(formbox));
  ++Glim_Display_Changed;
}

void Glim_scrolltext(void *param, float value) {
  std::printf("Scroll text\n");
  auto *track = static_cast<GlimObject *>(param);
  GlimObject *text = track != nullptr && track->kind == GLIM_KIND_TEXT_SCROLLBAR
                         ? box_text(track->parent)
                         : nullptr;
  if (text == nullptr || !std::isfinite(value)) {
    return;
  }
  const int lines = glim::detail::text_newlines(text->text != nullptr ? text->text : "") + 1;
  const int hidden = std::max(0, lines - std::max(1, text->rows));
  text->first_row = static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * hidden));
  ++Glim_Display_Changed;
}

void Glim_SetSlider(GlimObject *slider, float value, float size) {
  if (!check_slider(slider, "Glim_SetSlider") || !usable_value(value, "Glim_SetSlider")) {
    return;
  }
  GlimObject *knob = knob_of(slider);
  if (knob == nullptr) {
    std::printf("Glim Error 305: Missing slider knob.\n");
    return;
  }
  const bool horizontal = slider->kind == GLIM_KIND_HSLIDER;
  place_on_axis(along(knob, horizontal), along(slider, horizontal), value, size, true);
  ++Glim_Display_Changed;
}

void Glim_SetSliderVertical(GlimObject *slider, float value, float size) {
  Glim_SetSlider(slider, value, size);
}

void Glim_SetSliderKnob(GlimObject *slider, float value, float width_factor, float height_factor) {
  if (!check_slider(slider, "Glim_SetSliderKnob") || !usable_value(value, "Glim_SetSliderKnob")) {
    return;
  }
  GlimObject *knob = knob_of(slider);
  if (knob == nullptr) {
    std::printf("Glim Error 305: Missing slider knob.\n");
    return;
  }
  const bool horizontal = slider->kind == GLIM_KIND_HSLIDER;
  place_on_axis(x_axis(knob), x_axis(slider), horizontal ? value : 0.5, width_factor, horizontal);
  place_on_axis(y_axis(knob), y_axis(slider), horizontal ? 0.5 : value, height_factor, !horizontal);
  ++Glim_Display_Changed;
}

void Glim_SetSlider_Thickness(GlimObject *slider, float factor) {
  if (!check_slider(slider, "Glim_SetSlider_Thickness")) {
    return;
  }
  if (!(factor > 0) || !std::isfinite(factor)) {
    std::printf("Glim_SetSlider_Thickness: factor %g is not above 0; slider left as it was.\n",
                factor);
    return;
  }
  const bool horizontal = slider->kind == GLIM_KIND_HSLIDER;
  // The track keeps its low edge. The knob keeps its percent box, that is
  // its share of the track's thickness and its place across it, so it
  // scales with the track and stays centred on it.
  Axis t = across(slider, horizontal);
  *t.hi = *t.lo + (*t.hi - *t.lo) * factor;
  *t.abs_hi = *t.abs_lo + (*t.abs_hi - *t.abs_lo) * factor;
  for (GlimObject *c = slider->children; c != nullptr; c = c->next) {
    glim::detail::box_from_parent(slider, c);
  }
  ++Glim_Display_Changed;
}

float Glim_GetSlider(GlimObject *slider) {
  if (!check_slider(slider, "Glim_GetSlider")) {
    return 0.0f;
  }
  GlimObject *knob = knob_of(slider);
  if (knob == nullptr) {
    return 0.0f;
  }
  const Axis k = along(knob, slider->kind == GLIM_KIND_HSLIDER);
  const double room = 100.0 - (static_cast<double>(*k.hi) - *k.lo);
  return room > 0 ? static_cast<float>(*k.lo / room) : 0.0f;
}

void Glim_scrolllist(GlimObject *list, float value) {
  if (list == nullptr || list->kind != GLIM_KIND_SELECTION_LIST) {
    std::printf("Glim_scrolllist: Wrong object class %d\n", list != nullptr ? list->kind : 0);
    return;
  }
  if (!std::isfinite(value) || list->rows < 1) {
    return;
  }
  const double n = list->item_count, r = list->rows;
  const double h = (list->ybottom - list->ytop) * 0.01;
  // The offset in percent of the list's height: at 0 the first row is at
  // the top, at 1 the last one ends kListEndSpace of a row above the bottom.
  const double c = std::max(0.0, (n - r) + kListEndSpace) / r * (value * -100.0);

  // Hidden rows that come into the list go to the front of the visible ones.
  std::vector<GlimObject *> hidden;
  for (GlimObject *o = list->hidden_children; o != nullptr; o = o->next) {
    if (is_item(o)) {
      hidden.push_back(o);
    }
  }
  for (GlimObject *row : hidden) {
    place_row(list, row, c, h);
    if (inside(list, row)) {
      Glim_object_detach_hidden(row);
      Glim_object_attach(list, row);
      row->xleft = list->xleft + (list->xright - list->xleft) * row->x1 * 0.01f;
      row->xright = list->xleft + (list->xright - list->xleft) * row->x2 * 0.01f;
    }
  }
  // Visible rows that leave it go to the front of the hidden ones.
  std::vector<GlimObject *> shown;
  for (GlimObject *o = list->children; o != nullptr; o = o->next) {
    if (is_item(o)) {
      shown.push_back(o);
    }
  }
  for (GlimObject *row : shown) {
    place_row(list, row, c, h);
    if (!inside(list, row)) {
      Glim_object_detach(row);
      Glim_object_attach_hidden_at_front(list, row);
    } else {
      place_row_label(list, row, c, h);
    }
  }
  ++Glim_Display_Changed;
  if (in_file_browser(list)) {
    Glim_fb_clear_last_selected();
  }

  if (glim::detail::list_scroll_state(list) == glim::detail::kMasterHasBar) {
    for (GlimObject *o = list->children; o != nullptr; o = o->next) {
      GlimObject *other = o->kind == GLIM_KIND_LIST_COORDINATOR && o->draw_kind == GLIM_DRAW_NOTHING
                              ? glim::detail::coordinated_list(o)
                              : nullptr;
      if (other != nullptr && other != list &&
          glim::detail::list_scroll_state(other) == glim::detail::kCoordinatedSlave) {
        Glim_scrolllist(other, value);
      }
    }
  }
}

void Glim_scrolllist_up(GlimObject *scrollable) {
  if (scrollable == nullptr) {
    return;
  }
  if (scrollable->mouse_sensitive != 0) {
    step_knob(scrollable, -kKnobStep);
    return;
  }
  if (!step_list(scrollable, -1)) {
    std::printf(scrollable->children == nullptr ? "Unexpected error 303\n"
                                                : "Unexpected error 303b\n");
  }
}

void Glim_scrolllist_down(GlimObject *scrollable) {
  if (scrollable == nullptr) {
    return;
  }
  if (scrollable->mouse_sensitive != 0) {
    step_knob(scrollable, kKnobStep);
    return;
  }
  if (!step_list(scrollable, 1)) {
    std::printf("Unexpected error 304\n");
  }
}

void Glim_scroll_object(GlimObject *container, float x_fraction, float y_fraction) {
  if (container == nullptr || !std::isfinite(x_fraction) || !std::isfinite(y_fraction)) {
    std::printf("Glim_scroll_object: needs a container and finite fractions.\n");
    return;
  }
  const float dx = (container->xright - container->xleft) * (x_fraction - container->scroll_x);
  const float dy = (container->ybottom - container->ytop) * (y_fraction - container->scroll_y);
  container->scroll_x = x_fraction;
  container->scroll_y = y_fraction;

  auto overlaps = [](const GlimObject *o) {
    return o->y1 < 100 && o->y2 > 0 && o->x1 < 100 && o->x2 > 0;
  };
  std::vector<GlimObject *> back;
  std::vector<GlimObject *> hidden;
  for (GlimObject *o = container->hidden_children; o != nullptr; o = o->next) {
    if (o->clip_to_parent) {
      hidden.push_back(o);
    }
  }
  // Hidden objects are moved with the shown ones, so that each keeps its
  // place in the scrolled content.
  for (GlimObject *o : hidden) {
    Glim_position_object(o, 0, dx, dy);
    if (overlaps(o)) {
      Glim_object_detach_hidden(o);
      back.push_back(o);
    }
  }
  std::vector<GlimObject *> shown;
  for (GlimObject *o = container->children; o != nullptr; o = o->next) {
    if (o->clip_to_parent) {
      shown.push_back(o);
    }
  }
  for (GlimObject *o : shown) {
    Glim_position_object(o, 0, dx, dy);
    if (o->y1 > 100 || o->y2 < 0 || o->x1 > 100 || o->x2 < 0) {
      Glim_object_detach(o);
      Glim_object_attach_hidden_at_front(container, o);
    }
  }
  for (GlimObject *o : back) {
    Glim_object_attach_at_end(container, o);
  }
  ++Glim_Display_Changed;
}
