// object_release.cpp - the one table from object kind to the function that
// frees what an object of that kind owns beyond its record and its text (a
// plot's strip-chart record, and so on). Removal (object_tree.cpp) calls it
// for every object it frees; each area writes its release function in its
// own file and lists it here.
#include "glim_internal.h"

#include <vector>

namespace glim::detail {

namespace {

struct KindRelease {
  int kind;
  ReleaseFn release;
};

// One line per kind whose objects own memory. A release function is called
// for every object of its kind that is freed, parts that only carry the
// kind included (a plot's frame and titles), so it frees only what it finds.
std::vector<KindRelease> &release_table() {
  static std::vector<KindRelease> table = {
      {GLIM_KIND_PLOT, plot_release},                  // plot.cpp: the strip-chart record
      {GLIM_KIND_LIST_COORDINATOR, list_link_release}, // selection_list.cpp: links back
      {GLIM_KIND_TABBED_PANEL, tabs_release},          // tabs.cpp: the tab group's record
      {GLIM_KIND_TAB_BUTTON, tabs_release},            // tabs.cpp: a tab forgotten by its group
      {GLIM_KIND_MENU, menu_release},                  // menu.cpp: the open chain
  };
  return table;
}

} // namespace

ReleaseFn release_for_kind(int kind) {
  for (const KindRelease &entry : release_table()) {
    if (entry.kind == kind) {
      return entry.release;
    }
  }
  return nullptr;
}

ReleaseFn replace_release_for_kind(int kind, ReleaseFn release) {
  std::vector<KindRelease> &table = release_table();
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->kind == kind) {
      const ReleaseFn previous = it->release;
      if (release != nullptr) {
        it->release = release;
      } else {
        table.erase(it);
      }
      return previous;
    }
  }
  if (release != nullptr) {
    table.push_back({kind, release});
  }
  return nullptr;
}

void release_object(GlimObject *obj) {
  if (const ReleaseFn release = release_for_kind(obj->kind)) {
    release(obj);
  }
}

} // namespace glim::detail
