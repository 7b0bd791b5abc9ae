// glyph_path_fuzz.cpp - the glyph-path parser on any text, at the built-in
// font's 2000 units per em and at the smallest a font file can give. What it
// returns goes straight to GL and the polygon tessellator, so every point must
// be a finite number the tessellator takes, and a failure must say where.
#include "fuzz_check.h"
#include "glyph_path.h"

#include <cfloat>
#include <cmath>
#include <string_view>

namespace {

void check(std::string_view text, double units_per_em) {
  const glim::detail::ParsedPath parsed = glim::detail::parse_glyph_path(text, units_per_em);
  FUZZ_CHECK(parsed.ok() == parsed.error.empty());
  FUZZ_CHECK(parsed.error_offset <= text.size());
  for (const glim::detail::PathContour &c : parsed.contours) {
    FUZZ_CHECK(!c.points.empty());
    FUZZ_CHECK(c.closed || c.points.size() >= 2);
    for (const glim::detail::PathPoint &p : c.points) {
      FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
      FUZZ_CHECK(std::fabs(p.x) <= glim::detail::kMaxPathCoord &&
                 std::fabs(p.y) <= glim::detail::kMaxPathCoord);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  check(text, 2000.0);
  check(text, FLT_TRUE_MIN);
  return 0;
}
