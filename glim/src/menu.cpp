// menu.cpp - pull-down menus: making menus, items and submenus, opening a
// menu into its drop-down column (kept inside the window's width), the row
// highlight under the pointer, enabling and disabling, and closing the chain
// of open menus. What a click does is mouse.cpp's; it calls in here. The
// colours of a highlighted row and a disabled label are look.cpp's.
#include "glim_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr GlimColor kLabelColor = {0.0f, 0.0f, 0.0f};
// Labels sit at this point of their row, in percent of it.
constexpr float kLabelX = 7.0f;
constexpr float kLabelY = 20.0f;
// A submenu's ">" sits near the right end of its label.
constexpr float kArrowX = 95.0f;

// Geometry of the drop-down column, in window percent (see menu_column).
constexpr float kColumnInset = 0.25f; // column left of the menu's left edge
constexpr float kColumnMargin = 1.7f; // column width beyond its text
constexpr float kFrameTop = 0.25f;    // frame top below the menu button
constexpr float kFrameBottom = 1.5f;  // frame bottom below the last row
constexpr float kFrameBorder = 0.4f;  // frame bevel
constexpr float kRowInset = 0.25f;    // row inside the frame, left and right
constexpr float kRowTop = 0.8f;       // row k's top below the button, plus k rows
constexpr float kRowBottom = 0.5f;    // row k's bottom below the button, plus k + 1 rows
constexpr float kLabelLeft = 0.95f;   // label left of the column's left
constexpr float kLabelRight = 0.75f;  // label right inside the column's right
constexpr float kLabelTop = 1.0f;     // label top below the button, plus k rows
constexpr float kLabelBottom = 0.7f;  // label bottom below the button, plus k + 1 rows
constexpr float kArrowShare = 0.98f;  // ">" at this share of the text width
constexpr float kDepthPerMenu = 4.0f; // each deeper drop-down this much nearer
constexpr float kFrameDepth = 380.5f; // frames in front of everything else
constexpr float kRowDepth = 381.0f;   // rows in front of their frame

bool is_menu(const GlimObject *o) { return o != nullptr && o->kind == GLIM_KIND_MENU; }
bool is_row(const GlimObject *o) {
  return o->kind == GLIM_KIND_MENU || o->kind == GLIM_KIND_MENU_ITEM;
}

// The menu's title: its last visible child that is text or a submenu label.
GlimObject *menu_title(GlimObject *menu) {
  GlimObject *title = nullptr;
  for (GlimObject *c = menu->children; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_TEXT || c->kind == GLIM_KIND_SUBMENU) {
      title = c;
    }
  }
  return title;
}

// A row or frame of the drop-down: a panel of the menu, kept on its hidden
// list until the menu opens (which gives it its real box).
GlimObject *hidden_panel(GlimObject *menu, int style) {
  GlimObject *p = GlimMakePanel(menu, style, Glim_Default_Button_Color, 0, 0, 100, 100);
  Glim_object_detach(p);
  Glim_object_attach_hidden(menu, p);
  return p;
}

// The menu an item or submenu is added to; null, after saying so, for
// anything that is not a menu or an item.
GlimObject *owning_menu(GlimObject *menu, const char *operation) {
  if (menu != nullptr && menu->kind == GLIM_KIND_MENU_ITEM) {
    menu = menu->parent;
  }
  if (!is_menu(menu)) {
    std::printf("Glim Error: %s called on non-menu object.\n", operation);
    return nullptr;
  }
  return menu;
}

// A closed menu (its title is its only visible child) gets a frame ahead of
// each row added to it.
void frame_if_closed(GlimObject *menu) {
  if (menu->children == nullptr || menu->children->next == nullptr) {
    hidden_panel(menu, GLIM_PANEL_FLAT);
  }
}

// A row's label, sized as the menu's title.
GlimObject *row_label(GlimObject *row, GlimObject *menu, const char *text, int kind) {
  GlimObject *label = GlimMakeTextLabel(row, text != nullptr ? text : "", kLabelColor, 1.0f, 1.0f,
                                        kLabelX, kLabelY);
  label->kind = kind;
  if (const GlimObject *title = menu_title(menu)) {
    label->sqrtaspect = title->sqrtaspect;
    label->scale = title->scale;
  }
  return label;
}

