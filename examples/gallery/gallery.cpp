// gallery.cpp - the toolkit's live demonstration, one page at a time
// (pages.h). The basics page: on the left, what GLIM
// draws: panels of every style, lines, a box, disks and a circle, text in
// both fonts and a movable window. On the right, what a person operates:
// push buttons, toggles, a radio group, form boxes and an edit box. Every
// callback prints what it received on standard output, one line per event,
// so a person (and a test) sees each interaction happen. Plain calls of the
// public interface, driven by the toolkit's main loop.
//
//   gallery [-page NAME] [toolkit options, e.g. -windowsz_x 1200 -glim_v 1]
//
// Pages: see kPages below; "basics" is the default.
//
// It prints its window id first ("gallery window 0x..."), so that scripts
// and tests can find the window. Then, as things happen:
//   button Apply               a push button was pressed
//   toggle Sound 1             a toggle turned on (0: off)
//   radio B                    a radio button was selected
//   form City: Paris           Return in a form box, with its text
//   edit box: one\ntwo         "Show text" was pressed; line breaks as \n
//   window Notes closed        the movable window's kill box was clicked
//   key 97                     a key while no text had the focus
//   mouse click state 0        a press nothing else took (1: every release)
// The window closes with the window manager's close button.
#include "pages.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const GlimColor kBlack = {0, 0, 0};

// ---- What GLIM draws (left side) --------------------------------------------------

void add_panel_styles(GlimObject *area) {
  // Flat, raised and sunken panels across the top.
  GlimMakePanel(area, GLIM_PANEL_FLAT, GlimSetColor(0.3f, 0.5f, 0.8f), 2, 2, 30, 20);
  GlimMakePanel(area, GLIM_PANEL_RAISED, GlimSetColor(0.8f, 0.5f, 0.3f), 35, 2, 30, 20);
  GlimMakePanel(area, GLIM_PANEL_SUNKEN, GlimSetColor(0.4f, 0.7f, 0.4f), 68, 2, 30, 20);

  // An invisible container: only its child shows.
  GlimObject *container =
      GlimMakePanel(area, GLIM_PANEL_INVISIBLE, GlimSetColor(1, 0, 0), 2, 26, 30, 30);
  GlimMakePanel(container, GLIM_PANEL_RAISED, GlimSetColor(0.9f, 0.8f, 0.3f), 20, 20, 60, 60);

  // The frame style of movable windows, here as a plain panel with a thick
  // border.
  GlimObject *frame =
      GlimMakePanel(area, GLIM_PANEL_FRAME, GlimSetColor(0.5f, 0.3f, 0.6f), 35, 26, 30, 30);
  Glim_SetBorderThickness(frame, 2.0f);
}

void add_lines(GlimObject *area) {
  GlimObject *black = GlimMakePanel(area, GLIM_PANEL_SUNKEN, kBlack, 68, 26, 30, 30);
  const GlimColor yellow = GlimSetColor(1, 1, 0);
  const float xs[] = {10, 30, 50, 70, 90};
  const float ys[] = {80, 20, 70, 30, 60};
  for (int i = 0; i + 1 < 5; ++i) {
    Glim_Add_Line(black, yellow, 2.0f, xs[i], ys[i], xs[i + 1], ys[i + 1]);
  }
  Glim_Add_BoundingBox(black, GlimSetColor(1, 1, 1), 1.0f, 5, 10, 95, 90);
}

void add_round_things(GlimObject *area) {
  GlimObject *white = GlimMakePanel(area, GLIM_PANEL_RAISED, GlimSetColor(1, 1, 1), 2, 60, 45, 36);
  Glim_MakeDisk(white, 25, 50, 18, GlimSetColor(0.8f, 0.1f, 0.1f));
  GlimObject *shaded = Glim_MakeDisk(white, 60, 50, 12, GlimSetColor(0.1f, 0.3f, 0.7f));
  shaded->subtype = 1; // shaded: lit from the upper left
  Glim_MakeCircle(white, 85, 50, 10, GlimSetColor(0, 0.5f, 0), 2.0f);
}

void on_window_closed(void *title) {
  std::printf("window %s closed\n", static_cast<const char *>(title));
}

