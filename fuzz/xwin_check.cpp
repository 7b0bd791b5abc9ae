// xwin_check.cpp - the window adaptor of the session fuzz target: draws
// nothing and checks that the handlers only ask for what the plot can show:
// a whole signal, finite limits in order, finite values.
#include "fuzz_check.h"
#include "vessik.h"
#include "xwin_glim_plot.h"

#include <cmath>

void xwin_init() {}

void xwin_set_plot(int n, float low, float high) {
  FUZZ_CHECK(n == SIGNAL_LEN);
  FUZZ_CHECK(std::isfinite(low) && std::isfinite(high) && std::isfinite(high - low));
  // Equal limits are possible (a constant signal so large that the margin
  // vanishes in single precision); the plot widens a range too small itself.
  FUZZ_CHECK(low <= high);
}

void xwin_redraw_plot(int n, const float *x, const float *y) {
  FUZZ_CHECK(n == SIGNAL_LEN && x != nullptr && y != nullptr);
  for (int i = 0; i < n; ++i) {
    FUZZ_CHECK(x[i] == static_cast<float>(i));
    FUZZ_CHECK(std::isfinite(y[i]));
  }
}

void xwin_close() {}
void xwin_redraw() {}
void xwin_service() {}
// No window: nothing to wait on and nothing ever due.
int xwin_wait_fd() { return -1; }
int xwin_service_due_ms() { return -1; }
