// plot_ours.cpp - the client's own plot through the client's window adaptor
// and the toolkit, for the plot rows of the bench:
//   plot_ours fps LEVEL SECONDS   full redraws at render-quality LEVEL; prints "fps N"
//   plot_ours first-frame         the client's start-up until its first frame (window,
//                                 fonts, plot), prints "first-frame", waits until killed
#include "glim.h"
#include "ref_gl.h"
#include "xwin_glim_plot.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv) {
  const bool first = argc >= 2 && std::strcmp(argv[1], "first-frame") == 0;
  if (!first && (argc < 4 || std::strcmp(argv[1], "fps") != 0)) {
    std::fprintf(stderr, "usage: plot_ours fps LEVEL SECONDS | first-frame\n");
    return 2;
  }
  const refgl::plot_data d = refgl::test_signal(0);
  std::vector<float> x(d.y.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(i);
  }
  xwin_init();
  xwin_set_plot(static_cast<int>(d.y.size()), d.ymin, d.ymax);
  xwin_redraw_plot(static_cast<int>(d.y.size()), x.data(), d.y.data());
  glFinish();
  if (first) {
    std::printf("first-frame\n");
    std::fflush(stdout);
    for (;;) {
      pause();
    }
  }
  glim_suspend_quality_adjustments = 1;
  const int level = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  glim_render_qual_level = level;
  GlimDrawAll(1);
  glFinish();
  const auto t0 = std::chrono::steady_clock::now();
  int frames = 0;
  double elapsed = 0;
  do {
    glim_render_qual_level = level;
    GlimDrawAll(1);
    glFinish();
    ++frames;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } while (elapsed < seconds);
  std::printf("fps %.2f level %d\n", frames / elapsed, glim_render_qual_level);
  return 0;
}
