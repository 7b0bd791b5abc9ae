// text.cpp - text labels, form boxes and edit boxes: making, changing,
// measuring, fitting and drawing strings with the stroke and outline fonts.
// The fonts themselves are font_stroke.cpp's and font_outline.cpp's; editing
// a box's text from the keyboard is keyboard.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Character width unit W = scale x kCharWidth x sqrtaspect; line height
// H = (ascent - descent) x kLineHeight x scale / sqrtaspect.
constexpr double kCharWidth = 1.425;
constexpr double kLineHeight = 1.8;
// Outline-font measures run this much wider than the sum of the advances.
constexpr double kOutlineWidthFactor = 1.25;
// Characters missing from an outline font: a lowercase letter measures as
// its capital at this fraction, anything else as this many W.
constexpr double kSmallCapMeasure = 0.8;
constexpr double kMissingGlyphMeasure = 0.9;
// A label lies this many depth steps above its parent.
constexpr float kLabelDepth = 0.2f;
// Box geometry: the text sits at these percentages of the box (a line fills
// kLabelLineShare of a form box's height).
constexpr float kBoxTextX = 3.0f;
constexpr float kBoxTextY = 22.0f;
constexpr float kEditBoxTextYNumerator = 400.0f;
constexpr GlimColor kBoxColor = {0.9f, 0.9f, 0.9f};
constexpr GlimColor kBoxTextColor = {0.0f, 0.0f, 0.0f};
// Window titles: at 5 % of the frame, at most this fraction of its width.
constexpr float kTitleX = 5.0f;
constexpr float kTitleY = 30.0f;
constexpr double kTitleWidth = 0.8;
// The multi-line layout places a row's glyphs with this share of H.
constexpr double kRowEm = 0.4;

float parent_width(const GlimObject *p) { return p->xright - p->xleft; }
float parent_height(const GlimObject *p) { return p->ybottom - p->ytop; }

float char_unit(const GlimObject *obj) {
  return static_cast<float>(obj->scale * kCharWidth * obj->sqrtaspect);
}

float line_height(const GlimObject *obj, const GlimFont *font) {
  return static_cast<float>((font->ascent - font->descent) * kLineHeight * obj->scale /
                            obj->sqrtaspect);
}

const GlimGlyph *glyph_of(const GlimFont *font, int code) {
  if (font->glyphs == nullptr || code < 0 || code > font->last_char)
    return nullptr;
  return font->glyphs[code];
}

// The text of a form or edit box: its first child of the form-box kind (a
// text scrollbar may stand in front of it).
GlimObject *form_text(const GlimObject *box) {
  for (GlimObject *c = box->children; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_FORMBOX)
      return c;
  }
  return nullptr;
}

// The object that holds the string of obj: the label of a button, form box,
// menu or tab button, of a menu item unless the item is itself drawn as
// text, and otherwise obj itself.
GlimObject *text_holder(GlimObject *obj) {
  if (obj == nullptr)
    return nullptr;
  switch (obj->kind) {
  case GLIM_KIND_FORMBOX:
    return obj->draw_kind == GLIM_DRAW_TEXT ? obj : form_text(obj);
  case GLIM_KIND_BUTTON:
  case GLIM_KIND_MENU:
  case GLIM_KIND_TAB_BUTTON:
    return obj->children;
  case GLIM_KIND_MENU_ITEM:
    return obj->draw_kind == GLIM_DRAW_TEXT ? obj : obj->children;
  default:
    return obj;
  }
}

bool is_formbox(const GlimObject *obj) {
  return obj != nullptr && obj->kind == GLIM_KIND_FORMBOX && obj->subtype == GLIM_PANEL_SUNKEN &&
         obj->draw_kind != GLIM_DRAW_TEXT;
}

void replace_text(GlimObject *obj, std::string text) {
  std::free(obj->text);
  obj->text = strdup(text.c_str());
}

// Pads a form box's string with leading blanks; how many comes from pad().
template <class Pad> void justify_formbox(GlimObject *box, const char *name, Pad pad) {
  GlimObject *t = is_formbox(box) ? form_text(box) : nullptr;
  if (t == nullptr) {
    std::printf("%s: Not called on formbox object.\n", name);
    return;
  }
  const char *old = t->text ? t->text : "";
  int blanks = pad(t->max_chars - static_cast<int>(std::strlen(old)));
  if (blanks > 0)
    replace_text(t, std::string(static_cast<size_t>(blanks), ' ') + old);
}

