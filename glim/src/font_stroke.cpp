// font_stroke.cpp - the stroke font: every printable ASCII character as a few
// straight strokes on a small grid, compiled into one display list per code;
// also the font dispatcher. Measuring and drawing strings is text.cpp's job.
#include "glim_internal.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Grid: row 0 is the top of capitals, row 9 the text line, descenders reach
// row 12; lowercase letters stand from row 4. Each glyph is a list of
// polylines separated by ';', each polyline points "row,col" separated by
// blanks. Index 0 is "!" (33).
constexpr const char *kStrokeGlyphs[] = {
    "0,4 6,4; 8,4 9,4",                                                                      // !
    "0,3 2,3; 0,5 2,5",                                                                      // "
    "0.5,3 8.5,2.5; 0.5,6 8.5,5.5; 3,1.5 3,7; 6,1 6,6.5",                                    // #
    "2,7 1,6 1,2 2,1 3.5,1 4.5,2 4.5,6 5.5,7 7,7 8,6 8,2 7,1; 0,4 9,4",                      // $
    "0,7 9,1; 0,1 0,3 2,3 2,1 0,1; 7,5 7,7 9,7 9,5 7,5",                                     // %
    "9,7 2.5,2 1,2 0,3 0,4 1,5 2,5 5,1.5 7,1 8.5,1.5 9,3 9,4 7,6.5",                         // &
    "0,4 2,4",                                                                               // '
    "0,5 2,3.5 7,3.5 9,5",                                                                   // (
    "0,3 2,4.5 7,4.5 9,3",                                                                   // )
    "2,4 7,4; 3,2 6,6; 3,6 6,2",                                                             // *
    "2,4 8,4; 5,1 5,7",                                                                      // +
    "8,4 9,4 10,3",                                                                          // ,
    "5,2 5,6",                                                                               // -
    "8,4 9,5; 8,5 9,4",                                                                      // .
    "0,7 9,1",                                                                               // /
    "0,2.5 0,5.5 1,6.5 8,6.5 9,5.5 9,2.5 8,1.5 1,1.5 0,2.5",                                 // 0
    "2,2 0,4 9,4; 9,2 9,6",                                                                  // 1
    "1,1 0,2 0,6 1,7 3,7 4,6 9,1 9,7",                                                       // 2
    "1,1 0,2 0,6 1,7 3,7 4,6 4,3; 4,6 5,7 8,7 9,6 9,2 8,1",                                  // 3
    "9,5.5 0,5.5 6,1 6,7",                                                                   // 4
    "0,7 0,1 4,1 4,6 5,7 8,7 9,6 9,2 8,1",                                                   // 5
    "1,7 0,6 0,2 1,1 8,1 9,2 9,6 8,7 5,7 4,6 4,2 5,1",                                       // 6
    "0,1 0,7 9,3",                                                                           // 7
    "0,2 0,6 1,7 3,7 4,6 4,2 5,1 8,1 9,2 9,6 8,7 5,7 4,6; 4,2 3,1 1,1 0,2",                  // 8
    "8,1 9,2 9,6 8,7 1,7 0,6 0,2 1,1 4,1 5,2 5,6 4,7",                                       // 9
    "3,4 4,5; 3,5 4,4; 8,4 9,5; 8,5 9,4",                                                    // :
    "3,4 4,5; 3,5 4,4; 8,4 9,4 10,3",                                                        // ;
    "2,7 5,1.5 8,7",                                                                         // <
    "3.5,1.5 3.5,6.5; 6.5,1.5 6.5,6.5",                                                      // =
    "2,1.5 5,7 8,1.5",                                                                       // >
    "2,2 0,4 0,6 1,7 3,7 4,6 4,5 5,4 6,4; 8,4 9,4",                                          // ?
    "7,5.5 7.5,6.5 7,7 1,7 0,6 0,2 1,1 8,1 9,2 9,6; 3,5.5 7,5.5; 3,5.5 3,3.5 4,3 6,3 7,3.5", // @
    "9,1 0,4 9,7; 7,2 7,6",                                                                  // A
    "9,1 0,1 0,5.5 1,6.5 3.5,6.5 4.5,5.5; 4.5,1 4.5,6 5.5,7 8,7 9,6 9,1",                    // B
    "1,7 0,6 0,2 1,1 8,1 9,2 9,6 8,7",                                                       // C
    "0,1 9,1 9,5 7,7 2,7 0,5 0,1",                                                           // D
    "0,7 0,1 9,1 9,7; 4.5,1 4.5,5.5",                                                        // E
    "0,7 0,1 9,1; 4.5,1 4.5,5.5",                                                            // F
    "1,7 0,6 0,2 1,1 8,1 9,2 9,6 8,7 5,7 5,4.5",                                             // G
    "0,1 9,1; 5,1 5,7; 0,7 9,7",                                                             // H
    "0,2.5 0,5.5; 0,4 9,4; 9,2.5 9,5.5",                                                     // I
    "0,7 8,7 9,6 9,2 8,1 6.5,1",                                                             // J
    "0,1 9,1; 0,7 5.5,1; 3.5,3 9,7",                                                         // K
    "0,1 9,1 9,7",                                                                           // L
    "9,1 0,1 5,4 0,7 9,7",                                                                   // M
    "9,1 0,1 9,7 0,7",                                                                       // N
    "0,2 0,6 1,7 8,7 9,6 9,2 8,1 1,1 0,2",                                                   // O
    "9,1 0,1 0,6 1,7 4,7 5,6 5,1",                                                           // P
    "0,2 0,6 1,7 8,7 9,6 9,2 8,1 1,1 0,2; 7,4.5 9.5,7.5",                                    // Q
    "9,1 0,1 0,6 1,7 4,7 5,6 5,1; 5,4 9,7",                                                  // R
    "1,7 0,6 0,2 1,1 3,1 4,2 5,6 6,7 8,7 9,6 9,2 8,1",                                       // S
    "0,1 0,7; 0,4 9,4",                                                                      // T
    "0,1 8,1 9,2 9,6 8,7 0,7",                                                               // U
    "0,1 9,4 0,7",                                                                           // V
    "0,0.5 9,2.25 3,4 9,5.75 0,7.5",                                                         // W
    "0,1 9,7; 0,7 9,1",                                                                      // X
    "0,1 4.5,4 0,7; 4.5,4 9,4",                                                              // Y
    "0,1 0,7 9,1 9,7",                                                                       // Z
    "0,5 0,3 9,3 9,5",                                                                       // [
    "0,1 9,7",                                                    // backslash
    "0,3 0,5 9,5 9,3",                                            // ]
    "3,1.5 0,4 3,6.5",                                            // ^
    "10,0.5 10,7.5",                                              // _
    "0,3 2,5",                                                    // `
    "4,1.5 4,6 5,7 9,7; 6,7 6,2 7,1 8,1 9,2 9,6 8,7",             // a
    "0,1 9,1 9,6 8,7 5,7 4,6 4,1",                                // b
    "5,7 4,6 4,2 5,1 8,1 9,2 9,6 8,7",                            // c
    "0,7 9,7 9,2 8,1 5,1 4,2 4,7",                                // d
    "6.5,1 6.5,7 5,7 4,6 4,2 5,1 8,1 9,2 9,6 8.5,7",              // e
    "1,6.5 0,5.5 0,4.5 1,3.5 9,3.5; 4,1.5 4,6",                   // f
    "4,7 11,7 12,6 12,2 11,1.5; 5,7 4,6 4,2 5,1 8,1 9,2 9,6 8,7", // g
    "0,1 9,1; 5,1 4,2 4,6 5,7 9,7",                               // h
    "4,4 9,4; 1.5,4 2.5,4",                                       // i
    "4,5 11,5 12,4 12,2.5; 1.5,5 2.5,5",                          // j
    "0,1 9,1; 4,6.5 7.5,1; 5.8,3.5 9,7",                          // k
    "0,3 0,4 8,4 9,5",                                            // l
    "4,1 9,1; 5,1 4,2 4,3 5,4 9,4; 5,4 4,5 4,6 5,7 9,7",          // m
    "4,1 9,1; 5,1 4,2 4,6 5,7 9,7",                               // n
    "4,2 4,6 5,7 8,7 9,6 9,2 8,1 5,1 4,2",                        // o
    "12,1 4,1 4,6 5,7 8,7 9,6 9,1",                               // p
    "12,7 4,7 4,2 5,1 8,1 9,2 9,7",                               // q
    "4,1 9,1; 6,1 4,3 4,5 5,6",                                   // r
    "5,7 4,6 4,2 5,1 5.5,1 6.5,2 6.5,6 7.5,7 8,7 9,6 9,2 8,1",    // s
    "1.5,3 8,3 9,4 9,5.5 8.5,6; 4,1.5 4,6",                       // t
    "4,1 8,1 9,2 9,6 8,7; 4,7 9,7",                               // u
    "4,1 9,4 4,7",                                                // v
    "4,0.5 9,2.25 5,4 9,5.75 4,7.5",                              // w
    "4,1 9,7; 4,7 9,1",                                           // x
    "4,1 9,4; 4,7 11.5,2.5 12,1.5",                               // y
    "4,1 4,7 9,1 9,7",                                            // z
    "0,5.5 0,4.5 1,4 4,4 4.5,3 5,4 8,4 9,4.5 9,5.5",              // {
    "0,4 10,4",                                                   // |
    "0,2.5 0,3.5 1,4 4,4 4.5,5 5,4 8,4 9,3.5 9,2.5",              // }
    "5.5,1 4.5,2 4.5,3 5.5,5 5.5,6 4.5,7",                        // ~
};

