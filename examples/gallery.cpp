// gallery.cpp - the toolkit's living documentation: a window with panels of
// every drawable style, a movable window, lines, a box, disks and a circle,
// driven by the toolkit's main loop. Plain calls of the public interface.
//
//   gallery [toolkit options, e.g. -windowsz_x 800 -glim_v 1]
//
// The window closes with the window manager's close button. The program
// prints its window id so that scripts and tests can find the window.
#include "glim.h"

#include <cstdio>

namespace {

void add_panel_styles(GlimObject *outer) {
  // Flat, raised and sunken panels across the top.
  GlimMakePanel(outer, GLIM_PANEL_FLAT, GlimSetColor(0.3f, 0.5f, 0.8f), 2, 2, 30, 20);
  GlimMakePanel(outer, GLIM_PANEL_RAISED, GlimSetColor(0.8f, 0.5f, 0.3f), 35, 2, 30, 20);
  GlimMakePanel(outer, GLIM_PANEL_SUNKEN, GlimSetColor(0.4f, 0.7f, 0.4f), 68, 2, 30, 20);

  // An invisible container: only its child shows.
  GlimObject *container =
      GlimMakePanel(outer, GLIM_PANEL_INVISIBLE, GlimSetColor(1, 0, 0), 2, 26, 30, 30);
  GlimMakePanel(container, GLIM_PANEL_RAISED, GlimSetColor(0.9f, 0.8f, 0.3f), 20, 20, 60, 60);

  // The frame style of movable windows, here as a plain panel with a thick
  // border.
  GlimObject *frame =
      GlimMakePanel(outer, GLIM_PANEL_FRAME, GlimSetColor(0.5f, 0.3f, 0.6f), 35, 26, 30, 30);
  Glim_SetBorderThickness(frame, 2.0f);
}

void add_lines(GlimObject *outer) {
  GlimObject *black =
      GlimMakePanel(outer, GLIM_PANEL_SUNKEN, GlimSetColor(0, 0, 0), 68, 26, 30, 30);
  const GlimColor yellow = GlimSetColor(1, 1, 0);
  const float xs[] = {10, 30, 50, 70, 90};
  const float ys[] = {80, 20, 70, 30, 60};
  for (int i = 0; i + 1 < 5; ++i) {
    Glim_Add_Line(black, yellow, 2.0f, xs[i], ys[i], xs[i + 1], ys[i + 1]);
  }
  Glim_Add_BoundingBox(black, GlimSetColor(1, 1, 1), 1.0f, 5, 10, 95, 90);
}

void add_round_things(GlimObject *outer) {
  GlimObject *white = GlimMakePanel(outer, GLIM_PANEL_RAISED, GlimSetColor(1, 1, 1), 2, 60, 45, 36);
  Glim_MakeDisk(white, 25, 50, 18, GlimSetColor(0.8f, 0.1f, 0.1f));
  GlimObject *shaded = Glim_MakeDisk(white, 60, 50, 12, GlimSetColor(0.1f, 0.3f, 0.7f));
  shaded->subtype = 1; // shaded: lit from the upper left
  Glim_MakeCircle(white, 85, 50, 10, GlimSetColor(0, 0.5f, 0), 2.0f);
}

void add_movable_window() {
  GlimObject *content = GlimMakeWindow(GLIM_PANEL_RAISED, GlimSetColor(0.2f, 0.2f, 0.6f),
                                       GlimSetColor(0.85f, 0.85f, 0.9f), 52, 60, 45, 35);
  Glim_Add_Line(content, GlimSetColor(0.6f, 0, 0.6f), 3.0f, 10, 50, 90, 50);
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

void add_text(GlimObject *outer) {
  GlimObject *flat = added_child(outer, 0);
  GlimObject *raised = added_child(outer, 1);
  GlimObject *sunken = added_child(outer, 2);
  GlimObject *frame = added_child(outer, 4);
  GlimObject *white = added_child(outer, 6);
  const GlimColor black = GlimSetColor(0, 0, 0);

  // Labels use the outline font unless given another one, here the stroke font.
  GlimMakeTextLabel(flat, "Outline font", GlimSetColor(1, 1, 1), 2.0f, 1.0f, 5, 6);
  GlimObject *stroke = GlimMakeTextLabel(raised, "Stroke font", black, 1.5f, 1.0f, 5, 6);
  stroke->aux = Glim_Build_Internal_Font(0, 0);

  // A one-line entry field of 8 characters, its number set to the right,
  // and a three-row edit box.
  GlimObject *form = GlimMakeTextFormBox(sunken, "42.5", 8, on_form_entry, nullptr, 5, 62, 90, 30);
  Glim_Right_Justify_Formbox(form);
  GlimMakeTextEditBox(frame, "An edit box\nwith three\nrows of text", 3, 16, 8, 15, 84, 70);

  GlimObject *rotated = GlimMakeTextLabel(white, "Rotated", black, 1.5f, 1.0f, 1, 95);
  rotated->outline_style = 1; // drawn a quarter turn counter-clockwise

  // The movable window's title goes on its frame, the parent of its content.
  for (GlimObject *frame_of_window = outer->children; frame_of_window != nullptr;
       frame_of_window = frame_of_window->next) {
    for (GlimObject *c = frame_of_window->children; c != nullptr; c = c->next) {
      if (c->kind == GLIM_KIND_WINDOW_CONTENT) {
        GlimSetWindowTitle(c, "Notes", GlimSetColor(1, 1, 1));
      }
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  Glim_Set_Window_Name("GLIM gallery");
  GlimInitWindow(640, 480, argc, argv);
  GlimObject *outer = GlimOuterWindow;
  add_panel_styles(outer);
  add_lines(outer);
  add_round_things(outer);
  add_movable_window();
  add_text(outer);
  Glim_ReDraw_Display();
  std::printf("gallery window 0x%lx\n", Glimwin);
  std::fflush(stdout);
  GlimMainLoop();
}
