// menu.cpp - pull-down menus. Not built yet: the hooks mouse dispatch calls.
// Closing only lets go of the open menu; opening and the row highlight do
// nothing until menus are built here.
#include "glim_internal.h"

namespace glim::detail {

void inflate_menu(GlimObject *) {}

void close_pulldown() {
  if (Glim_OpenMenu != nullptr) {
    Glim_Set_Button_State(Glim_OpenMenu, 0);
    Glim_OpenMenu = nullptr;
  }
}

void pulldown_highlight_check() {}

} // namespace glim::detail