void set_box(GlimObject *o, float l, float r, float t, float b, float z) {
  o->xleft = l;
  o->xright = r;
  o->ytop = t;
  o->ybottom = b;
  o->z = z;
}

// Each child that is drawn as text.
template <class F> void for_text_children(GlimObject *row, F f) {
  for (GlimObject *c = row->children; c != nullptr; c = c->next) {
    if (c->draw_kind == GLIM_DRAW_TEXT) {
      f(c);
    }
  }
}

void request_redraw() { ++Glim_Display_Changed; }

void highlight(GlimObject *row) {
  GlimCopyColor(glim_pulldown_mhlight_prev_panel_color, row->color);
  GlimCopyColor(row->color, glim::detail::kHighlightPanelColor);
  for_text_children(row, [](GlimObject *t) {
    GlimCopyColor(glim_pulldown_mhlight_prev_text_color, t->color);
    GlimCopyColor(t->color, glim::detail::kHighlightTextColor);
  });
  glim_pulldown_mousehighlight = row;
  request_redraw();
}

// The first visible row of the menu whose box holds the pointer (edges out).
GlimObject *row_under_pointer(GlimObject *menu) {
  for (GlimObject *c = menu->children; c != nullptr; c = c->next) {
    if (is_row(c) && Glim_MouseX > c->xleft && Glim_MouseX < c->xright && Glim_MouseY > c->ytop &&
        Glim_MouseY < c->ybottom) {
      return c;
    }
  }
  return nullptr;
}

// Folds one open menu: it shows closed, and everything after its title goes
// back to its hidden list, in order, ahead of rows added while it was open
// (so that those follow the others, behind a frame, when it opens again).
void fold(GlimObject *menu) {
  Glim_Set_Button_State(menu, 0);
  GlimObject *title = menu->children;
  if (title == nullptr || title->next == nullptr) {
    return;
  }
  GlimObject *block = title->next;
  title->next = nullptr;
  GlimObject *last = block;
  while (last->next != nullptr) {
    last = last->next;
  }
  last->next = menu->hidden_children;
  menu->hidden_children = block;
}

// The number of open menus from `menu` out to the outermost one.
int chain_length(const GlimObject *menu) {
  int n = 0;
  for (const GlimObject *m = menu; is_menu(m); m = m->parent) {
    ++n;
  }
  return n;
}

bool in_open_chain(const GlimObject *menu) {
  for (const GlimObject *m = Glim_OpenMenu; is_menu(m); m = m->parent) {
    if (m == menu) {
      return true;
    }
  }
  return false;
}

} // namespace

namespace glim::detail {

MenuColumn menu_column(float menu_left, int longest_label, float char_width) {
  MenuColumn c;
  c.text_width = static_cast<float>(longest_label + 1) * char_width;
  c.x0 = menu_left + kColumnInset;
  c.x1 = c.x0 + c.text_width + kColumnMargin;
  if (c.x1 > 100.0f) {
    c.x0 = std::max(1.0f, c.x0 + 100.0f - c.x1);
    c.x1 = c.x0 + c.text_width + kColumnMargin;
  }
  return c;
}

void inflate_menu(GlimObject *menu) { Glim_InflateMenu(menu); }
void close_pulldown() { Glim_close_pulldown(); }
void pulldown_highlight_check() { glim_pulldownmenu_highlight_check(); }

void menu_release(GlimObject *menu) {
  // Removal has already cleared Glim_OpenMenu if it named this menu. An open
  // menu (pressed open, state nonzero) that goes while no other is named
  // hands the open chain to its parent menu, which can then be closed.
  if (menu->state == 0 || Glim_OpenMenu != nullptr) {
    return;
  }
  Glim_OpenMenu = is_menu(menu->parent) ? menu->parent : nullptr;
  Glim_MenuDepth = chain_length(Glim_OpenMenu);
  request_redraw();
}

void close_menus_for_press(GlimObject *obj) {
  if (Glim_OpenMenu == nullptr) {
    return;
  }
  const bool row = obj != nullptr && is_row(obj);
  // A disabled row of an open menu ignores the press: everything stays open.
  if (row && obj->mouse_sensitive == 0 && in_open_chain(obj->parent)) {
    return;
  }
  // A submenu of an open menu: the menus below that one close (the submenu
  // itself too, if it was open), and the press opens the submenu.
  if (row && obj->kind == GLIM_KIND_MENU && in_open_chain(obj->parent)) {
    glim_restore_mousemenuhighlight();
    while (Glim_OpenMenu != obj->parent) {
      GlimObject *m = Glim_OpenMenu;
      fold(m);
      Glim_OpenMenu = m->parent;
    }
    Glim_MenuDepth = chain_length(Glim_OpenMenu);
    request_redraw();
    return;
  }
  Glim_close_pulldown();
}

} // namespace glim::detail