// Shared by the form box and the edit box: the box panel, its stroke-font
// label, and the label's size so that `columns` + 0.5 cells fill the width
// and `rows` lines fill 80 % of the height.
GlimObject *make_box(const char *maker, GlimObject *parent, const char *initial, int rows,
                     int columns, float x, float y, float width, float height, float text_y) {
  if (rows < 1 || columns < 1) {
    std::printf("Glim Error: %s needs at least one row and one column (got %d x %d).\n", maker,
                rows, columns);
    return nullptr;
  }
  GlimObject *box = GlimMakePanel(parent, GLIM_PANEL_SUNKEN, kBoxColor, x, y, width, height);
  if (box == nullptr)
    return nullptr;
  box->kind = GLIM_KIND_FORMBOX;
  GlimObject *label = GlimMakeTextLabel(box, initial, kBoxTextColor, 1.0f, 1.0f, kBoxTextX, text_y);
  label->aux = glim::detail::vector_font();
  label->kind = GLIM_KIND_FORMBOX;
  label->clip_to_parent = 1;
  float cw = 0, ch = 0;
  Glim_Get_Character_Size(label, &cw, &ch);
  // columns + 0.5 cells fill the whole width; rows lines fill 80 % of the height.
  const glim::detail::LabelFit fit = glim::detail::fit_text(
      (columns + 0.5) * cw, rows * static_cast<double>(ch), box->xright - box->xleft,
      glim::detail::kLabelLineShare * (box->ybottom - box->ytop), 1.0);
  if (fit.ok) {
    label->sqrtaspect = fit.sqrtaspect;
    label->scale = fit.scale;
  } else {
    std::printf("Glim Error: %s on a box without area; text left at its natural size.\n", maker);
  }
  label->rows = rows;
  label->max_chars = columns;
  label->text_offset = 0;
  label->first_row = 0;
  box->mouse_sensitive = 2;
  return box;
}

} // namespace

namespace glim::detail {

void draw_text_object(GlimObject *obj) { Glim_Draw_Text(obj); }

LabelFit fit_text(double text_w, double text_h, double box_w, double box_h, double fill) {
  LabelFit fit;
  if (!(text_w > 0 && text_h > 0 && box_w > 0 && box_h > 0 && fill > 0)) {
    return fit; // also refuses NaN
  }
  const double sa = std::sqrt(box_w * text_h / (box_h * text_w));
  const double scale = fill * box_w / (sa * text_w);
  if (!std::isfinite(sa) || !std::isfinite(scale)) {
    return fit;
  }
  fit.ok = true;
  fit.sqrtaspect = static_cast<float>(sa);
  fit.scale = static_cast<float>(scale);
  return fit;
}

LabelFit fit_label(double text_w, double text_h, double box_w, double box_h) {
  return fit_text(text_w, text_h, box_w, kLabelLineShare * box_h, kLabelFill);
}

bool fit_label_to_box(GlimObject *label, double box_w, double box_h) {
  float w = 0, h = 0;
  Glim_Get_Text_Size(label, &w, &h);
  const LabelFit fit = fit_label(w, h, box_w, box_h);
  if (fit.ok) {
    label->sqrtaspect = fit.sqrtaspect;
    label->scale = fit.scale;
  }
  return fit.ok;
}

std::vector<TextRun> text_runs(const char *text, int offset, int first_row, int rows) {
  std::vector<TextRun> runs;
  if (text == nullptr)
    return runs;
  offset = std::max(0, offset);
  const int last_line = first_row + rows;
  int pos = 0;
  for (int line = 0; line < last_line; ++line) {
    int end = pos;
    while (text[end] != '\0' && text[end] != '\n')
      ++end;
    const int start = std::min(pos + offset, end);
    if (end > start)
      runs.push_back({line, start, end - start});
    if (text[end] != '\n')
      break;
    pos = end + 1;
  }
  return runs;
}

} // namespace glim::detail

// ---- makers ---------------------------------------------------------------

