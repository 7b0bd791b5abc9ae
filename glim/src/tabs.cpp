// tabs.cpp - tabbed panels: a row of tab buttons over a content area that
// shows one page at a time. The toolkit owns each tab group's record; it is
// freed, through the release table, when its outer panel (of its own kind)
// is removed. A tab removed on its own is forgotten at once, a page or the
// content area when the group is next used. Pressing a tab is mouse.cpp's
// (the tab's callback selects it).
#include "glim_internal.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kOuterBorder = 0.2f;
constexpr float kPageBorder = 0.3f;

// One tab group and the storage its C arrays point into.
struct TabGroupStore {
  GlimTabGroup rec{};
  std::vector<std::string> names;
  std::vector<char *> name_ptrs;
  std::vector<GlimObject *> panels, buttons;
  std::vector<GlimTabSelector> selectors;
};

// Every tab group alive; a group goes with its outer panel.
std::vector<std::unique_ptr<TabGroupStore>> &groups() {
  static std::vector<std::unique_ptr<TabGroupStore>> all;
  return all;
}

TabGroupStore *store_of(const GlimTabGroup *group) {
  for (const auto &g : groups()) {
    if (&g->rec == group) {
      return g.get();
    }
  }
  return nullptr;
}

// True when obj is among parent's shown or hidden children. Addresses are
// only compared: obj may name an object that was removed.
bool holds(const GlimObject *parent, const GlimObject *obj) {
  if (parent == nullptr || obj == nullptr) {
    return false;
  }
  for (const GlimObject *head : {parent->children, parent->hidden_children}) {
    for (const GlimObject *o = head; o != nullptr; o = o->next) {
      if (o == obj) {
        return true;
      }
    }
  }
  return false;
}

// Clears the entries of the content area and the pages that were removed.
void forget_removed(GlimTabGroup &g) {
  if (!holds(g.outer, g.content)) {
    g.content = nullptr;
  }
  for (int i = 0; i < g.count; ++i) {
    if (!holds(g.content, g.panels[i])) {
      g.panels[i] = nullptr;
    }
  }
}

void select_tab(void *selector) {
  Glim_tabbed_panel_select(static_cast<GlimTabSelector *>(selector));
}

} // namespace

namespace glim::detail {

void tabs_release(GlimObject *obj) {
  auto &all = groups();
  if (obj->kind == GLIM_KIND_TABBED_PANEL) {
    std::erase_if(all, [obj](const auto &g) { return g->rec.outer == obj; });
    obj->callback_param = nullptr;
    return;
  }
  for (const auto &g : all) {
    std::replace(g->rec.buttons, g->rec.buttons + g->rec.count, obj,
                 static_cast<GlimObject *>(nullptr));
  }
}

void reset_tabs() { groups().clear(); }

} // namespace glim::detail

GlimTabGroup *Glim_Tabbed_Panel_New(GlimObject *container, int count, char *names[],
                                    GlimColor color, float left, float top, float width,
                                    float height, float tab_height) {
  if (count < 0 || (count > 0 && names == nullptr)) {
    std::printf("GlimError: tabbed panel needs a count of 0 or more and its names (count %d).\n",
                count);
    return nullptr;
  }
  auto store = std::make_unique<TabGroupStore>();
  const auto n = static_cast<size_t>(count);
  store->names.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    store->names.emplace_back(names[i] != nullptr ? names[i] : "");
  }
  for (std::string &s : store->names) {
    store->name_ptrs.push_back(s.data());
  }
  store->panels.assign(n, nullptr);
  store->buttons.assign(n, nullptr);
  store->selectors.assign(n, GlimTabSelector{});

  GlimTabGroup &g = store->rec;
  g.count = count;
  g.names = store->name_ptrs.data();
  g.panels = store->panels.data();
  g.buttons = store->buttons.data();
  g.selectors = store->selectors.data();
  g.selected = -1;
  g.tab_height = tab_height;
  g.content_height = 100.0f - tab_height;

  g.outer = GlimMakePanel(container, GLIM_PANEL_RAISED, color, left, top, width, height);
  g.outer->kind = GLIM_KIND_TABBED_PANEL;
  g.outer->thickness = kOuterBorder;
  g.outer->callback_param = &g;
  g.content = GlimMakePanel(g.outer, GLIM_PANEL_FLAT, color, 0, tab_height, 100, g.content_height);
  g.content->color[3] = 0.0f;
  g.outer->aux = g.content;
  g.outer->item_count = count;
  const float tab_w = count > 0 ? 100.0f / static_cast<float>(count) : 0.0f;
  for (size_t i = 0; i < n; ++i) {
    g.panels[i] = GlimMakePanel(g.content, GLIM_PANEL_SUNKEN, color, 0, 0, 100, 100);
    g.panels[i]->thickness = kPageBorder;
    g.selectors[i] = GlimTabSelector{&g, static_cast<int32_t>(i)};
    g.buttons[i] = GlimMakeButton(g.outer, g.names[i], select_tab, &g.selectors[i],
                                  static_cast<float>(i) * tab_w, 0, tab_w, tab_height);
    g.buttons[i]->kind = GLIM_KIND_TAB_BUTTON;
  }
  GlimTabGroup *result = &g;
  groups().push_back(std::move(store));
  if (count > 0) {
    Glim_tabbed_panel_select(&result->selectors[0]);
  }
  ++Glim_Display_Changed;
  return result;
}

GlimObject *Glim_tabbed_panel_get_panel(GlimTabGroup *group, int index) {
  if (group == nullptr || index < 0 || index >= group->count) {
    std::printf("GlimError: no tab %d in this tabbed panel.\n", index);
    return nullptr;
  }
  if (store_of(group) == nullptr) {
    std::printf("GlimError: no such tabbed panel.\n");
    return nullptr;
  }
  forget_removed(*group);
  return group->panels[index];
}

void Glim_tabbed_panel_select(GlimTabSelector *selector) {
  if (selector == nullptr || store_of(selector->group) == nullptr) {
    std::printf("GlimError: selecting a tab of no tabbed panel.\n");
    return;
  }
  GlimTabGroup &g = *selector->group;
  if (selector->index < 0 || selector->index >= g.count) {
    std::printf("GlimError: no tab %d in this tabbed panel.\n", selector->index);
    return;
  }
  forget_removed(g);
  for (int i = 0; i < g.count; ++i) {
    const bool shown = i == selector->index;
    if (GlimObject *page = g.panels[i]; page != nullptr && g.content != nullptr) {
      Glim_object_detach_any(page);
      if (shown) {
        Glim_object_attach(g.content, page);
      } else {
        Glim_object_attach_hidden(g.content, page);
      }
    }
    if (g.buttons[i] != nullptr) {
      Glim_Set_Button_State(g.buttons[i], shown ? 1 : 0);
    }
  }
  g.selected = selector->index;
  ++Glim_Display_Changed;
}