// ---- making menus ------------------------------------------------------------

GlimObject *Glim_Make_Menu(GlimObject *container, const char *title, float left, float top,
                           float width, float height) {
  if (container == nullptr) {
    std::printf("Glim Error: Glim_Make_Menu needs a container.\n");
    return nullptr;
  }
  GlimObject *menu = GlimMakePanel(container, GLIM_PANEL_FLAT, Glim_Default_Button_Color, left, top,
                                   width, height);
  menu->kind = GLIM_KIND_MENU;
  menu->draw_kind = GLIM_DRAW_PANEL;
  menu->mouse_sensitive = 1;
  GlimObject *label = GlimMakeTextLabel(menu, title != nullptr ? title : "", kLabelColor, 1.0f,
                                        1.0f, kLabelX, kLabelY);
  // An empty title, or a menu without area, keeps the label's natural size.
  glim::detail::fit_label_to_box(label, menu->xright - menu->xleft, menu->ybottom - menu->ytop);
  return menu;
}

GlimObject *Glim_Add_Menu_Item(GlimObject *menu, const char *text, void (*callback)(void *param),
                               void *parameter) {
  menu = owning_menu(menu, "Glim_Add_Menu_Item");
  if (menu == nullptr) {
    return nullptr;
  }
  frame_if_closed(menu);
  GlimObject *item = hidden_panel(menu, GLIM_PANEL_RAISED);
  item->kind = GLIM_KIND_MENU_ITEM;
  item->draw_kind = GLIM_DRAW_PANEL;
  item->mouse_sensitive = 1;
  item->callback = callback;
  item->callback_param = parameter;
  row_label(item, menu, text, GLIM_KIND_MENU_ITEM);
  return item;
}

GlimObject *Glim_Add_SubMenu(GlimObject *menu, const char *text) {
  menu = owning_menu(menu, "Glim_Add_SubMenu");
  if (menu == nullptr) {
    return nullptr;
  }
  frame_if_closed(menu);
  GlimObject *sub = hidden_panel(menu, GLIM_PANEL_FLAT);
  sub->kind = GLIM_KIND_MENU;
  sub->draw_kind = GLIM_DRAW_PANEL;
  sub->mouse_sensitive = 1;
  GlimObject *label = row_label(sub, menu, text, GLIM_KIND_SUBMENU);
  GlimObject *arrow = GlimMakeTextLabel(label, ">", kLabelColor, 1.0f, 1.0f, kArrowX, kLabelY);
  arrow->kind = GLIM_KIND_SUBMENU;
  arrow->sqrtaspect = label->sqrtaspect;
  arrow->scale = label->scale;
  return sub;
}

void Glim_Set_Menu_Selectable(GlimObject *menu_or_item, int selectable) {
  if (menu_or_item == nullptr || !is_row(menu_or_item)) {
    std::printf("Glim_Set_Menu_Selectable called on non-menu object.\n");
    return;
  }
  // A highlighted row gets its own colours back first, so that the label's
  // new colour is not overwritten when the highlight moves on.
  if (glim_pulldown_mousehighlight == menu_or_item) {
    glim_restore_mousemenuhighlight();
  }
  menu_or_item->mouse_sensitive = selectable != 0 ? 1 : 0;
  if (GlimObject *label = menu_or_item->children) {
    const float *c =
        selectable != 0 ? glim::detail::kEnabledLabelColor : glim::detail::kDisabledLabelColor;
    std::copy(c, c + 3, label->color); // the alpha stays
  }
  request_redraw();
}

// ---- opening, highlighting, closing ------------------------------------------------