GlimObject *GlimMakeTextLabel(GlimObject *parent, const char *string, GlimColor color, float scale,
                              float thickness, float x, float y) {
  GlimObject *t = Glim_add_object(GLIM_KIND_TEXT, parent);
  t->x1 = x;
  t->y1 = y;
  if (parent != nullptr) {
    t->z = parent->z + kLabelDepth * Glim_DZ;
    t->xleft = parent->xleft + parent_width(parent) * x * 0.01f;
    t->ytop = parent->ytop + parent_height(parent) * y * 0.01f;
  } else {
    t->z = kLabelDepth * Glim_DZ;
    t->xleft = x;
    t->ytop = y;
  }
  GlimTranslateColor(t->color, color);
  t->text = strdup(string ? string : "");
  t->scale = scale;
  t->thickness = thickness;
  glim::detail::set_text_shear(t, 0.0f);
  glim::detail::set_text_vertical(t, false);
  Glim_Display_Changed++;
  return t;
}

GlimObject *GlimMakeTextFormBox(GlimObject *parent, const char *initial, int nchars,
                                void (*callback)(char *text, void *param), void *param, float x,
                                float y, float width, float height) {
  GlimObject *box =
      make_box("GlimMakeTextFormBox", parent, initial, 1, nchars, x, y, width, height, kBoxTextY);
  if (box != nullptr) {
    box->edit_callback = callback;
    box->callback_param = param;
  }
  return box;
}

GlimObject *GlimMakeTextEditBox(GlimObject *parent, const char *initial, int rows, int cols,
                                float x, float y, float width, float height) {
  float text_y = height != 0.0f ? kEditBoxTextYNumerator / height : 0.0f;
  return make_box("GlimMakeTextEditBox", parent, initial, rows, cols, x, y, width, height, text_y);
}

// ---- changers -------------------------------------------------------------

void Glim_Modify_Text_Slant(GlimObject *obj, float slant) {
  if (obj != nullptr && obj->kind == GLIM_KIND_FORMBOX && obj->draw_kind != GLIM_DRAW_TEXT)
    obj = form_text(obj);
  if (obj != nullptr)
    glim::detail::set_text_shear(obj, -slant);
}

void Glim_Modify_Color(GlimObject *obj, GlimColor color) {
  if (obj != nullptr)
    GlimTranslateColor(obj->color, color);
}

void Glim_Modify_Text_Color(GlimObject *obj, GlimColor color) { Glim_Modify_Color(obj, color); }

void Glim_Modify_Text_Thickness(GlimObject *obj, float thickness) {
  if (obj != nullptr)
    obj->thickness = thickness;
}

void Glim_Modify_Text_Scale(GlimObject *obj, float scale) {
  if (obj != nullptr)
    obj->scale = scale;
}

void Glim_Modify_Text_Aspect(GlimObject *obj, float aspect) {
  if (obj != nullptr)
    obj->sqrtaspect = std::sqrt(aspect);
}

void Glim_Set_Text_Aspect(float aspect) { Glim_sqrtaspect = std::sqrt(aspect); }

void Glim_Modify_Text_Position(GlimObject *obj, float x, float y) {
  if (obj == nullptr)
    return;
  obj->x1 = x;
  obj->y1 = y;
  if (GlimObject *p = obj->parent) {
    obj->xleft = p->xleft + x * parent_width(p) * 0.01f;
    obj->ytop = p->ytop + parent_height(p) * y * 0.01f;
  } else {
    obj->xleft = x;
    obj->ytop = y;
  }
}

void Glim_Set_Text_Editable(GlimObject *obj, int flag) {
  if (obj == nullptr || obj->kind != GLIM_KIND_FORMBOX) {
    std::printf("Glim_Set_Text_Editable called on non-formbox object.\n");
    return;
  }
  obj->mouse_sensitive = flag != 0 ? 2 : 0;
}

void Glim_Modify_Text(GlimObject *obj, const char *string) {
  GlimObject *t = text_holder(obj);
  if (t == nullptr) {
    std::printf("Glim Error: Glim_Modify_Text on an object without text.\n");
    return;
  }
  std::free(t->text);
  t->text = strdup(string ? string : "");
  Glim_Display_Changed++;
}

void Glim_Modify_FormText_Aspect(GlimObject *formbox, float aspect) {
  GlimObject *t = formbox != nullptr ? form_text(formbox) : nullptr;
  if (t == nullptr)
    return;
  t->scale = 1.0f;
  t->sqrtaspect = std::sqrt(aspect);
  float w = 0, h = 0;
  Glim_Get_Text_Size(t, &w, &h);
  if (h > 0)
    t->scale =
        static_cast<float>((formbox->ybottom - formbox->ytop) * glim::detail::kLabelLineShare / h);
}

// ---- readers and measurers --------------------------------------------------

