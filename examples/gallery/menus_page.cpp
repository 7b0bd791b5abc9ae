// menus_page.cpp - the gallery's "menus" page: a menu bar with pull-down
// menus (a submenu, a disabled item, a menu at the window's right edge whose
// drop-down is kept inside the window) and buttons with hover boxes (help
// texts that show when the pointer rests on them). Every choice prints one
// line:
//   menu Open                  a menu item was chosen
//   button Save                a push button was pressed
#include "pages.h"

namespace {

using gallery::name;
using gallery::name_of;

const GlimColor kBlack = {0, 0, 0};

void on_menu(void *param) { std::printf("menu %s\n", name_of(param)); }
void on_button(void *param) { std::printf("button %s\n", name_of(param)); }

// The bar across the top: File, Edit and, at the right end, Help. Menus are
// placed in percent of the bar; their rows are as tall as the bar.
void add_menu_bar(GlimObject *outer) {
  GlimObject *bar =
      GlimMakePanel(outer, GLIM_PANEL_RAISED, GlimSetColor(0.75f, 0.75f, 0.75f), 0, 0, 100, 5);

  GlimObject *file = Glim_Make_Menu(bar, "File", 1, 10, 8, 80);
  Glim_Add_Menu_Item(file, "New", on_menu, name("New"));
  Glim_Add_Menu_Item(file, "Open", on_menu, name("Open"));
  GlimObject *recent = Glim_Add_SubMenu(file, "Recent");
  Glim_Add_Menu_Item(recent, "notes.txt", on_menu, name("notes.txt"));
  Glim_Add_Menu_Item(recent, "plan.txt", on_menu, name("plan.txt"));
  // Nothing to save yet: shown grey, clicks do nothing.
  GlimObject *save = Glim_Add_Menu_Item(file, "Save", on_menu, name("Save"));
  Glim_Set_Menu_Selectable(save, 0);
  Glim_Add_Menu_Item(file, "Close", on_menu, name("Close"));

  GlimObject *edit = Glim_Make_Menu(bar, "Edit", 10, 10, 8, 80);
  Glim_Add_Menu_Item(edit, "Cut", on_menu, name("Cut"));
  Glim_Add_Menu_Item(edit, "Copy", on_menu, name("Copy"));
  Glim_Add_Menu_Item(edit, "Paste", on_menu, name("Paste"));

  // Its drop-down would pass the right edge: it is moved left to fit.
  GlimObject *help = Glim_Make_Menu(bar, "Help", 91, 10, 8, 80);
  Glim_Add_Menu_Item(help, "About", on_menu, name("About"));
  Glim_Add_Menu_Item(help, "Keyboard shortcuts", on_menu, name("Keyboard shortcuts"));
}

// Buttons with help texts, and a panel with a help text of its own under a
// button that has none: resting on that button shows nothing.
void add_hover_buttons(GlimObject *backdrop) {
  GlimObject *area =
      GlimMakePanel(backdrop, GLIM_PANEL_SUNKEN, GlimSetColor(0.82f, 0.84f, 0.88f), 5, 47, 90, 50);
  GlimMakeTextLabel(area, "Rest the pointer on a button to see its help.", kBlack, 1.5f, 1.0f, 4,
                    5);

  GlimObject *save = GlimMakeButton(area, "Save", on_button, name("Save"), 4, 20, 25, 15);
  Glim_Register_Hover_Box(save, "Writes the notes\nto disk");
  GlimObject *print = GlimMakeButton(area, "Print", on_button, name("Print"), 36, 20, 25, 15);
  Glim_Register_Hover_Box(print, "Prints the notes");

  GlimObject *tipped =
      GlimMakePanel(area, GLIM_PANEL_RAISED, GlimSetColor(0.6f, 0.75f, 0.6f), 4, 45, 57, 45);
  Glim_Register_Hover_Box(tipped, "A panel with a help text");
  GlimMakeButton(tipped, "No help here", on_button, name("No help here"), 10, 30, 50, 40);
}

} // namespace

void gallery::add_menus_page(GlimObject *outer) {
  // A backdrop under the bar, so that the grey drop-downs stand out.
  GlimObject *backdrop =
      GlimMakePanel(outer, GLIM_PANEL_FLAT, GlimSetColor(0.55f, 0.65f, 0.8f), 0, 5, 100, 95);
  add_menu_bar(outer);
  add_hover_buttons(backdrop);
}