// With the static_assert below, the table holds exactly one entry per code 33 to 126, in code
// order.
constexpr int kFirstPrintable = 33;
constexpr int kLastPrintable = 126;
static_assert(sizeof kStrokeGlyphs / sizeof kStrokeGlyphs[0] ==
              kLastPrintable - kFirstPrintable + 1);

// Form feed and blank map to an empty segment list in stroke_glyph, so they draw nothing.
constexpr int kFormFeed = 12;
constexpr int kBlank = 32;

// List geometry: with these sizes one grid column is 1/9.5 and one grid row
// 1/13 of a unit, and every character advances exactly one unit.
constexpr float kListHSize = 0.7017544f;
constexpr float kListVSize = 0.591716f;
// Glim_Letter2Draw_Vector applies these factors to every h_size and v_size it gets, not only to
// the list sizes.
constexpr double kColumnFactor = 0.15;
constexpr double kRowFactor = 0.13;
// Lists for every byte value, so that any byte of a string selects one of
// this font's lists (codes 128 and above draw "?").
constexpr int kStrokeListCount = 256;

// strtof needs a terminated string, hence the copy; text that does not parse gives 0.
float parse_float(std::string_view s) {
  std::string tmp(s);
  return std::strtof(tmp.c_str(), nullptr);
}

