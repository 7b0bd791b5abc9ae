// hover.cpp - hover boxes: help texts registered for objects, shown in a
// small panel near an object when the pointer has rested on it for a while,
// taken away after a few seconds, on a button change or when the pointer
// moves on. The update loop and pointer motion run the check; object removal
// unregisters an object's text; the box is an ordinary panel with labels.
#include "glim_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The pointer counts as resting while it stays within this (window percent)
// of where it was noted, in x and in y.
constexpr float kJitter = 0.75f;
// After a box was shown (or nothing was found) the next look is this much
// later; after a box timed out, not before the pointer moves.
constexpr double kShownFor = 5.0;
constexpr double kUntilMoved = 36000.0;
// Box size for text size s: width s x kCharWidth per character plus
// kWidthMargin, height s x kLineHeight per line plus kHeightMargin; a line's
// text is fitted to a box s x kLineBox high.
constexpr float kCharWidth = 1.3f;
constexpr float kWidthMargin = 2.5f;
constexpr float kLineHeight = 3.5f;
constexpr float kHeightMargin = 1.0f;
constexpr float kLineBox = 6.0f;
// The box stays this far inside the window.
constexpr float kFar = 97.0f;
constexpr float kNear = 3.0f;
// Labels: at kLabelX, the first at kFirstLine, all lines sharing kLinesSpan
// (percent of the box).
constexpr float kLabelX = 0.5f;
constexpr float kFirstLine = 5.0f;
constexpr float kLinesSpan = 90.0f;
// Unregistering keeps only these bits of an object's hover flags.
constexpr int kKeptHoverFlags = 0x0E;
// The box lies this much in front of every movable window.
constexpr float kAboveWindows = 3.0f;

struct HoverEntry {
  GlimObject *object;
  std::string text;
};
// Newest first; an object has at most one entry.
std::vector<HoverEntry> hover_list;
// The object whose text the shown box holds; null once it is unregistered
// (or removed), and the next check then takes the box away.
GlimObject *shown_for = nullptr;

HoverEntry *entry_of(const GlimObject *obj) {
  for (HoverEntry &e : hover_list) {
    if (e.object == obj) {
      return &e;
    }
  }
  return nullptr;
}

bool holds(const GlimObject *o, float x, float y) {
  return x >= o->xleft && x <= o->xright && y >= o->ytop && y <= o->ybottom;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

void show_box(GlimObject *target, const std::string &text) {
  if (GlimOuterWindow == nullptr) {
    return; // nowhere to show it
  }
  if (Glim_verbose) {
    std::printf("Hover timeout on hover item.\n");
  }
  const std::vector<std::string_view> lines = split_lines(text);
  size_t longest = 0;
  for (std::string_view l : lines) {
    longest = std::max(longest, l.size());
  }
  const float s = glim_hover_text_size;
  const int n_lines = static_cast<int>(lines.size());
  const glim::detail::HoverBoxPlace place = glim::detail::hover_box_place(
      target->xleft, target->ytop, n_lines, static_cast<int>(longest), s);
  GlimObject *box = GlimMakePanel(GlimOuterWindow, GLIM_PANEL_FLAT, glim_hover_panel_color, place.x,
                                  place.y, place.width, place.height);
  box->z = Glim_window_level + kAboveWindows;
  glim_hover_active_box = box;
  shown_for = target;
  float y = kFirstLine;
  for (std::string_view line : lines) {
    if (!line.empty()) {
      const std::string l(line);
      GlimObject *label =
          GlimMakeTextLabel(box, l.c_str(), glim_hover_text_color, 1.0f, 1.0f, kLabelX, y);
      float tw = 0, th = 0;
      Glim_Get_Text_Size(label, &tw, &th);
      // Every line gets the character size that makes the longest line fill
      // the box.
      const double g = static_cast<double>(longest) * tw / static_cast<double>(line.size());
      const glim::detail::LabelFit fit =
          glim::detail::fit_label(g, th, place.width, place.line_box);
      if (fit.ok) {
        label->sqrtaspect = fit.sqrtaspect;
        label->scale = fit.scale;
      }
    }
    y += kLinesSpan / static_cast<float>(n_lines);
  }
  ++Glim_Display_Changed;
}

void forget_entry(GlimObject *obj) {
  hover_list.erase(std::remove_if(hover_list.begin(), hover_list.end(),
                                  [obj](const HoverEntry &e) { return e.object == obj; }),
                   hover_list.end());
}

} // namespace

