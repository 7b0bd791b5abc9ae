// font_outline.cpp - the outline font: builds the "VirIruzi" font record and
// its 256 display lists (each compiled when first needed) from the generated
// glyph tables, and emits a glyph
// path as GL outline strips plus GLU-tessellated triangles. Parsing the path
// is glyph_path.cpp's; reading SVG font elements is svg_font.cpp's.
#include "glim_internal.h"
#include "glyph_path.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kFirstGlyphCode = 32;
constexpr int kLastGlyphCode = 126;
constexpr int kLastFontCode = 255;
constexpr float kDesignUnitsPerEm = 2000.0f;
constexpr double kTessTolerance = 1e-6;

// Every glyph is drawn 0.1 em right of the pen with its text line 0.8 em
// below the anchor; the pen then moves on by the advance plus that 0.1 em.
constexpr float kPenGap = 0.1f;
constexpr float kTextLineDrop = 0.8f;
// A lowercase letter without a glyph borrows its capital at this size.
constexpr float kSmallCapSize = 0.8f;
// The box of a code without any glyph, and its advance after the pen gap.
constexpr float kBoxWidth = 0.7f;
constexpr float kBoxHeight = 1.0f;
constexpr float kBoxAdvance = 0.9f;
// Advance every glyph record gets when the font is measured as monospaced.
constexpr float kMonospaceAdvance = 0.5f;
// Growth step of the spooling buffers.
constexpr int kSpoolBlock = 64;

// Intersection vertices made by the tessellator for the glyph being built;
// dropped after each glyph (a deque keeps their addresses stable).
std::deque<std::array<GLdouble, 3>> g_combined;

void begin_callback(GLenum primitive) { glBegin(primitive); }
void vertex_callback(void *data) { glVertex3dv(static_cast<const GLdouble *>(data)); }
void end_callback() { glEnd(); }
void edge_callback(GLboolean flag) { glEdgeFlag(flag); }
void combine_callback(GLdouble coords[3], void *[4], GLfloat[4], void **out) {
  g_combined.push_back({coords[0], coords[1], coords[2]});
  *out = g_combined.back().data();
}

using TessFn = void (*)();

GLUtesselator *tessellator() {
  static GLUtesselator *tess = nullptr;
  if (tess == nullptr) {
    tess = gluNewTess();
    if (tess == nullptr)
      return nullptr;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(tess, GLU_TESS_TOLERANCE, kTessTolerance);
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<TessFn>(begin_callback));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<TessFn>(vertex_callback));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<TessFn>(end_callback));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<TessFn>(edge_callback));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<TessFn>(combine_callback));
  }
  return tess;
}

GlimGlyph *glyph_at(const GlimFont *font, int code) {
  if (font->glyphs == nullptr || code < 0 || code > font->last_char)
    return nullptr;
  return font->glyphs[code];
}

// The advance a glyph's display list moves by. For the built-in glyphs that
// is the table's advance, even after the record was set to the monospaced
// measure.
float drawn_advance(const GlimGlyph *g, int code) {
  if (code >= kFirstGlyphCode && code <= kLastGlyphCode &&
      g->path == Glim_SansFont_Paths[code - kFirstGlyphCode])
    return Glim_SansFont_x_adv[code - kFirstGlyphCode];
  return g->advance;
}

void draw_empty_box() {
  glBegin(GL_LINE_STRIP);
  glVertex2f(0.0f, 0.0f);
  glVertex2f(0.0f, kBoxHeight);
  glVertex2f(kBoxWidth, kBoxHeight);
  glVertex2f(kBoxWidth, 0.0f);
  glVertex2f(0.0f, 0.0f);
  glEnd();
}

// The glyph of a code as GL commands: the pen gap, the outline (a missing
// lowercase letter draws its capital smaller, anything else missing the
// empty box), and the pen moved on past it.
void emit_glyph(GlimFont *font, int c) {
  glTranslatef(kPenGap, -kTextLineDrop, 0.0f);
  const GlimGlyph *g = glyph_at(font, c);
  const GlimGlyph *upper = nullptr;
  if (g == nullptr && c >= 0 && c <= 255 && std::islower(c))
    upper = glyph_at(font, std::toupper(c));
  if (g != nullptr) {
    if (g->path != nullptr)
      Glim_gl_from_SVG_path(font, g->path);
    glTranslatef(drawn_advance(g, c), kTextLineDrop, 0.0f);
  } else if (upper != nullptr) {
    float saved = font->units_per_em;
    font->units_per_em = saved / kSmallCapSize;
    if (upper->path != nullptr)
      Glim_gl_from_SVG_path(font, upper->path);
    font->units_per_em = saved;
    glTranslatef(kSmallCapSize * drawn_advance(upper, std::toupper(c)), kTextLineDrop, 0.0f);
  } else {
    draw_empty_box();
    glTranslatef(kBoxAdvance, kTextLineDrop, 0.0f);
  }
}

