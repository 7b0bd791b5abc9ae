// glyph_path.h - the glyph-path parser: an SVG path string in, contours of
// points out. Pure (no GL); font_outline.cpp emits the contours as GL lines
// and tessellated triangles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glim::detail {

// The largest coordinate magnitude, in em units, that the parser returns: the
// polygon tessellator's own limit (GLU_TESS_MAX_COORD).
inline constexpr double kMaxPathCoord = 1.0e150;

struct PathPoint {
  double x = 0.0;
  double y = 0.0;
};

// One contour of a glyph. A closed contour (ended by z) is outlined and
// filled; an open one (ended by the next moveto) is only outlined.
struct PathContour {
  std::vector<PathPoint> points;
  bool closed = false;
};

struct ParsedPath {
  std::vector<PathContour> contours; // in path order; drawable ones only
  std::string error;                 // empty when the whole path was understood
  std::size_t error_offset = 0;      // byte offset of the offending input
  bool ok() const { return error.empty(); }
};

// Interprets a path of the commands M, L, H, V, Q, T, C, S and Z (upper case
// absolute, lower case relative). Every coordinate is divided by
// units_per_em. Curves become three points each, at parameters 0.333, 0.667
// and 1. An open contour with fewer than two points is dropped, as is a
// contour still open when the path ends. On malformed input (an unknown
// command, a bad number, a number with no command to take it, a command
// missing arguments, a coordinate beyond kMaxPathCoord) parsing stops: the contours closed so far
// are kept and `error` says what went wrong and where.
ParsedPath parse_glyph_path(std::string_view path, double units_per_em);

} // namespace glim::detail
