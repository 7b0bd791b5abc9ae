// selection_list.cpp - selection lists: a white panel with a column of
// clickable rows, rows that do not fit kept hidden behind a scroll bar with
// up and down buttons, and lists coordinated row by row with a master (they
// scroll with its bar and select together). Scrolling is slider.cpp's;
// selecting a row on a press is mouse.cpp's; tabbed panels are tabs.cpp's.
#include "glim_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using glim::detail::coordinated_list;
using glim::detail::list_scroll_state;

namespace {

constexpr GlimColor kWhite = {1.0f, 1.0f, 1.0f};
constexpr GlimColor kBlack = {0.0f, 0.0f, 0.0f};
constexpr float kListBorder = 3.0f;
constexpr float kFrameThickness = 2.0f;
constexpr float kFrameDepth = 1.5f; // frames lie this far above, in Glim_DZ
// The scroll bar: just right of the list from 5 % to 95 % of its height,
// its buttons above and below it.
constexpr float kBarLeft = 100.0f, kBarTop = 5.0f, kBarHeight = 90.0f;
constexpr float kButtonHeight = 5.0f;
// The bar's knob starts twice its first length.
constexpr float kBarKnobLength = 2.0f;
// A row's label: at (2, 20) of the row.
constexpr float kLabelX = 2.0f, kLabelY = 20.0f;
// The list's text aspect: rows x this x width / (chars x height).
constexpr float kListAspect = 2.6f;

bool is_list(const GlimObject *o) { return o != nullptr && o->kind == GLIM_KIND_SELECTION_LIST; }
bool is_item(const GlimObject *o) { return o != nullptr && o->kind == GLIM_KIND_SELECTION_ITEM; }
bool is_link(const GlimObject *o) {
  return o->kind == GLIM_KIND_LIST_COORDINATOR && o->draw_kind == GLIM_DRAW_NOTHING;
}

void bar_moved(void *list, float value) { Glim_scrolllist(static_cast<GlimObject *>(list), value); }
void scroll_up(void *list) { Glim_scrolllist_up(static_cast<GlimObject *>(list)); }
void scroll_down(void *list) { Glim_scrolllist_down(static_cast<GlimObject *>(list)); }

// The bar and its two buttons, made on the list's first overflow.
void make_scroll_bar(GlimObject *list) {
  GlimObject *bar = GlimMakeSliderVertical(list, bar_moved, list, kBarLeft, kBarTop, kBarHeight);
  Glim_SetSlider(bar, 0.0f, kBarKnobLength);
  const float bar_w = bar->xright - bar->xleft;
  if (bar_w > 0) {
    Glim_SetSlider_Thickness(bar, list->thickness / bar_w * 0.5f + 0.5f);
  }
  bar->mouse_sensitive = 6;
  const float list_w = list->xright - list->xleft;
  const float f = list_w > 0 ? (bar->xright - bar->xleft) * 100.0f / list_w : 0.0f;
  GlimMakeButton(list, " ^", scroll_up, list, kBarLeft, 0, f, kButtonHeight);
  GlimMakeButton(list, " v", scroll_down, list, kBarLeft, 100.0f - kButtonHeight, f, kButtonHeight);
  glim_last_scrollable = list;
}

// The row's label: stroke-font text, sized so that the list's max_chars
// characters span the row and its line fits the row's height.
void make_label(GlimObject *row, const GlimObject *list, const char *text) {
  GlimObject *label = GlimMakeTextLabel(row, text, kBlack, 1.0f, 1.0f, kLabelX, kLabelY);
  label->kind = GLIM_KIND_SELECTION_ITEM;
  label->clip_to_parent = 1;
  label->aux = glim::detail::vector_font();
  label->sqrtaspect = 1.0f;
  float cw = 0, ch = 0;
  Glim_Get_Character_Size(label, &cw, &ch);
  const glim::detail::LabelFit fit =
      glim::detail::fit_label(static_cast<double>(list->max_chars) * cw, ch,
                              row->xright - row->xleft, row->ybottom - row->ytop);
  if (fit.ok) {
    label->sqrtaspect = fit.sqrtaspect;
    label->scale = fit.scale;
  }
}

// The i-th visible row (counting from 0 in list order) of a list, or null.
GlimObject *visible_row(GlimObject *list, int i) {
  for (GlimObject *o = list->children; o != nullptr; o = o->next) {
    if (is_item(o) && i-- == 0) {
      return o;
    }
  }
  return nullptr;
}

// Unmarks every row of a list, shown or hidden.
void clear_rows(GlimObject *list) {
  for (GlimObject *head : {list->children, list->hidden_children}) {
    for (GlimObject *o = head; o != nullptr; o = o->next) {
      if (is_item(o)) {
        o->subtype = 0;
      }
    }
  }
}

} // namespace