// Each ';'-separated polyline gives one segment per pair of consecutive "row,col" points, so "0,4
// 6,4; 8,4 9,4" yields (0,4)-(6,4) and (8,4)-(9,4); a polyline of one point yields none.
std::vector<glim::detail::StrokeSegment> parse_strokes(std::string_view text) {
  std::vector<glim::detail::StrokeSegment> out;
  size_t pos = 0;
  // The <= lets the text after the last ';' be read; pos = end + 1 then passes the size and ends
  // the loop.
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Reset per polyline so the last point of one polyline is never joined to the first of the
    // next.
    bool have_prev = false;
    float prev_row = 0, prev_col = 0;
    size_t p = 0;
    while (p < line.size()) {
      while (p < line.size() && line[p] == ' ')
        ++p;
      if (p >= line.size())
        break;
      size_t q = line.find(' ', p);
      if (q == std::string_view::npos)
        q = line.size();
      std::string_view pt = line.substr(p, q - p);
      size_t comma = pt.find(',');
      float row = parse_float(pt.substr(0, comma));
      float col = parse_float(pt.substr(comma + 1));
      if (have_prev)
        out.push_back({prev_row, prev_col, row, col});
      prev_row = row;
      prev_col = col;
      have_prev = true;
      p = q;
    }
    pos = end + 1;
  }
  return out;
}

// One parsed segment list per table entry, so index c-33 holds code c.
std::vector<std::vector<glim::detail::StrokeSegment>> build_table() {
  std::vector<std::vector<glim::detail::StrokeSegment>> t;
  for (const char *g : kStrokeGlyphs)
    t.push_back(parse_strokes(g));
  return t;
}

// A nonzero orientation first maps (row, col) to (-col, row). Then x = (row*slant + x0 +
// col)*h_scale + xpos and y = ypos - row*v_scale, so rows grow downward and slant shears by row.
// With the list sizes, column 7 lies at x of about 0.737 and row 9 at y of about -0.692.
void emit_point(float row, float col) {
  if (Glim_letter_orientation != 0) {
    float r = -col;
    col = row;
    row = r;
  }
  const float v[3] = {(row * Glim_letter_slant + Glim_letter_x0 + col) * Glim_letter_h_scale +
                          Glim_letter_xpos,
                      Glim_letter_ypos - row * Glim_letter_v_scale, Glim_letter_zpos};
  glVertex3fv(v);
}

// glyphs stays null from calloc, which is how ensure_font_lists tells a stroke font from an
// outline font; last_char is 126 although 256 lists are compiled.
GlimFont *new_stroke_record() {
  auto *f = static_cast<GlimFont *>(std::calloc(1, sizeof(GlimFont)));
  f->ascent = 1.0f;
  f->descent = -0.5f;
  f->first_char = 0;
  f->last_char = 126;
  return f;
}

} // namespace

