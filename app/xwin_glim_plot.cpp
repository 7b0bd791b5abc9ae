// xwin_glim_plot.cpp - the plot window adaptor. Until the toolkit's plot is
// wired in, it keeps its state checks and draws nothing.
#include "xwin_glim_plot.h"

#include "utils.h"

namespace {

bool initialized = false;

} // namespace

void xwin_init() {
  my_assert(!initialized, "xwin_init", __LINE__, "xwin_glim_plot");
  initialized = true;
}

void xwin_set_plot(int, float, float) {
  my_assert(initialized, "xwin_set_plot", __LINE__, "xwin_glim_plot");
}

void xwin_redraw_plot(int, const float *, const float *) {
  my_assert(initialized, "xwin_redraw_plot", __LINE__, "xwin_glim_plot");
}

void xwin_close() { my_assert(initialized, "xwin_close", __LINE__, "xwin_glim_plot"); }

void xwin_redraw() {}

void xwin_service() {}
