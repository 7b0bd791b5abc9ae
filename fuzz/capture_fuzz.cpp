// capture_fuzz.cpp - the capture-file reader on any bytes. Every element it
// hands the player must be one the player can apply: a finite time within a
// day (before or after the last one) and positions and movements within the range the reader
// allows; and it must come to an end whatever the bytes.
#include "fuzz_check.h"
#include "glim_internal.h"

#include <cmath>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  glim::detail::CaptureReader reader(std::string_view(reinterpret_cast<const char *>(data), size));
  std::string messages;
  long last_line = 0;
  for (size_t n = 0;; ++n) {
    FUZZ_CHECK(n <= size + 1); // at least a byte an element
    const auto e = reader.next(&messages);
    if (!e) {
      break;
    }
    FUZZ_CHECK(e->line >= last_line);
    last_line = e->line;
    FUZZ_CHECK(std::isfinite(e->time) && std::fabs(e->time) <= 86400); // a past time: no wait
    for (float v : {e->x, e->y, e->dx, e->dy}) {
      FUZZ_CHECK(std::isfinite(v) && std::fabs(v) <= 10000.0f);
    }
  }
  return 0;
}
