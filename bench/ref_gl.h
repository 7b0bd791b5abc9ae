// ref_gl.h - the hand-written reference of the bench: a GLX window opened
// the plain way and the client's plot picture drawn directly in
// immediate-mode GL, with no toolkit in between.
#pragma once

#include <vector>

namespace refgl {

// How the picture is drawn: plain, with GL line smoothing, or with 9
// jittered passes through the accumulation buffer.
enum class quality { plain, smooth, accum9 };

struct plot_data {
  std::vector<float> y; // 722 samples
  float ymin = 0, ymax = 9;
};

// Opens a double-buffered RGBA window with a depth buffer (and an
// accumulation buffer when accum is set), w x h pixels, titled title, makes
// its context current, maps it at (x, 0) and waits until it is mapped.
bool open_window(const char *title, int w, int h, bool accum, int x = 0);
// Draws the plot, swaps the buffers and waits for the server (glFinish).
void draw_frame(const plot_data &d, quality q);
// The X connection's descriptor, for programs that wait on it.
int connection_fd();
// Handles pending X events; true when the window must be repainted.
bool pump_events();
void close_window();

// A 722-sample test signal, the same in every program of the bench.
plot_data test_signal(int variant);

} // namespace refgl