namespace glim::detail {

void set_parallel_selection_items(GlimObject *item, int selected) {
  set_parallel_selection_list_items(item, selected);
}

// A coordinator going away takes the other list's links back to its list
// with it, so that no link outlives the list it names.
void list_link_release(GlimObject *link) {
  GlimObject *other = coordinated_list(link);
  GlimObject *mine = link->parent;
  coordinated_list(link) = nullptr;
  if (other == nullptr || mine == nullptr) {
    return;
  }
  for (GlimObject *o = other->children; o != nullptr; o = o->next) {
    if (o->kind == GLIM_KIND_LIST_COORDINATOR && coordinated_list(o) == mine) {
      coordinated_list(o) = nullptr;
    }
  }
  // Rows the other list marked beside a selection in this list (or one that
  // is gone) would stay marked for good.
  if (Glim_Selected_Item == nullptr || Glim_Selected_Item->parent == mine) {
    clear_rows(other);
  }
}

} // namespace glim::detail

GlimObject *Glim_Make_Selection_List(GlimObject *container, int rows, int chars, float left,
                                     float top, float width, float height) {
  if (rows < 1 || chars < 1) {
    std::printf("GlimError: selection list needs at least one row and one character (got %d, "
                "%d).\n",
                rows, chars);
    return nullptr;
  }
  GlimObject *list = GlimMakePanel(container, GLIM_PANEL_FLAT, kWhite, left, top, width, height);
  list->kind = GLIM_KIND_SELECTION_LIST;
  list->draw_kind = GLIM_DRAW_PANEL;
  list->mouse_sensitive = 0;
  list->thickness = kListBorder;
  list->rows = rows;
  list->max_chars = chars;
  list->item_count = 0;
  list_scroll_state(list) = glim::detail::kListNoBar;
  list->callback = nullptr;
  list->callback_param = nullptr;
  if (height != 0 && chars != 0) {
    list->sqrtaspect =
        static_cast<float>(rows) * kListAspect * width / (static_cast<float>(chars) * height);
  }
  Glim_Frame_Selection_List(list);
  ++Glim_Display_Changed;
  return list;
}

void Glim_Frame_Selection_List(GlimObject *list) {
  if (list == nullptr) {
    return;
  }
  GlimObject *box = Glim_Add_BoundingBox(list, kBlack, kFrameThickness, 0, 0, 100, 100);
  if (box != nullptr) {
    box->z = list->z + kFrameDepth * Glim_DZ;
  }
}

void Glim_Frame_Item(GlimObject *container, GlimObject *object, float thickness) {
  if (container == nullptr || object == nullptr) {
    return;
  }
  GlimObject *box = Glim_Add_BoundingBox(container, kBlack, thickness, object->x1, object->y1,
                                         object->x2, object->y2);
  if (box != nullptr) {
    box->z = object->z + kFrameDepth * Glim_DZ;
  }
}

GlimObject *Glim_Add_Selection_Item(GlimObject *list, const char *text,
                                    void (*callback)(void *param), void *param) {
  if (is_item(list)) {
    list = list->parent;
  }
  if (!is_list(list)) {
    std::printf("GlimError: adding selection item to non-selection-list.\n");
    return nullptr;
  }
  if (list->rows < 1) {
    std::printf("GlimError: adding selection item to a list without rows.\n");
    return nullptr;
  }
  const float h = 100.0f / static_cast<float>(list->rows);
  GlimObject *row = GlimMakePanel(list, GLIM_PANEL_FLAT, kWhite, 0, 0, 100, h);
  const int index = list->item_count++;
  const float list_h = (list->ybottom - list->ytop) / 100.0f;
  row->y1 = static_cast<float>(index) * h;
  row->y2 = static_cast<float>(index + 1) * h;
  row->ytop = list->ytop + row->y1 * list_h;
  row->ybottom = list->ytop + row->y2 * list_h;

  // A row past the last one shown waits on the hidden list; the first such
  // row gives the list its bar. Slaves scroll with their master's bar.
  if (index >= list->rows) {
    Glim_object_detach(row);
    Glim_object_attach_hidden_at_front(list, row);
    int32_t &state = list_scroll_state(list);
    if (state < 0) {
      state = -state;
      make_scroll_bar(list);
    }
  }
  row->kind = GLIM_KIND_SELECTION_ITEM;
  row->draw_kind = GLIM_DRAW_PANEL;
  row->mouse_sensitive = 1;
  row->callback = callback;
  row->callback_param = param;
  make_label(row, list, text != nullptr ? text : "");
  ++Glim_Display_Changed;
  return row;
}