// Which of an outline font's display lists hold their glyph. The names of
// all of them are reserved together; a glyph is tessellated and compiled
// the first time a string needs it (or all at once for a font built through
// the public makers, whose lists a caller may call directly).
struct LazyLists {
  GLuint base = 0;
  std::vector<bool> built;
  int missing = 0;
};

// Fonts live until the process ends; a record whose lists were made again
// (another base) starts over.
LazyLists &lazy_lists(const GlimFont *font) {
  static std::unordered_map<const GlimFont *, LazyLists> table;
  LazyLists &lazy = table[font];
  if (lazy.base != font->list_base) {
    lazy.base = font->list_base;
    const int count = std::max(0, font->last_char - font->first_char + 1);
    lazy.built.assign(static_cast<size_t>(count), false);
    lazy.missing = count;
  }
  return lazy;
}

// Glyphs drawn inline while another list was compiled, to be compiled once
// that list is done.
std::vector<std::pair<GlimFont *, int>> g_pending;

void build_glyph_list(GlimFont *font, LazyLists &lazy, int c) {
  const auto i = static_cast<size_t>(c - font->first_char);
  if (lazy.built[i])
    return;
  glNewList(font->list_base + static_cast<GLuint>(i), GL_COMPILE);
  emit_glyph(font, c);
  glEndList();
  lazy.built[i] = true;
  --lazy.missing;
}

} // namespace

namespace glim::detail {

GlimFont *make_sans_font_record(int flag) {
  auto *f = static_cast<GlimFont *>(std::calloc(1, sizeof(GlimFont)));
  f->family = strdup("VirIruzi");
  f->weight = 0.2f;
  f->units_per_em = kDesignUnitsPerEm;
  f->bbox[0] = -0.68001f;
  f->bbox[1] = -0.3325f;
  f->bbox[2] = 2.077f;
  f->bbox[3] = 1.03f;
  f->ascent = 0.819f;
  f->descent = -0.205f;
  f->x_height = 0.531f;
  f->underline_thickness = 0.075f;
  f->underline_position = -0.1085f;
  f->first_char = 0;
  f->last_char = kLastFontCode;
  f->glyphs = static_cast<GlimGlyph **>(std::calloc(kLastFontCode + 1, sizeof(GlimGlyph *)));
  for (int c = kFirstGlyphCode; c <= kLastGlyphCode; ++c) {
    auto *g = static_cast<GlimGlyph *>(std::calloc(1, sizeof(GlimGlyph)));
    g->path = Glim_SansFont_Paths[c - kFirstGlyphCode];
    g->advance = flag == 0 ? kMonospaceAdvance : Glim_SansFont_x_adv[c - kFirstGlyphCode];
    f->glyphs[c] = g;
  }
  return f;
}

void compile_sans_lists(GlimFont *font) {
  if (!reserve_sans_lists(font))
    return;
  LazyLists &lazy = lazy_lists(font);
  for (int c = font->first_char; c <= font->last_char; ++c)
    build_glyph_list(font, lazy, c);
}

bool reserve_sans_lists(GlimFont *font) {
  if (font->list_base != 0)
    return true;
  int count = font->last_char - font->first_char + 1;
  if (count <= 0)
    return false;
  GLuint base = glGenLists(count);
  if (base == 0) {
    std::printf("Glim Error: no display lists for font %s.\n",
                font->family ? font->family : "(unnamed)");
    return false;
  }
  font->list_base = base;
  lazy_lists(font);
  return true;
}

bool prepare_sans_glyphs(GlimFont *font, const char *chars, int count) {
  if (font->list_base == 0)
    return false;
  LazyLists &lazy = lazy_lists(font);
  if (lazy.missing == 0)
    return true;
  bool compiling = false;
  bool asked = false;
  bool ready = true;
  for (int i = 0; i < count; ++i) {
    const int c = static_cast<unsigned char>(chars[i]);
    if (c < font->first_char || c > font->last_char ||
        lazy.built[static_cast<size_t>(c - font->first_char)])
      continue;
    if (!asked) {
      // A list cannot be compiled while another one is (the accumulation
      // passes compile the whole scene); the caller then draws inline.
      GLint index = 0;
      glGetIntegerv(GL_LIST_INDEX, &index);
      compiling = index != 0;
      asked = true;
    }
    if (compiling) {
      ready = false;
      g_pending.emplace_back(font, c);
    } else
      build_glyph_list(font, lazy, c);
  }
  return ready;
}

void build_pending_glyphs() {
  for (const auto &[font, code] : g_pending) {
    if (font->list_base != 0)
      build_glyph_list(font, lazy_lists(font), code);
  }
  g_pending.clear();
}

void draw_sans_glyph(GlimFont *font, int code) {
  LazyLists &lazy = lazy_lists(font);
  if (code >= font->first_char && code <= font->last_char &&
      !lazy.built[static_cast<size_t>(code - font->first_char)])
    emit_glyph(font, code);
  else
    glCallList(font->list_base - static_cast<GLuint>(font->first_char) + static_cast<GLuint>(code));
}

GlimFont *default_font() {
  if (Glim_Default_Font == nullptr)
    Glim_Default_Font = make_sans_font_record(0);
  return Glim_Default_Font;
}

GlimFont *text_font(const GlimObject *obj) {
  if (obj != nullptr && obj->aux != nullptr)
    return static_cast<GlimFont *>(obj->aux);
  return default_font();
}

} // namespace glim::detail

