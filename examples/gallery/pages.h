// pages.h - the gallery's pages. Each page fills the whole window with the
// demonstrations of one group of toolkit areas; `gallery -page NAME` picks
// one (the default is "basics"). A page's builder gets the outer window and
// makes its objects in percent of it; its callbacks print one line per event
// on standard output.
#pragma once

#include "glim.h"

#include <cstdio>

namespace gallery {

// Callbacks get the widget's name as their parameter.
inline void *name(const char *s) { return const_cast<char *>(s); }
inline const char *name_of(void *param) { return static_cast<const char *>(param); }

void add_basics_page(GlimObject *outer);
// Sliders, selection lists, a tabbed panel, a text scrollbar.
void add_widgets_page(GlimObject *outer);
// Menus with a submenu and a disabled item, buttons with hover boxes.
void add_menus_page(GlimObject *outer);
void add_gadgets_page(GlimObject *outer);
// Two buttons that open the file browser, for a file and for a directory.
void add_browser_page(GlimObject *outer);

} // namespace gallery
