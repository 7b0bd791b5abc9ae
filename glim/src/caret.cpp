// caret.cpp - the text caret: where the I-beam of the focused text goes
// (scrolling the text to keep it inside its box) and drawing it at the end
// of each scene. Which text has the focus, and its cursor, are the keyboard
// code's (keyboard.cpp).
#include "glim_internal.h"

#include <GL/gl.h>

namespace glim::detail {

Caret place_caret(const CaretRequest &req) {
  GlimObject *f = req.focus;
  const GlimObject *box = f->parent;
  const float cw = req.char_width;
  const float ch = req.char_height;
  Caret c;
  c.x = (static_cast<float>(req.col - f->text_offset) - 0.07f) * cw + f->xleft;
  if (c.x > box->xright) {
    c.x = box->xright - 0.2f * cw;
    ++f->text_offset;
  } else if (c.x < box->xleft) {
    c.x = box->xleft + 0.2f * cw;
    --f->text_offset;
  }
  if (f->rows <= 1) {
    c.top = -f->ytop + 0.05f * ch;
    c.bottom = -f->ytop - 0.55f * ch;
  } else {
    // Scroll the box one row at a time until the caret's row shows.
    const float u = (box->ybottom - box->ytop) / (static_cast<float>(f->rows) + 0.5f);
    const int k = req.row;
    const int first = f->first_row;
    while (k - f->first_row < 0) {
      --f->first_row;
    }
    while (k - f->first_row >= f->rows) {
      ++f->first_row;
    }
    if (f->first_row != first) {
      follow_text_scroll(f); // the text scrollbar's knob goes along
    }
    const float shown = static_cast<float>(k - f->first_row);
    c.top = (0.05f - shown) * u - f->ytop;
    c.bottom = -f->ytop - (shown + 0.55f) * u;
  }
  c.bar_left = c.x - 0.15f * cw;
  c.bar_right = c.x + 0.2f * cw;
  return c;
}

// The text caret of the focused text as an I-beam.
void draw_caret() {
  CaretRequest req;
  if (glim_highlighted_text != nullptr || !caret_request(&req) || req.focus == nullptr ||
      req.focus->parent == nullptr) {
    return;
  }
  const Caret c = place_caret(req);
  const float z = req.focus->z;
  glColor4fv(Glim_BLACK);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  glVertex3f(c.x, c.top, z);
  glVertex3f(c.x, c.bottom, z);
  glVertex3f(c.bar_left, c.top, z);
  glVertex3f(c.bar_right, c.top, z);
  glVertex3f(c.bar_left, c.bottom, z);
  glVertex3f(c.bar_right, c.bottom, z);
  glEnd();
}

} // namespace glim::detail
