// svg_font.cpp - fills a font record from the start tags of an SVG font file
// (font-face and glyph elements, already split into name and attributes).
// No GL: building display lists for such a font is font_outline.cpp's.
#include "glim_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr float kDefaultUnitsPerEm = 2000.0f;
constexpr int kMaxFontCode = 255;

// The element's local name, after a namespace prefix if it has one.
std::string_view local_name(const char *element) {
  std::string_view name(element);
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A number of the file. One that is no finite float (an overflow, "inf",
// "nan") would spread through every measure of the text: it reads as 0, as
// if the attribute were missing, and says so.
float unusable(std::string_view key, const char *s) {
  std::printf("Glim Warning: SVG font attribute %.*s\"%s\" is not a usable number; read as 0.\n",
              static_cast<int>(key.size()), key.data(), s);
  return 0.0f;
}

float to_float(std::string_view key, const char *s) {
  const float v = s ? std::strtof(s, nullptr) : 0.0f;
  return std::isfinite(v) ? v : unusable(key, s);
}

// A size in em units; a tiny units per em can make it overflow, and it then
// reads as 0 too.
float to_em(std::string_view key, float value, float upm) {
  const float em = value / upm;
  if (std::isfinite(em))
    return em;
  std::printf("Glim Warning: SVG font attribute %.*s%g is too large at %g units per em; read as "
              "0.\n",
              static_cast<int>(key.size()), key.data(), static_cast<double>(value),
              static_cast<double>(upm));
  return 0.0f;
}

char *copy_string(const char *s) { return strdup(s ? s : ""); }

void free_glyph(GlimGlyph *g);

void read_font_face(const char *const *attrs, GlimFont *font) {
  GlimGlyph **old_glyphs = font->glyphs;
  const int old_last = font->last_char;
  bool have_range = false;
  for (const char *const *a = attrs; a && a[0] && a[1]; a += 2) {
    std::string_view key(a[0]);
    const char *value = a[1];
    if (key == "font-family=") {
      std::free(font->family);
      font->family = copy_string(value);
    } else if (key == "units-per-em=") {
      font->units_per_em = to_float(key, value);
    } else if (key == "font-weight=") {
      font->weight = to_float(key, value);
    } else if (key == "ascent=") {
      font->ascent = to_float(key, value);
    } else if (key == "descent=") {
      font->descent = to_float(key, value);
    } else if (key == "x-height=") {
      font->x_height = to_float(key, value);
    } else if (key == "underline-thickness=") {
      font->underline_thickness = to_float(key, value);
    } else if (key == "underline-position=") {
      font->underline_position = to_float(key, value);
    } else if (key == "bbox=") {
      float b[4] = {0, 0, 0, 0};
      if (std::sscanf(value, "%f %f %f %f", &b[0], &b[1], &b[2], &b[3]) == 4) {
        for (float &v : b)
          if (!std::isfinite(v))
            v = unusable(key, value);
        std::memcpy(font->bbox, b, sizeof b);
      }
    } else if (key == "unicode-range=") {
      unsigned lo = 0, hi = 0;
      if (std::sscanf(value, "U+%x-U+%x", &lo, &hi) == 2) {
        font->last_char = hi > 0x7fffffffu ? 0x7fffffff : static_cast<int32_t>(hi);
        have_range = true;
      }
    }
  }
  if (!(font->units_per_em > 0.0f))
    font->units_per_em = kDefaultUnitsPerEm;
  const float upm = font->units_per_em;
  font->weight = to_em("font-weight=", font->weight, upm);
  for (float &b : font->bbox)
    b = to_em("bbox=", b, upm);
  font->ascent = to_em("ascent=", font->ascent, upm);
  font->descent = to_em("descent=", font->descent, upm);
  font->x_height = to_em("x-height=", font->x_height, upm);
  font->underline_thickness = to_em("underline-thickness=", font->underline_thickness, upm);
  font->underline_position = to_em("underline-position=", font->underline_position, upm);
  font->first_char = 0;
  // Without a range the font may hold any byte code.
  if (!have_range || font->last_char > kMaxFontCode || font->last_char < 0)
    font->last_char = kMaxFontCode;
  font->glyphs = static_cast<GlimGlyph **>(
      std::calloc(static_cast<size_t>(font->last_char) + 1, sizeof(GlimGlyph *)));
  // A second font-face starts the glyph table afresh.
  if (old_glyphs != nullptr) {
    for (int i = 0; i <= old_last; ++i)
      free_glyph(old_glyphs[i]);
    std::free(old_glyphs);
  }
}

void free_glyph(GlimGlyph *g) {
  if (g == nullptr)
    return;
  if (g->owns_path)
    std::free(const_cast<char *>(g->path));
  std::free(g);
}

void read_glyph(const char *const *attrs, GlimFont *font) {
  const char *unicode = nullptr;
  for (const char *const *a = attrs; a && a[0] && a[1]; a += 2)
    if (std::strcmp(a[0], "unicode=") == 0)
      unicode = a[1];
  if (unicode == nullptr) {
    std::printf("don't know what char to map unicode=\"%c\" to\n", ' ');
    return;
  }
  size_t len = std::strlen(unicode);
  if (len == 0 || (len > 1 && unicode[0] != '\\')) {
    std::printf("unicode \"%s\" is unamerican\n", unicode);
    return;
  }
  int code = static_cast<unsigned char>(unicode[0]);
  if (font->glyphs == nullptr || code > font->last_char)
    return;
  auto *g = static_cast<GlimGlyph *>(std::calloc(1, sizeof(GlimGlyph)));
  for (const char *const *a = attrs; a && a[0] && a[1]; a += 2) {
    std::string_view key(a[0]);
    if (key == "horiz-adv-x=") {
      g->advance = to_em(key, to_float(key, a[1]), font->units_per_em);
    } else if (key == "orientation=") {
      g->orientation = a[1][0];
    } else if (key == "d=") {
      if (g->owns_path)
        std::free(const_cast<char *>(g->path));
      g->path = copy_string(a[1]);
      g->owns_path = 1;
    }
  }
  free_glyph(font->glyphs[code]);
  font->glyphs[code] = g;
}

} // namespace

namespace glim::detail {

void release_font(GlimFont *font) {
  if (font == nullptr)
    return;
  if (font->glyphs != nullptr)
    for (int i = 0; i <= font->last_char; ++i)
      free_glyph(font->glyphs[i]);
  std::free(font->glyphs);
  font->glyphs = nullptr;
  std::free(font->family);
  font->family = nullptr;
}

} // namespace glim::detail

void Glim_Read_SVG_start(const char *element, const char *const *attributes, GlimFont *font) {
  if (element == nullptr || font == nullptr)
    return;
  std::string_view name = local_name(element);
  if (name == "font-face")
    read_font_face(attributes, font);
  else if (name == "glyph")
    read_glyph(attributes, font);
  // svg, metadata, defs, font, missing-glyph and anything else: nothing to do
}
