// xwin_glim_plot.cpp - the plot window adaptor: opens the toolkit window,
// keeps one XY plot in it, rebuilds the plot for each y range and lets the
// toolkit redraw. Every call comes from the control thread.
#include "xwin_glim_plot.h"

#include "event_queue.h"
#include "utils.h"

#include "glim.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;
// The plot's box in percent of the window.
constexpr float PLOT_LEFT = 2.0f;
constexpr float PLOT_TOP = 4.0f;
constexpr float PLOT_WIDTH = 96.0f;
constexpr float PLOT_HEIGHT = 90.0f;

GlimObject *plot = nullptr;
unsigned char initialized = 0;

GlimColor black() { return GlimSetColor(0.0f, 0.0f, 0.0f); }
GlimColor yellow() { return GlimSetColor(1.0f, 1.0f, 0.0f); }
GlimColor white() { return GlimSetColor(1.0f, 1.0f, 1.0f); }
GlimColor grey() { return GlimSetColor(0.25f, 0.25f, 0.25f); }
GlimColor red() { return GlimSetColor(1.0f, 0.0f, 0.0f); }

void make_plot() {
  plot = Glim_Plot_Init(GlimOuterWindow, "Time step", "Value", PLOT_LEFT, PLOT_TOP, PLOT_WIDTH,
                        PLOT_HEIGHT, yellow(), black());
}

// The window manager's close button: end the client the way "q" does, so
// the threads are joined and the terminal gets its settings back.
void on_window_close(void *) {
  std::fprintf(stderr, "INFO: Window closed\n");
  if (!queue_push_nowait({SOURCE_KEYBOARD, EV_QUIT, nullptr})) {
    std::fprintf(stderr, "ERROR: Event queue full, window close dropped\n");
  }
}

} // namespace

void xwin_init() {
  my_assert(!initialized, "xwin_init", __LINE__, "xwin_glim_plot");
  GlimInitWindow(WINDOW_WIDTH, WINDOW_HEIGHT, 0, nullptr);
  make_plot();
  Glim_RegisterWindowKillEventFunction(GlimOuterWindow, on_window_close, nullptr);
  initialized = 1;
}

void xwin_set_plot(int n, float low, float high) {
  my_assert(initialized, "xwin_set_plot", __LINE__, "xwin_glim_plot");
  if (plot != nullptr) {
    Glim_RemoveObject(plot);
  }
  make_plot();
  Glim_StripChart_Init(plot, n, low, high, white(), grey(), red());
}

void xwin_redraw_plot(int n, const float *x, const float *y) {
  my_assert(initialized, "xwin_redraw_plot", __LINE__, "xwin_glim_plot");
  Glim_Plot_Data(plot, n, x, y, red());
  xwin_redraw();
}

void xwin_close() {
  my_assert(initialized, "xwin_close", __LINE__, "xwin_glim_plot");
  if (plot != nullptr) {
    Glim_RemoveObject(plot);
    plot = nullptr;
  }
}

void xwin_redraw() {
  Glim_ReDraw_Display();
  GlimUpdateCheck();
}

void xwin_service() {
  if (initialized) {
    GlimUpdateCheck();
  }
}

int xwin_wait_fd() { return initialized ? Glim_Connection_Fd() : -1; }

int xwin_service_due_ms() {
  if (!initialized) {
    return -1;
  }
  const double due = Glim_Update_Due_In();
  return due < 0 ? -1 : static_cast<int>(std::ceil(due * 1000.0));
}
