// glim_probe.cpp - a tiny toolkit program that the start-up and close tests
// run as a subprocess.
//   glim_probe size [toolkit options]      start up, map, print the size
//   glim_probe close [callback] [options]  pump until the WM close request
// GLIM_PROBE_SAMPLES=n in the environment asks for n-fold multisampling.
#include "glim.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool callback_ran = false;

void on_close(void *param) {
  std::printf("kill callback %d\n", *static_cast<int *>(param));
  std::fflush(stdout);
  callback_ran = true;
}

bool viewable() {
  XWindowAttributes a;
  return XGetWindowAttributes(Glimdpy, Glimwin, &a) != 0 && a.map_state == IsViewable;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: glim_probe size|close [callback] [toolkit options]\n");
    return 2;
  }
  const bool close_mode = std::strcmp(argv[1], "close") == 0;
  const bool with_callback = close_mode && argc > 2 && std::strcmp(argv[2], "callback") == 0;
  // The toolkit reads its options from the second argument on.
  const int skip = with_callback ? 2 : 1;
  if (const char *samples = std::getenv("GLIM_PROBE_SAMPLES")) {
    glim_set_multisamp(std::atoi(samples));
  }
  GlimInitWindow(640, 480, argc - skip, argv + skip);

  if (!close_mode) {
    XSync(Glimdpy, False);
    std::printf("mapped-before %d\n", viewable() ? 1 : 0);
    GlimUpdateCheck();
    XSync(Glimdpy, False);
    std::printf("mapped-after %d\n", viewable() ? 1 : 0);
    XWindowAttributes a;
    XGetWindowAttributes(Glimdpy, Glimwin, &a);
    std::printf("size %d %d\n", a.width, a.height);
    std::printf("multisample %d hint %g\n", GlimMultiSample, glim_render_quality_hint);
    return 0;
  }

  static int param = 42;
  if (with_callback) {
    Glim_RegisterWindowKillEventFunction(GlimOuterWindow, on_close, &param);
  }
  GlimUpdateCheck();
  std::printf("window 0x%lx\n", Glimwin);
  std::fflush(stdout);
  constexpr int kStepMicros = 10000;
  for (int i = 0; i < 1000; ++i) {
    GlimUpdateCheck();
    if (callback_ran) {
      for (int j = 0; j < 20; ++j) {
        GlimUpdateCheck();
        usleep(kStepMicros);
      }
      std::printf("still running\n");
      return 0;
    }
    usleep(kStepMicros);
  }
  std::printf("timeout\n");
  return 3;
}