void Glim_Get_Text(GlimObject *obj, char *buffer, int size) {
  if (buffer == nullptr || size <= 0)
    return; // nothing can be written safely
  GlimObject *t = text_holder(obj);
  const char *s = (t != nullptr && t->text != nullptr) ? t->text : "";
  std::strncpy(buffer, s, static_cast<size_t>(size));
  buffer[size - 1] = '\0';
}

void Glim_Get_String_Size(GlimObject *obj, const char *string, int length, int *fit, float *width,
                          float *height) {
  if (obj == nullptr) {
    if (width)
      *width = 0;
    if (height)
      *height = 0;
    return;
  }
  if (string == nullptr)
    string = "";
  int n = length > 0 ? length : static_cast<int>(std::strlen(string));
  const GlimFont *font = glim::detail::text_font(obj);
  const float w_unit = char_unit(obj);
  double w = 0.0;
  if (font->glyphs != nullptr) {
    const float room = obj->parent ? parent_width(obj->parent) : 0.0f;
    for (int i = 0; i < n && string[i] != '\0'; ++i) {
      int c = static_cast<unsigned char>(string[i]);
      float adv;
      const GlimGlyph *g = glyph_of(font, c);
      const GlimGlyph *upper =
          (g == nullptr && std::islower(c)) ? glyph_of(font, std::toupper(c)) : nullptr;
      if (g != nullptr)
        adv = static_cast<float>(w_unit * g->advance);
      else if (upper != nullptr)
        adv = static_cast<float>(kSmallCapMeasure * w_unit * upper->advance);
      else
        adv = static_cast<float>(kMissingGlyphMeasure * w_unit);
      if (fit != nullptr && obj->parent != nullptr && w + adv > room) {
        *fit -= n - i;
        break;
      }
      w += adv;
    }
    w *= kOutlineWidthFactor;
  } else {
    w = static_cast<double>(n) * w_unit;
    if (fit != nullptr && obj->parent != nullptr && w_unit > 0) {
      // A label has no box of its own: it may use its parent's box from
      // where it starts.
      float own = obj->xright - obj->xleft;
      if (!(own > 0))
        own = obj->parent->xright - obj->xleft;
      int k = std::max(0, static_cast<int>(std::floor(own / w_unit)));
      if (k < n) {
        *fit = k;
        w = static_cast<double>(k) * w_unit;
      }
    }
  }
  if (width)
    *width = static_cast<float>(w);
  if (height)
    *height = line_height(obj, font);
}

void Glim_Get_Character_Size(GlimObject *obj, float *width, float *height) {
  if (obj != nullptr && obj->draw_kind != GLIM_DRAW_TEXT)
    std::printf("Glim Error: Glim_Get_Character_Size on non-text object (%d).\n", obj->draw_kind);
  Glim_Get_String_Size(obj, "X", 1, nullptr, width, height);
}

void Glim_Get_Text_Size(GlimObject *obj, float *width, float *height) {
  if (obj != nullptr && obj->draw_kind != GLIM_DRAW_TEXT)
    std::printf("Glim Error: Glim_Get_Text_Size on non-text object (%d).\n", obj->draw_kind);
  Glim_Get_String_Size(obj, obj ? obj->text : nullptr, 0, nullptr, width, height);
}

// ---- layout -----------------------------------------------------------------

void Glim_FitTextInPanel(GlimObject *obj) {
  if (obj == nullptr || obj->kind != GLIM_KIND_TEXT) {
    std::printf("Warning: Glim_FitTextInPanel called on non-text object.\n");
    return;
  }
  GlimObject *p = obj->parent;
  if (p == nullptr)
    return;
  obj->sqrtaspect = 1.0f;
  obj->scale = 1.0f;
  obj->x1 = 0.0f;
  obj->xleft = p->xleft;
  // Without a size to fit, or nothing to fit into, the text stays at scale 1.
  glim::detail::fit_label_to_box(obj, parent_width(p), parent_height(p));
}

void Glim_center_text(GlimObject *obj) {
  if (obj == nullptr || obj->parent == nullptr)
    return;
  float w = 0, h = 0;
  Glim_Get_Text_Size(obj, &w, &h);
  float pw = parent_width(obj->parent), ph = parent_height(obj->parent);
  if (pw <= 0 || ph <= 0)
    return;
  Glim_move_object(obj, 1, (pw - w) * 50.0f / pw, (ph - h) * 50.0f / ph);
}