// A movable window: drag it by its title bar; its red box closes it. Its box
// is in percent of the whole window, over the left side's lower right.
void add_movable_window() {
  static const char title[] = "Notes";
  GlimObject *content = GlimMakeWindow(GLIM_PANEL_RAISED, GlimSetColor(0.2f, 0.2f, 0.6f),
                                       GlimSetColor(0.85f, 0.85f, 0.9f), 29, 60, 25, 35);
  Glim_Add_Line(content, GlimSetColor(0.6f, 0, 0.6f), 3.0f, 10, 50, 90, 50);
  GlimSetWindowTitle(content, title, GlimSetColor(1, 1, 1));
  Glim_RegisterWindowKillEventFunction(content, on_window_closed, const_cast<char *>(title));
}

// ---- Text: both fonts, a rotated label, a form box and an edit box ----

void on_form_entry(char *text, void *) { std::printf("form box: %s\n", text); }

// The k-th child that was added to parent (0 = the first): a parent's list
// holds its newest child first.
GlimObject *added_child(GlimObject *parent, int k) {
  int count = 0;
  for (GlimObject *o = parent->children; o != nullptr; o = o->next) {
    ++count;
  }
  GlimObject *o = parent->children;
  for (int i = count - 1; o != nullptr && i > k; --i) {
    o = o->next;
  }
  return o;
}

void add_text(GlimObject *area) {
  GlimObject *flat = added_child(area, 0);
  GlimObject *raised = added_child(area, 1);
  GlimObject *sunken = added_child(area, 2);
  GlimObject *frame = added_child(area, 4);
  GlimObject *white = added_child(area, 6);

  // Labels use the outline font unless given another one, here the stroke font.
  GlimMakeTextLabel(flat, "Outline font", GlimSetColor(1, 1, 1), 2.0f, 1.0f, 5, 6);
  GlimObject *stroke = GlimMakeTextLabel(raised, "Stroke font", kBlack, 1.5f, 1.0f, 5, 6);
  stroke->aux = Glim_Build_Internal_Font(0, 0);

  // A one-line entry field of 8 characters, its number set to the right,
  // and a three-row edit box.
  GlimObject *form = GlimMakeTextFormBox(sunken, "42.5", 8, on_form_entry, nullptr, 5, 62, 90, 30);
  Glim_Right_Justify_Formbox(form);
  GlimMakeTextEditBox(frame, "An edit box\nwith three\nrows of text", 3, 16, 8, 15, 84, 70);

  GlimObject *rotated = GlimMakeTextLabel(white, "Rotated", kBlack, 1.5f, 1.0f, 1, 95);
  rotated->outline_style = 1; // drawn a quarter turn counter-clockwise
}

// ---- What a person operates (right side) -------------------------------------------

using gallery::name;
using gallery::name_of;

void on_button(void *param) { std::printf("button %s\n", name_of(param)); }
void on_toggle(int state, void *param) { std::printf("toggle %s %d\n", name_of(param), state); }
void on_radio(void *param) { std::printf("radio %s\n", name_of(param)); }
void on_form(char *text, void *param) { std::printf("form %s: %s\n", name_of(param), text); }

GlimObject *edit_box = nullptr;

// Prints the edit box's text on one line.
void on_show_text(void *) {
  char text[4096];
  Glim_Get_Text(edit_box, text, sizeof text);
  std::string line;
  for (const char *c = text; *c != '\0'; ++c) {
    line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
  }
  std::printf("edit box: %s\n", line.c_str());
}

int on_key(signed char key) {
  std::printf("key %d\n", key);
  return 1;
}

void on_mouse_click(int state) { std::printf("mouse click state %d\n", state); }

GlimObject *label(GlimObject *parent, const char *text, float x, float y) {
  return GlimMakeTextLabel(parent, text, kBlack, 1.3f, 1.0f, x, y);
}

void add_buttons(GlimObject *panel) {
  GlimMakeButton(panel, "Apply", on_button, name("Apply"), 4, 2, 44, 9);
  GlimMakeButton(panel, "Reset", on_button, name("Reset"), 52, 2, 44, 9);
}

void add_toggles(GlimObject *panel) {
  GlimMakeToggleButton(panel, on_toggle, name("Sound"), 4, 14, 8, 4);
  label(panel, "Sound", 13, 14.5f);
  GlimMakeToggleButton(panel, on_toggle, name("Grid"), 52, 14, 8, 4);
  label(panel, "Grid", 61, 14.5f);
}

