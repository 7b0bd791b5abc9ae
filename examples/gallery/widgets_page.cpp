// widgets_page.cpp - the gallery's "widgets" page: sliders of both
// orientations, a selection list that overflows into a scroll bar, three
// coordinated lists that scroll and select as one table, a tabbed panel and
// an edit box with a text scrollbar. Every callback prints one line:
//   slider Volume 0.625        a slider moved (dragged, paged or wheeled)
//   list Cherry                a row of the fruit list was selected
//   table b.png                a row of the table was selected (any column)
//   tab Two                    a tab was pressed
//   text scroll 0.500          the edit box's scrollbar knob was dragged
// The wheel scrolls what was paged or dragged last (a list, after its bar
// appeared, until a knob is used).
#include "pages.h"

namespace {

using gallery::name;
using gallery::name_of;

const GlimColor kBlack = {0, 0, 0};
const GlimColor kPanelGrey = {0.82f, 0.84f, 0.88f};

void on_slider(void *param, float value) { std::printf("slider %s %.3f\n", name_of(param), value); }
void on_list(void *param) { std::printf("list %s\n", name_of(param)); }
void on_table(void *param) { std::printf("table %s\n", name_of(param)); }

GlimObject *label(GlimObject *parent, const char *text, float x, float y) {
  return GlimMakeTextLabel(parent, text, kBlack, 1.3f, 1.0f, x, y);
}

// Two horizontal sliders (one new at 0.5, one set to 0.25 with a longer,
// slimmer knob) and a vertical one.
void add_sliders(GlimObject *outer) {
  GlimObject *panel = GlimMakePanel(outer, GLIM_PANEL_RAISED, kPanelGrey, 2, 2, 46, 30);
  label(panel, "Sliders", 4, 4);
  Glim_Set_Default_Slider_Width(10); // percent of the panel's height
  label(panel, "Volume", 4, 20);
  GlimMakeSliderHorizontal(panel, on_slider, name("Volume"), 4, 35, 70);
  label(panel, "Balance", 4, 60);
  GlimObject *balance = GlimMakeSliderHorizontal(panel, on_slider, name("Balance"), 4, 75, 70);
  Glim_SetSlider(balance, 0.25f, 1.5f);
  Glim_SetSlider_Thickness(balance, 0.7f);
  Glim_Set_Default_Slider_Width(5); // percent of the panel's width
  GlimMakeSliderVertical(panel, on_slider, name("Level"), 86, 10, 80);
  Glim_Set_Default_Slider_Width(3);
}

// A list of five rows holding eight fruits: the sixth row brings the bar.
void add_fruit_list(GlimObject *panel) {
  static const char *const fruits[] = {"Apple", "Banana", "Cherry", "Date",
                                       "Elder", "Fig",    "Grape",  "Honeydew"};
  label(panel, "List", 4, 3);
  GlimObject *list = Glim_Make_Selection_List(panel, 5, 10, 4, 12, 34, 80);
  for (const char *f : fruits) {
    Glim_Add_Selection_Item(list, f, on_list, name(f));
  }
}

// Name and Kind are slaves of Size, the master on the right, whose bar
// scrolls all three; a row selected in any column is marked in all.
void add_table(GlimObject *panel) {
  static const char *const names[] = {"a.txt", "b.png", "c.cpp", "d.h", "e.md", "f.ppm", "g.o"};
  static const char *const kinds[] = {"text", "image", "code", "code", "text", "image", "object"};
  static const char *const sizes[] = {"12", "3400", "880", "96", "1500", "92000", "4100"};
  label(panel, "Table", 48, 3);
  GlimObject *name_list = Glim_Make_Selection_List(panel, 5, 6, 48, 12, 16, 80);
  GlimObject *kind_list = Glim_Make_Selection_List(panel, 5, 6, 64, 12, 14, 80);
  GlimObject *size_list = Glim_Make_Selection_List(panel, 5, 6, 78, 12, 14, 80);
  Glim_Coordinate_Selection_Lists(size_list, name_list);
  Glim_Coordinate_Selection_Lists(size_list, kind_list);
  for (int i = 0; i < 7; ++i) {
    Glim_Add_Selection_Item(name_list, names[i], on_table, name(names[i]));
    Glim_Add_Selection_Item(kind_list, kinds[i], on_table, name(names[i]));
    Glim_Add_Selection_Item(size_list, sizes[i], on_table, name(names[i]));
  }
}

void add_lists(GlimObject *outer) {
  GlimObject *panel = GlimMakePanel(outer, GLIM_PANEL_RAISED, kPanelGrey, 52, 2, 46, 30);
  Glim_Set_Default_Slider_Width(8); // the bars: percent of each list's width
  add_fruit_list(panel);
  add_table(panel);
  Glim_Set_Default_Slider_Width(3);
}

// A tab prints its name, then shows its page.
GlimTabGroup *tabs = nullptr;
void on_tab(void *param) {
  auto *selector = static_cast<GlimTabSelector *>(param);
  std::printf("tab %s\n", tabs->names[selector->index]);
  Glim_tabbed_panel_select(selector);
}

// Three tabs over pages that each show a coloured square.
void add_tabs(GlimObject *outer) {
  static char one[] = "One", two[] = "Two", three[] = "Three";
  static char *names[] = {one, two, three};
  const GlimColor squares[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.7f, 0.2f}, {0.2f, 0.3f, 0.8f}};
  tabs =
      Glim_Tabbed_Panel_New(outer, 3, names, GlimSetColor(0.85f, 0.85f, 0.8f), 2, 36, 46, 40, 12);
  for (int i = 0; i < 3; ++i) {
    GlimObject *page = Glim_tabbed_panel_get_panel(tabs, i);
    label(page, names[i], 5, 8);
    GlimMakePanel(page, GLIM_PANEL_RAISED, squares[i], 30, 25, 40, 55);
    tabs->buttons[i]->callback = on_tab;
  }
}

void on_text_scroll(void *param, float value) {
  std::printf("text scroll %.3f\n", value);
  Glim_scrolltext(param, value);
}

// An edit box of four rows holding twelve lines, with its scrollbar.
void add_edit_box(GlimObject *outer) {
  GlimObject *panel = GlimMakePanel(outer, GLIM_PANEL_RAISED, kPanelGrey, 52, 36, 46, 40);
  label(panel, "Edit box with a scrollbar", 4, 4);
  GlimObject *box = GlimMakeTextEditBox(panel,
                                        "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n"
                                        "line 7\nline 8\nline 9\nline 10\nline 11\nline 12",
                                        4, 20, 4, 20, 80, 60);
  GlimAddTextScrollbar(box, 6);
  // The scrollbar is the box's newest child; its callback also reports.
  box->children->value_callback = on_text_scroll;
}

} // namespace

void gallery::add_widgets_page(GlimObject *outer) {
  add_sliders(outer);
  add_lists(outer);
  add_tabs(outer);
  add_edit_box(outer);
  label(outer, "The wheel scrolls the list or slider used last.", 2, 85);
}