GlimObject *GlimSetWindowTitle(GlimObject *window, const char *title, GlimColor color) {
  GlimObject *frame = window ? window->parent : nullptr;
  if (frame == nullptr) {
    std::printf("Glim Error: GlimSetWindowTitle on an object without a window frame.\n");
    return nullptr;
  }
  GlimObject *t = GlimMakeTextLabel(frame, title, color, 1.0f, 1.0f, kTitleX, kTitleY);
  t->sqrtaspect = 1.0f;
  t->scale = 1.0f;
  t->x1 = kTitleX;
  const double fw = parent_width(frame), fh = parent_height(frame);
  t->xleft = static_cast<float>(frame->xleft + 0.01 * kTitleX * fw);
  float w = 0, h = 0;
  Glim_Get_Text_Size(t, &w, &h);
  if (fw <= 0 || fh <= 0 || h <= 0)
    return t;
  double tw = w;
  if (tw / fw < kTitleWidth)
    tw = kTitleWidth * fw;
  const glim::detail::LabelFit fit =
      glim::detail::fit_text(tw, h, fw, glim::detail::kLabelLineShare * fh, kTitleWidth);
  if (fit.ok) {
    t->sqrtaspect = fit.sqrtaspect;
    t->scale = fit.scale;
  }
  return t;
}

void Glim_Right_Justify_Formbox(GlimObject *formbox) {
  justify_formbox(formbox, "Glim_RightJustify_Formbox", [](int pad) { return pad; });
}

void Glim_Center_Justify_Formbox(GlimObject *formbox) {
  justify_formbox(formbox, "Glim_Center_Justify_Formbox",
                  [](int pad) { return pad >= 2 ? pad / 2 : 0; });
}

// ---- drawing ------------------------------------------------------------------

void Glim_Draw_Text(GlimObject *obj) { Glim_Draw_String(obj); }

void Glim_Draw_String(GlimObject *obj) {
  if (obj == nullptr || obj->text == nullptr || obj->text[0] == '\0')
    return;
  GlimFont *font = glim::detail::text_font(obj);
  glim::detail::ensure_font_lists(font);
  if (font->list_base == 0)
    return;
  const float w_unit = char_unit(obj);
  const float h = line_height(obj, font);
  const bool vertical = glim::detail::text_vertical(obj);
  const bool multi_line = obj->kind == GLIM_KIND_FORMBOX && obj->rows > 1;
  float line_step; // pen drop per newline, in the scaled glyph coordinates

  auto set_look = [&] {
    Glim_letter_orientation = vertical ? 1 : 0;
    glColor4fv(obj->color);
    glLineWidth(obj->thickness > 0 ? obj->thickness : 1.0f);
  };
  if (!multi_line) {
    set_look();
    glTranslatef(obj->xleft, obj->first_row * h - obj->ytop, obj->z);
    if (vertical)
      glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glScalef(w_unit, static_cast<float>(kLineHeight * obj->scale / obj->sqrtaspect), 1.0f);
    // One line height H in window units, whatever the scale.
    line_step = font->ascent - font->descent;
  } else {
    const float e = static_cast<float>(kRowEm * h);
    const float pitch = obj->parent ? parent_height(obj->parent) / (obj->rows + 0.5f) : h;
    glTranslatef(obj->xleft, obj->first_row * pitch - obj->ytop, obj->z);
    glScalef(w_unit, e > 0 ? pitch / e : 1.0f, 1.0f);
    set_look();
    if (vertical)
      glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    line_step = e;
  }
  if (const float shear = glim::detail::text_shear(obj); shear != 0.0f)
    Glim_glShear(0.0f, 0.0f, -shear, 0.0f, 0.0f, 0.0f);

  // Every byte selects one of the font's own lists (both fonts have one for
  // each of the 256 byte values).
  glListBase(font->list_base - static_cast<GLuint>(font->first_char));
  for (const auto &run :
       glim::detail::text_runs(obj->text, obj->text_offset, obj->first_row, obj->rows)) {
    glPushMatrix();
    glTranslatef(0.0f, -line_step * static_cast<float>(run.line), 0.0f);
    glPolygonOffset(0.0f, static_cast<float>(run.line));
    glCallLists(run.count, GL_UNSIGNED_BYTE, obj->text + run.start);
    glPopMatrix();
  }
  Glim_letter_orientation = 0;
}