// A radio group: A leads it (and starts on); B joins through A, C through B.
void add_radio_group(GlimObject *panel) {
  GlimObject *a = GlimMakeRadioButton(panel, on_radio, name("A"), 4, 23, 8, 4);
  GlimObject *b = GlimMakeRadioButton(a, on_radio, name("B"), 36, 23, 8, 4);
  GlimMakeRadioButton(b, on_radio, name("C"), 68, 23, 8, 4);
  label(panel, "A", 13, 23.5f);
  label(panel, "B", 45, 23.5f);
  label(panel, "C", 77, 23.5f);
}

// Three one-line form boxes, made Name, City, Code: Tab goes from a box to
// the one made after it, and from Code back to Name. Return reports a box's
// text; dragging over a box selects (and copies), the middle button pastes.
void add_form_boxes(GlimObject *panel) {
  GlimObject *forms =
      GlimMakePanel(panel, GLIM_PANEL_SUNKEN, GlimSetColor(0.78f, 0.8f, 0.84f), 4, 31, 92, 30);
  const char *names[] = {"Name", "City", "Code"};
  for (int i = 0; i < 3; ++i) {
    const float top = 8.0f + 30.0f * static_cast<float>(i);
    label(forms, names[i], 3, top + 4);
    GlimMakeTextFormBox(forms, "", 16, on_form, name(names[i]), 28, top, 68, 22);
  }
}

// A multi-line edit box and a button that prints its text.
void add_edit_box(GlimObject *panel) {
  GlimObject *frame =
      GlimMakePanel(panel, GLIM_PANEL_SUNKEN, GlimSetColor(0.78f, 0.8f, 0.84f), 4, 64, 92, 26);
  edit_box = GlimMakeTextEditBox(frame, "first line\nsecond line", 4, 28, 3, 6, 94, 88);
  GlimMakeButton(panel, "Show text", on_show_text, nullptr, 4, 91, 44, 7);
}

void add_interaction(GlimObject *outer) {
  GlimObject *panel =
      GlimMakePanel(outer, GLIM_PANEL_RAISED, GlimSetColor(0.82f, 0.84f, 0.88f), 57, 1, 42, 98);
  // Wider bevels show a pressed button plainly.
  Glim_Set_Default_Button_BorderThickness(2.0f);
  add_buttons(panel);
  add_toggles(panel);
  add_radio_group(panel);
  add_form_boxes(panel);
  add_edit_box(panel);
  Glim_Register_Keyboard_Callback(on_key);
  Glim_Register_MouseClick_Callback(on_mouse_click);
}

} // namespace

void gallery::add_basics_page(GlimObject *outer) {
  // The drawing demonstrations take the left part of the window.
  GlimObject *drawings =
      GlimMakePanel(outer, GLIM_PANEL_INVISIBLE, GlimSetColor(0, 0, 0), 0, 0, 56, 100);
  add_panel_styles(drawings);
  add_lines(drawings);
  add_round_things(drawings);
  add_text(drawings);
  add_movable_window();
  add_interaction(outer);
}

namespace {

struct Page {
  const char *name;
  void (*build)(GlimObject *outer);
};

const Page kPages[] = {
    {"basics", gallery::add_basics_page},   {"widgets", gallery::add_widgets_page},
    {"menus", gallery::add_menus_page},     {"gadgets", gallery::add_gadgets_page},
    {"browser", gallery::add_browser_page},
};

// Takes "-page NAME" out of the arguments (the rest are the toolkit's) and
// returns the page, or null after saying which pages there are.
const Page *pick_page(int &argc, char **argv) {
  const char *wanted = "basics";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-page") == 0 && i + 1 < argc) {
      wanted = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  for (const Page &page : kPages) {
    if (std::strcmp(page.name, wanted) == 0) {
      return &page;
    }
  }
  std::fprintf(stderr, "gallery: no page \"%s\"; the pages are:", wanted);
  for (const Page &page : kPages) {
    std::fprintf(stderr, " %s", page.name);
  }
  std::fprintf(stderr, "\n");
  return nullptr;
}

} // namespace

int main(int argc, char **argv) {
  // One line per event, as it happens, also into a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const Page *page = pick_page(argc, argv);
  if (page == nullptr) {
    return 2;
  }
  Glim_Set_Window_Name("GLIM gallery");
  GlimInitWindow(1024, 768, argc, argv);
  page->build(GlimOuterWindow);
  Glim_ReDraw_Display();
  std::printf("gallery window 0x%lx\n", Glimwin);
  GlimMainLoop();
}