namespace glim::detail {

HoverBoxPlace hover_box_place(float left, float top, int lines, int longest, float s) {
  HoverBoxPlace p;
  p.width = s * kCharWidth * static_cast<float>(longest) + kWidthMargin;
  p.height = s * kLineHeight * static_cast<float>(lines) + kHeightMargin;
  p.line_box = s * kLineBox;
  p.x = left;
  if (p.width + p.x > kFar) {
    p.x -= p.width + p.x - kFar;
  }
  // A box of many lines is moved up by its whole height, so that none of it
  // falls below the window.
  const float tall = std::max(p.line_box, p.height);
  p.y = top;
  if (tall + p.y > kFar) {
    p.y -= tall + p.y - kFar;
  }
  if (p.x < kNear) {
    p.x += kNear;
  }
  if (p.y < kNear) {
    p.y += kNear;
  }
  return p;
}

GlimObject *hover_target_at(float x, float y) {
  GlimObject *best = nullptr;
  for (GlimObject *top = GlimRootObject; top != nullptr; top = top->next) {
    walk_subtree(
        top,
        [&](GlimObject *o) {
          const bool candidate = (o->draw_kind == GLIM_DRAW_PANEL && !o->invisible) ||
                                 o->draw_kind == GLIM_DRAW_BUTTON || o->kind == GLIM_KIND_MENU ||
                                 o->kind == GLIM_KIND_RADIO || o->draw_kind == GLIM_DRAW_TOGGLE ||
                                 o->draw_kind == GLIM_DRAW_CIRCLE;
          if (candidate && holds(o, x, y) && (best == nullptr || o->z > best->z)) {
            best = o;
          }
        },
        [](GlimObject *) {});
  }
  return best;
}

void hover_check() { glim_hover_box_check(); }

void unregister_hover_box(GlimObject *obj) { Glim_Unregister_Hover_Box(obj); }

void set_hover_style(GlimColor panel, GlimColor text) { Glim_Set_HoverBox_Style(panel, text, 0); }

void kill_hover_box() { kill_hoverbox(); }

void reset_hover() {
  hover_list.clear();
  shown_for = nullptr;
}

} // namespace glim::detail

void Glim_Register_Hover_Box(GlimObject *object, const char *text) {
  if (object == nullptr) {
    std::printf("Glim Error: Glim_Register_Hover_Box on a null object.\n");
    return;
  }
  forget_entry(object);
  hover_list.insert(hover_list.begin(), HoverEntry{object, text != nullptr ? text : ""});
  object->hover_flags = static_cast<char>(object->hover_flags | GLIM_HOVER_REGISTERED);
  if (Glim_verbose) {
    std::printf("Registered Hover object = %lx\n",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object)));
  }
}

void Glim_Unregister_Hover_Box(GlimObject *object) {
  if (object == nullptr) {
    return;
  }
  forget_entry(object);
  object->hover_flags = static_cast<char>(object->hover_flags & kKeptHoverFlags);
  if (shown_for == object) {
    shown_for = nullptr;
  }
}

void Glim_Set_HoverBox_Style(GlimColor panel_color, GlimColor text_color, float text_size) {
  glim_hover_panel_color = panel_color;
  glim_hover_text_color = text_color;
  if (text_size > 0) {
    glim_hover_text_size = text_size;
  }
}

void Glim_Enable_Hoverboxes(void) { glim_hoverboxes_enabled = 1; }

void Glim_Disable_Hoverboxes(void) { glim_hoverboxes_enabled = 0; }

void kill_hoverbox(void) {
  shown_for = nullptr;
  if (GlimObject *box = glim_hover_active_box) {
    glim_hover_active_box = nullptr;
    Glim_RemoveObject(box);
  }
}

void glim_hover_box_check(void) {
  // A box whose object lost its text (or was removed), or a box shown when
  // hover boxes were turned off, would otherwise stay until a click.
  if (glim_hover_active_box != nullptr && (shown_for == nullptr || !glim_hoverboxes_enabled)) {
    kill_hoverbox();
  }
  if (!glim_hoverboxes_enabled || hover_list.empty()) {
    return;
  }
  const double now = glim_report_time();
  const float x = Glim_MouseX;
  const float y = Glim_MouseY;
  if (std::fabs(x - glim_hover_last_x) > kJitter || std::fabs(y - glim_hover_last_y) > kJitter) {
    glim_hover_last_x = x;
    glim_hover_last_y = y;
    glim_hover_last_mousemove_time = now;
    kill_hoverbox();
    return;
  }
  if (now - glim_hover_last_mousemove_time <= glim_hover_timeout) {
    return;
  }
  if (glim_hover_active_box != nullptr) {
    kill_hoverbox();
    glim_hover_last_mousemove_time = now + kUntilMoved;
    return;
  }
  const bool any = std::any_of(hover_list.begin(), hover_list.end(),
                               [x, y](const HoverEntry &e) { return holds(e.object, x, y); });
  if (!any || GlimRootObject == nullptr) {
    glim_hover_last_mousemove_time = now + kShownFor;
    return;
  }
  // The text shown is the one of the object on top, so that a registered
  // object under another registered one never lends it its text.
  GlimObject *top = glim::detail::hover_target_at(x, y);
  if (top != nullptr && (top->hover_flags & GLIM_HOVER_REGISTERED)) {
    if (const HoverEntry *e = entry_of(top)) {
      show_box(top, e->text);
    }
  }
  glim_hover_last_mousemove_time = now + kShownFor;
}
