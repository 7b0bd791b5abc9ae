// svg_font_fuzz.cpp - the SVG font reader fed the start tags of a font file.
// One line per element: its name, then attribute names and values, the
// fields separated by '|' ("glyph|unicode=|A|d=|M0 0 L1 1 z"). After each
// element the font record must hold what text layout and the outline builder
// rely on: a glyph table of last_char + 1 entries within the byte codes,
// finite metrics and advances, and glyph paths whose points are finite at the
// font's own units per em.
#include "fuzz_check.h"
#include "glim_internal.h"
#include "glyph_path.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(sep, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

void check_font(const GlimFont &f) {
  if (f.glyphs == nullptr) {
    return; // no font-face yet
  }
  FUZZ_CHECK(f.first_char == 0 && f.last_char >= 0 && f.last_char <= 255);
  FUZZ_CHECK(std::isfinite(f.units_per_em) && f.units_per_em > 0.0f);
  for (float m : {f.weight, f.ascent, f.descent, f.x_height, f.underline_thickness,
                  f.underline_position, f.bbox[0], f.bbox[1], f.bbox[2], f.bbox[3]}) {
    FUZZ_CHECK(std::isfinite(m));
  }
  for (int c = 0; c <= f.last_char; ++c) {
    const GlimGlyph *g = f.glyphs[c];
    if (g == nullptr) {
      continue;
    }
    FUZZ_CHECK(std::isfinite(g->advance));
    if (g->path == nullptr) {
      continue;
    }
    const auto parsed = glim::detail::parse_glyph_path(g->path, f.units_per_em);
    for (const auto &contour : parsed.contours) {
      for (const auto &p : contour.points) {
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
      }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Attribute values are C strings: a NUL ends the text, as it would a file's.
  std::string text(reinterpret_cast<const char *>(data), size);
  text.resize(std::strlen(text.c_str()));
  GlimFont font{};
  for (const std::string &line : split(text, '\n')) {
    std::vector<std::string> fields = split(line, '|');
    std::vector<const char *> attrs;
    for (size_t i = 1; i < fields.size(); ++i) {
      attrs.push_back(fields[i].c_str());
    }
    attrs.push_back(nullptr);
    Glim_Read_SVG_start(fields[0].c_str(), attrs.data(), &font);
    check_font(font);
  }
  glim::detail::release_font(&font);
  return 0;
}