namespace glim::detail {

// The table is parsed once, on the first call.
const std::vector<StrokeSegment> &stroke_glyph(int code) {
  static const std::vector<std::vector<StrokeSegment>> table = build_table();
  static const std::vector<StrokeSegment> none;
  // Narrowing to signed char keeps only the low byte and makes codes 128 to 255 negative, so 200
  // draws '?' and 300 draws ','.
  auto c = static_cast<int>(static_cast<signed char>(code));
  if (c == kFormFeed || c == kBlank)
    return none;
  if (c < kFirstPrintable || c > kLastPrintable)
    c = '?';
  return table[static_cast<size_t>(c - kFirstPrintable)];
}

// List i draws code first_char+i as lines at the origin with the list sizes, then moves one unit
// right, so calling consecutive lists lays out a string. If no names are available list_base stays
// 0. The call also leaves the shared letter globals holding the list parameters.
void compile_stroke_lists(GlimFont *font) {
  GLuint base = glGenLists(kStrokeListCount);
  if (base == 0) {
    std::printf("Glim Error: no display lists for the stroke font.\n");
    return;
  }
  for (int i = 0; i < kStrokeListCount; ++i) {
    glNewList(base + static_cast<GLuint>(i), GL_COMPILE);
    // GL_LINES pairs vertices, and each segment emits exactly two, so every segment is one line.
    glBegin(GL_LINES);
    Glim_Letter2Draw_Vector(static_cast<char>(font->first_char + i), 0.0f, kListHSize, kListVSize,
                            0.0f, 0.0f, 0.0f, 0.0f);
    glEnd();
    // The translation is compiled into the list after glEnd, giving each character its one-unit
    // advance.
    glTranslatef(1.0f, 0.0f, 0.0f);
    glEndList();
  }
  font->list_base = base;
}

// Created lazily without lists; ensure_font_lists or ensure_font_names compiles them on first
// need.
GlimFont *vector_font() {
  if (Glim_Vect_Font == nullptr)
    Glim_Vect_Font = new_stroke_record();
  return Glim_Vect_Font;
}

// A no-op once list_base is set; a font without glyph records gets the stroke lists, otherwise
// every outline glyph is compiled now.
void ensure_font_lists(GlimFont *font) {
  if (font == nullptr || font->list_base != 0)
    return;
  if (font->glyphs == nullptr)
    compile_stroke_lists(font);
  else
    compile_sans_lists(font);
}

// Unlike ensure_font_lists, an outline font only gets its list names reserved here, and its glyphs
// are compiled as strings need them.
void ensure_font_names(GlimFont *font) {
  if (font == nullptr || font->list_base != 0)
    return;
  if (font->glyphs == nullptr)
    compile_stroke_lists(font);
  else
    reserve_sans_lists(font);
}

} // namespace glim::detail

// Emits just two vertices using the letter globals, so the caller must already be inside
// glBegin(GL_LINES) and must have set those globals.
void Glim_Draw_Vector(float row1, float col1, float row2, float col2) {
  emit_point(row1, col1);
  emit_point(row2, col2);
}

// Stores its parameters in the shared letter globals, scaling h_size by 0.15 and v_size by 0.13,
// then emits every segment of ch; h_size 1 makes one grid column 0.15 units wide.
void Glim_Letter2Draw_Vector(char ch, float x0, float h_size, float v_size, float slant, float xpos,
                             float ypos, float zpos) {
  Glim_letter_x0 = x0;
  Glim_letter_h_scale = static_cast<float>(h_size * kColumnFactor);
  Glim_letter_v_scale = static_cast<float>(v_size * kRowFactor);
  Glim_letter_slant = slant;
  Glim_letter_xpos = xpos;
  // Negated here and reduced by row*v_scale in emit_point, so a character's top sits at y = -ypos.
  Glim_letter_ypos = -ypos;
  Glim_letter_zpos = zpos;
  for (const auto &s : glim::detail::stroke_glyph(ch))
    Glim_Draw_Vector(s.row1, s.col1, s.row2, s.col2);
}

// Each call makes a new record with its own 256 lists; it is not cached as vector_font is.
GlimFont *Glim_CreateBasicVectorFont(void) {
  GlimFont *f = new_stroke_record();
  glim::detail::compile_stroke_lists(f);
  return f;
}

// Kind 0 is the stroke font, kind 1 the outline font with flag passed on (0 gives every glyph
// record the monospaced advance); any other kind prints an error and returns null.
GlimFont *Glim_Build_Internal_Font(int kind, int flag) {
  switch (kind) {
  case 0:
    return Glim_CreateBasicVectorFont();
  case 1:
    return Glim_CreateSansFont(flag);
  default:
    std::printf("Glim Error:  Unknown font kind %d\n", kind);
    return nullptr;
  }
}