GlimFont *Glim_CreateSansFont(int flag) {
  GlimFont *f = glim::detail::make_sans_font_record(flag);
  glim::detail::compile_sans_lists(f);
  return f;
}

void Glim_gl_from_SVG_path(GlimFont *font, const char *path) {
  if (font == nullptr || path == nullptr)
    return;
  float upm = font->units_per_em > 0.0f ? font->units_per_em : kDesignUnitsPerEm;
  glim::detail::ParsedPath parsed = glim::detail::parse_glyph_path(path, upm);
  if (!parsed.ok())
    std::printf("Glim Error: glyph path of font %s: %s at offset %zu.\n",
                font->family ? font->family : "(unnamed)", parsed.error.c_str(),
                parsed.error_offset);
  GLUtesselator *tess = tessellator();
  if (tess == nullptr) {
    std::printf("Glim Error: no polygon tessellator.\n");
    return;
  }
  // GL and the tessellator take double triples that must stay put until the
  // polygon ends.
  std::vector<std::vector<std::array<GLdouble, 3>>> verts(parsed.contours.size());
  for (size_t k = 0; k < parsed.contours.size(); ++k)
    for (const auto &p : parsed.contours[k].points)
      verts[k].push_back({p.x, p.y, 0.0});

  gluTessBeginPolygon(tess, nullptr);
  gluTessNormal(tess, 0.0, 0.0, 1.0);
  for (size_t k = 0; k < verts.size(); ++k) {
    glBegin(GL_LINE_STRIP);
    for (auto &v : verts[k])
      glVertex3dv(v.data());
    glEnd();
    if (!parsed.contours[k].closed)
      continue;
    gluTessBeginContour(tess);
    for (auto &v : verts[k])
      gluTessVertex(tess, v.data(), v.data());
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  g_combined.clear();
}

void *glim_memspool(void *buffer, int *length, const void *source, int count) {
  if (length == nullptr || count <= 0 || *length < 0)
    return buffer;
  int old_len = *length;
  int new_len = old_len + count;
  if (buffer == nullptr || old_len == 0 ||
      (old_len + kSpoolBlock) / kSpoolBlock < (new_len + kSpoolBlock) / kSpoolBlock) {
    size_t capacity = static_cast<size_t>((new_len + kSpoolBlock) / kSpoolBlock * kSpoolBlock);
    void *grown = std::realloc(buffer, capacity);
    if (grown == nullptr) {
      std::printf("Glim Error: out of memory spooling %d bytes.\n", count);
      return buffer;
    }
    buffer = grown;
  }
  std::memcpy(static_cast<char *>(buffer) + old_len, source, static_cast<size_t>(count));
  *length = new_len;
  return buffer;
}

float *Glim_spool_3f(float *buffer, int *length, float x, float y, float z) {
  const float v[3] = {x, y, z};
  return Glim_spool_3fv(buffer, length, v);
}

float *Glim_spool_3fv(float *buffer, int *length, const float *xyz) {
  if (length == nullptr || xyz == nullptr)
    return buffer;
  int bytes = *length * static_cast<int>(sizeof(float));
  void *out = glim_memspool(buffer, &bytes, xyz, 3 * static_cast<int>(sizeof(float)));
  *length = bytes / static_cast<int>(sizeof(float));
  return static_cast<float *>(out);
}
