// plot_ref.cpp - the hand-written reference of the plot rows:
//   plot_ref fps plain|smooth|accum9 SECONDS   prints "fps N"
//   plot_ref first-frame                       draws one frame, prints "first-frame",
//                                              then waits until killed
#include "ref_gl.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The first-frame mode is handled before the usage check, so it needs only its own argument; any
// other command line must give fps, a level and a duration.
int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "first-frame") == 0) {
    if (!refgl::open_window("refplot", 640, 480, false)) {
      return 1;
    }
    refgl::draw_frame(refgl::test_signal(0), refgl::quality::plain);
    std::printf("first-frame\n");
    std::fflush(stdout);
    // pause only returns after a signal is handled, so the process keeps its window on screen
    // until it is killed.
    for (;;) {
      pause();
    }
  }
  if (argc < 4 || std::strcmp(argv[1], "fps") != 0) {
    std::fprintf(stderr, "usage: plot_ref fps plain|smooth|accum9 SECONDS | first-frame\n");
    return 2;
  }
  // Any level other than smooth or accum9 falls back to plain.
  refgl::quality q = refgl::quality::plain;
  if (std::strcmp(argv[2], "smooth") == 0) {
    q = refgl::quality::smooth;
  } else if (std::strcmp(argv[2], "accum9") == 0) {
    q = refgl::quality::accum9;
  }
  // The accumulation buffer is requested only for accum9, the one mode whose drawing path uses it.
  if (!refgl::open_window("refplot", 640, 480, q == refgl::quality::accum9)) {
    return 1;
  }
  const refgl::plot_data d = refgl::test_signal(0);
  // One untimed frame runs before t0, so window start-up and the accum9 display-list compile stay
  // out of the timing.
  refgl::draw_frame(d, q);
  const double seconds = std::atof(argv[3]);
  const auto t0 = std::chrono::steady_clock::now();
  int frames = 0;
  double elapsed = 0;
  // A do-while always counts at least one frame, so frames / elapsed is defined even when SECONDS
  // parses as 0.
  do {
    refgl::draw_frame(d, q);
    ++frames;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } while (elapsed < seconds);
  std::printf("fps %.2f\n", frames / elapsed);
  refgl::close_window();
  return 0;
}