void Glim_Coordinate_Selection_Lists(GlimObject *master, GlimObject *slave) {
  if (!is_list(master)) {
    std::printf("GlimError: Coordinating selection lists, master is not selection-list.\n");
    return;
  }
  if (!is_list(slave)) {
    std::printf("GlimError: Coordinating selection lists of non-selection-list.\n");
    return;
  }
  if (master == slave) {
    std::printf("GlimError: Coordinating a selection list with itself.\n");
    return;
  }
  int32_t &state = list_scroll_state(master);
  if (state == glim::detail::kListNoBar) {
    state = glim::detail::kMasterNoBar;
  } else if (state == glim::detail::kListHasBar) {
    state = glim::detail::kMasterHasBar;
  } else if (std::abs(state) != 2) {
    std::printf("GlimError: Coordinating selection lists, first list is not master.\n");
    return;
  }
  if (list_scroll_state(slave) != glim::detail::kListNoBar) {
    std::printf("GlimError: Coordinating selection lists, second list already has scroll-bar "
                "state.\n");
  }
  list_scroll_state(slave) = glim::detail::kCoordinatedSlave;
  GlimObject *to_slave = Glim_add_object(GLIM_KIND_LIST_COORDINATOR, master);
  to_slave->draw_kind = GLIM_DRAW_NOTHING;
  coordinated_list(to_slave) = slave;
  GlimObject *to_master = Glim_add_object(GLIM_KIND_LIST_COORDINATOR, slave);
  to_master->draw_kind = GLIM_DRAW_NOTHING;
  coordinated_list(to_master) = master;
}

void set_parallel_selection_list_items(GlimObject *item, int selected) {
  if (!is_item(item) || !is_list(item->parent)) {
    return;
  }
  GlimObject *list = item->parent;
  GlimObject *reference = nullptr;
  const int32_t state = list_scroll_state(list);
  if (std::abs(state) == 2) {
    reference = list;
  } else if (state == glim::detail::kCoordinatedSlave) {
    for (GlimObject *o = list->children; o != nullptr; o = o->next) {
      if (o->kind == GLIM_KIND_LIST_COORDINATOR) {
        reference = is_link(o) ? coordinated_list(o) : nullptr;
        break;
      }
    }
  }
  if (!is_list(reference)) {
    return;
  }
  if (selected == 0) {
    // One row is selected at a time: unmarking clears every row of the
    // coordinated lists, also rows scrolled out of view since they were
    // marked.
    clear_rows(reference);
    for (GlimObject *o = reference->children; o != nullptr; o = o->next) {
      if (is_link(o) && is_list(coordinated_list(o))) {
        clear_rows(coordinated_list(o));
      }
    }
    ++Glim_Display_Changed;
    return;
  }
  // The item's place among its list's visible rows: coordinated lists scroll
  // together, so the row at the same place in another list stands beside it.
  int place = 0;
  for (GlimObject *o = list->children; o != nullptr && o != item; o = o->next) {
    place += is_item(o) ? 1 : 0;
  }
  auto mark = [](GlimObject *row, bool press) {
    if (press) {
      Glim_Set_Button_State(row, 2);
    }
    row->subtype = 1;
  };
  int own = 0;
  for (GlimObject *o = reference->children; o != nullptr; o = o->next) {
    if (is_link(o)) {
      if (GlimObject *other = coordinated_list(o); is_list(other)) {
        if (GlimObject *row = visible_row(other, place)) {
          mark(row, true);
        }
      }
    } else if (is_item(o) && own++ == place) {
      mark(o, false);
    }
  }
  ++Glim_Display_Changed;
}