void Glim_InflateMenu(GlimObject *menu) {
  if (menu == nullptr) {
    return;
  }
  glim_restore_mousemenuhighlight();
  if (menu->hidden_children != nullptr) {
    GlimObject **end = &menu->children;
    while (*end != nullptr) {
      end = &(*end)->next;
    }
    *end = menu->hidden_children;
    menu->hidden_children = nullptr;
  }
  int rows = 0;
  int longest = 0;
  for (GlimObject *c = menu->children; c != nullptr; c = c->next) {
    if (is_row(c)) {
      ++rows;
      if (c->children != nullptr && c->children->text != nullptr) {
        longest = std::max(longest, static_cast<int>(std::strlen(c->children->text)));
      }
    }
  }
  GlimObject *title = menu_title(menu);
  if (menu->children == nullptr || title == nullptr) {
    return;
  }
  float cw = 0, ch = 0;
  Glim_Get_Character_Size(title, &cw, &ch);
  const glim::detail::MenuColumn col = glim::detail::menu_column(menu->xleft, longest, cw);
  const float g = static_cast<float>(Glim_MenuDepth) * kDepthPerMenu;
  const float below = menu->ybottom;
  const float hm = menu->ybottom - menu->ytop;
  const float frame_bottom = below + kFrameBottom + hm * static_cast<float>(rows);
  auto frame_look = [&](GlimObject *o) {
    Glim_SetBorderThickness(o, kFrameBorder);
    o->subtype = GLIM_PANEL_RAISED;
    set_box(o, col.x0, col.x1, below + kFrameTop, frame_bottom, g + kFrameDepth);
  };
  bool frame_seen = false;
  int k = 0;
  for (GlimObject *c = menu->children; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_PANEL) {
      frame_seen = true;
      frame_look(c);
      continue;
    }
    if (!is_row(c)) {
      continue;
    }
    if (!frame_seen) {
      frame_look(c); // a row ahead of every frame stands in for one
    } else {
      c->subtype = GLIM_PANEL_FLAT;
      set_box(c, col.x0 + kRowInset, col.x1 - kRowInset, below + kRowTop + hm * k,
              below + kRowBottom + hm * (k + 1), g + kRowDepth);
    }
    GlimObject *label = c->children;
    if (label == nullptr) {
      continue;
    }
    label->sqrtaspect = title->sqrtaspect;
    label->scale = title->scale;
    const float top = below + kLabelTop + hm * k;
    const float bottom = below + kLabelBottom + hm * (k + 1);
    const float z = g + kRowDepth + Glim_DZ;
    set_box(label, col.x0 + kLabelLeft, col.x1 - kLabelRight, top, bottom, z);
    if (GlimObject *arrow = label->children) {
      set_box(arrow, col.x0 - kColumnInset + kArrowShare * col.text_width, col.x1 - kLabelRight,
              top, bottom, z);
    }
    ++k;
  }
  ++Glim_MenuDepth;
  request_redraw();
}

void Glim_close_pulldown(void) {
  glim_restore_mousemenuhighlight();
  Glim_MenuDepth = 0;
  for (GlimObject *m = Glim_OpenMenu; is_menu(m); m = m->parent) {
    fold(m);
  }
  if (Glim_OpenMenu != nullptr) {
    request_redraw();
  }
  Glim_OpenMenu = nullptr;
  Glim_check_window_level();
}

void glim_pulldownmenu_highlight_check(void) {
  GlimObject *p = Glim_OpenMenu;
  if (p == nullptr) {
    if (glim_restore_mousemenuhighlight()) {
      request_redraw();
    }
    return;
  }
  for (;;) {
    GlimObject *row = row_under_pointer(p);
    if (!is_menu(p->parent)) {
      // The outermost open menu.
      if (row != nullptr && row == glim_pulldown_mousehighlight) {
        return;
      }
      const bool had = glim_restore_mousemenuhighlight() != 0;
      if (row != nullptr) {
        highlight(row);
      } else if (had) {
        request_redraw();
      }
      return;
    }
    if (row != nullptr) {
      if (row != glim_pulldown_mousehighlight) {
        glim_restore_mousemenuhighlight();
        highlight(row);
      }
      return;
    }
    p = p->parent;
  }
}

int glim_restore_mousemenuhighlight(void) {
  GlimObject *row = glim_pulldown_mousehighlight;
  if (row == nullptr) {
    return 0;
  }
  GlimCopyColor(row->color, glim_pulldown_mhlight_prev_panel_color);
  for_text_children(
      row, [](GlimObject *t) { GlimCopyColor(t->color, glim_pulldown_mhlight_prev_text_color); });
  glim_pulldown_mousehighlight = nullptr;
  return 1;
}
