// scene.cpp - one pass over the object tree: the pre-order walk with its
// stack of clip rectangles, the dispatch to the drawers by draw_kind, the
// deferred user display lists, the window level, the caret, and the
// single-object update. The drawers are drawers.cpp's and text.cpp's;
// quality levels and antialiasing are render_quality.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Display lists of user-defined objects met during one walk, called after
// everything else, the last one met first.
std::vector<int> glim_tmp_callitems;

struct ClipRect {
  float l, r, t, b;
  const GlimObject *owner;
};
std::vector<ClipRect> clip_stack;

void scissor_to(float l, float r, float t, float b) {
  // Edges are rounded to whole pixels the way the drawn boxes' edges are.
  const float W = static_cast<float>(GlimWindowSizeX) * 0.01f;
  const float H = static_cast<float>(GlimWindowSizeY) * 0.01f;
  const auto px = [](float v) { return static_cast<GLint>(std::lround(v)); };
  const GLint x0 = px(l * W);
  const GLint y0 = px((100.0f - b) * H);
  const GLint x1 = std::max(x0, px(r * W));
  const GLint y1 = std::max(y0, px((100.0f - t) * H));
  glScissor(x0, y0, x1 - x0, y1 - y0);
}

void scissor_to_stack_top() {
  if (clip_stack.empty()) {
    glScissor(0, 0, GlimWindowSizeX, GlimWindowSizeY);
  } else {
    const ClipRect &c = clip_stack.back();
    scissor_to(c.l, c.r, c.t, c.b);
  }
}

// Errors named by the object-by-object walk of the current scene.
int errors_named = 0;

void report_draw_errors(int draw_kind) {
  const int n = Glim_snifferrors(2003);
  errors_named += n;
  if (n > 0) {
    std::printf("Glim ERROR: Drawing %d\n", draw_kind);
    std::printf("%d %d\n", n, 0);
  }
}

// Runs of line objects that share colour and width go out as one
// glBegin/glEnd: the segments are drawn in the same order with the same
// state, so the picture is the same as with one draw per line.
class LineBatch {
public:
  static bool fits(const GlimObject *o) {
    return o->draw_kind == GLIM_DRAW_LINE && !o->invisible && !glim::detail::line_stippled(o);
  }
  void add(const GlimObject *o) {
    if (open_ && (std::memcmp(color_, o->color, sizeof color_) != 0 || width_ != o->thickness)) {
      close();
    }
    if (!open_) {
      std::memcpy(color_, o->color, sizeof color_);
      width_ = o->thickness;
      glColor4f(color_[0], color_[1], color_[2], color_[3]);
      glLineWidth(width_);
      glBegin(GL_LINES);
      open_ = true;
    }
    glVertex3f(o->xleft, -o->ytop, o->z);
    glVertex3f(o->xright, -o->ybottom, o->z);
  }
  void close() {
    if (open_) {
      glEnd();
      open_ = false;
    }
  }

private:
  bool open_ = false;
  float color_[4] = {};
  float width_ = 0;
};

void draw_object(GlimObject *obj, bool with_outer_window, bool check_each) {
  // A line draws without touching the matrix.
  const bool keeps_matrix = obj->draw_kind == GLIM_DRAW_LINE;
  if (!keeps_matrix) {
    glPushMatrix();
  }
  switch (obj->draw_kind) {
  case GLIM_DRAW_PANEL:
    if (obj->subtype != GLIM_PANEL_INVISIBLE && (with_outer_window || obj != GlimOuterWindow)) {
      Glim_Draw_Panel(obj);
    }
    break;
  case GLIM_DRAW_BUTTON:
  case GLIM_DRAW_RADIO_FIRST:
  case GLIM_DRAW_RADIO:
  case GLIM_DRAW_TOGGLE:
    Glim_Draw_Panel(obj);
    break;
  case GLIM_DRAW_TEXT:
    glim::detail::draw_text_object(obj);
    break;
  case GLIM_DRAW_LINE:
    Glim_Draw_Line(obj);
    break;
  case GLIM_DRAW_TRIANGLE:
    Glim_Draw_Triangle(obj);
    break;
  case GLIM_DRAW_DISK:
    Glim_Draw_Disk(obj);
    break;
  case GLIM_DRAW_CIRCLE:
    Glim_Draw_Circle(obj);
    break;
  case GLIM_DRAW_BOX:
    Glim_Draw_Box(obj);
    break;
  case GLIM_DRAW_USER_GL:
    glim_push_callitem(obj->list_id);
    break;
  case GLIM_DRAW_NOTHING:
    break;
  default:
    std::printf("unknown draw object %d\n", obj->draw_kind);
    break;
  }
  if (!keeps_matrix) {
    glPopMatrix();
  }
  if (check_each) {
    report_draw_errors(obj->draw_kind);
  }
}

// One pre-order walk of the tree, drawing. With check_each the GL error
// state is looked at after every object and every clip removal, naming the
// culprit; without, lines are batched and nothing is asked of GL until the
// caller's one check at the end. Returns the highest z met, or a value
// below kMinWindowLevel - 10 when the tree is empty.
// What a jittered accumulation pass must keep of the clear colour when the
// outer window (the whole window, 0..100 x 0..100) is not filled but
// cleared to its colour: where the shifted panel would not have reached,
// left of its left edge and below its bottom edge. Three quads in the clear
// colour whose edges are exactly the panel's, so the rasterizer gives every
// pixel on a shared edge to one side alone, as it does for two triangles.
void draw_outside_outer_window(float z) {
  GLfloat c[4] = {0, 0, 0, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
  glColor4f(c[0], c[1], c[2], c[3]);
  constexpr float kOut = 10.0f; // well past any sub-pixel shift
  // Counter-clockwise in GL (y up), as culling wants; the panel's corners
  // are (0, 0), (0, -100), (100, -100), (100, 0).
  const float quads[3][4][2] = {
      {{-kOut, 0}, {-kOut, -100}, {0, -100}, {0, 0}},                      // left
      {{0, -100}, {0, -100 - kOut}, {100, -100 - kOut}, {100, -100}},      // below
      {{-kOut, -100}, {-kOut, -100 - kOut}, {0, -100 - kOut}, {0, -100}}}; // corner
  glBegin(GL_TRIANGLES);
  for (const auto &q : quads) {
    for (int i : {0, 1, 2, 0, 2, 3}) {
      glVertex3f(q[i][0], q[i][1], z);
    }
  }
  glEnd();
}

float walk_and_draw(bool with_outer_window, bool outer_cleared, bool check_each) {
  clip_stack.clear();
  scissor_to_stack_top();
  float max_z = std::numeric_limits<float>::lowest();
  LineBatch batch;
  auto enter = [&](GlimObject *o) {
    max_z = std::max(max_z, o->z);
    const bool batched = glim::detail::scene_fast_paths && !check_each && LineBatch::fits(o) &&
                         !(o->clip_to_parent && o->parent != nullptr) && o->clip_object == nullptr;
    if (batched) {
      batch.add(o);
      return;
    }
    batch.close();
    bool own_scissor = false;
    if (o->clip_to_parent && o->parent != nullptr) {
      const GlimObject *p = o->parent;
      ClipRect c{p->xleft, p->xright, p->ytop, p->ybottom, o};
      if (!clip_stack.empty()) {
        const ClipRect &top = clip_stack.back();
        c.l = std::max(c.l, top.l);
        c.r = std::min(c.r, top.r);
        c.t = std::max(c.t, top.t);
        c.b = std::min(c.b, top.b);
      }
      clip_stack.push_back(c);
      scissor_to_stack_top();
    } else if (o->clip_object != nullptr) {
      const GlimObject *c = o->clip_object;
      scissor_to(c->xleft, c->xright, c->ytop, c->ybottom);
      own_scissor = true;
    }
    if (outer_cleared && o == GlimOuterWindow) {
      draw_outside_outer_window(o->z);
    } else if (!o->invisible) {
      draw_object(o, with_outer_window, check_each);
    }
    if (own_scissor) {
      scissor_to_stack_top();
    }
  };
  auto leave = [&](GlimObject *o) {
    if (!clip_stack.empty() && clip_stack.back().owner == o) {
      batch.close();
      clip_stack.pop_back();
      scissor_to_stack_top();
      if (check_each) {
        const GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
          ++errors_named;
          Glim_snifferrors(2004);
          std::printf("Glim ERROR: removing clip\n");
          std::printf("%d %d\n", static_cast<int>(err), 0);
        }
      }
    }
  };
  for (GlimObject *top = GlimRootObject; top != nullptr; top = top->next) {
    glim::detail::walk_subtree(top, enter, leave);
  }
  batch.close();
  return max_z;
}

} // namespace

void glim_push_callitem(int list) { glim_tmp_callitems.push_back(list); }

void GlimDrawAll_scene(int full) { glim::detail::draw_scene(full != 0, full != 0); }

namespace glim::detail {

bool outer_window_is_clear_colour(float rgba[4]) {
  const GlimObject *o = GlimOuterWindow;
  if (o == nullptr || GlimRootObject != o || o->next != nullptr || o->invisible ||
      o->draw_kind != GLIM_DRAW_PANEL || o->subtype != GLIM_PANEL_FLAT ||
      o->clip_object != nullptr || o->xleft > 0.0f || o->ytop > 0.0f || o->xright < 100.0f ||
      o->ybottom < 100.0f || glIsEnabled(GL_BLEND)) {
    return false;
  }
  const glim::detail::PanelLook look = glim::detail::panel_look(o);
  if (look.diamond || look.bevel != GLIM_PANEL_FLAT) {
    return false;
  }
  // Everything drawn must lie in front of the panel, as it would have had to
  // to be seen over it.
  bool in_front = true;
  for (GlimObject *c = o->children; c != nullptr && in_front; c = c->next) {
    glim::detail::walk_subtree(
        c, [&](GlimObject *d) { in_front = in_front && d->z > o->z; }, [](GlimObject *) {});
  }
  if (!in_front) {
    return false;
  }
  std::memcpy(rgba, look.face, sizeof look.face);
  return true;
}

void draw_scene(bool full, bool with_outer_window, bool outer_cleared) {
  // The outer window drawn by a clear instead: skipped in the walk.
  if (full) {
    float face[4];
    outer_cleared =
        glim::detail::scene_fast_paths && with_outer_window && outer_window_is_clear_colour(face);
    GLfloat saved[4] = {0, 0, 0, 0};
    if (outer_cleared) {
      glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
      glClearColor(face[0], face[1], face[2], face[3]);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (outer_cleared) {
      glClearColor(saved[0], saved[1], saved[2], saved[3]);
    }
  }
  glim_last_render_quality = glim_render_qual_level;
  glEnable(GL_SCISSOR_TEST);

  // Errors left from before the scene are not the scene's.
  const GLenum before = glGetError();
  float max_z = walk_and_draw(with_outer_window, outer_cleared, false);
  GLenum during = glGetError();
  errors_named = 0;
  if (during != GL_NO_ERROR) {
    // Something in the walk failed: walk again looking after every object,
    // so the culprit is named. A full frame is drawn again from nothing.
    glim_tmp_callitems.clear();
    if (full) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    max_z = walk_and_draw(with_outer_window, false, true);
  }
  const bool any = GlimRootObject != nullptr;

  if (!glim_tmp_callitems.empty()) {
    glEnable(GL_BLEND);
    for (auto it = glim_tmp_callitems.rbegin(); it != glim_tmp_callitems.rend(); ++it) {
      glCallList(static_cast<GLuint>(*it));
    }
    glim_tmp_callitems.clear();
    glDisable(GL_BLEND);
  }

  Glim_window_level = any ? std::max(max_z + 10.0f, kMinWindowLevel) : kMinWindowLevel;
  draw_caret();

  glDisable(GL_SCISSOR_TEST);
  if (glim_render_qual_level == 1) {
    smooth_window();
  }
  if (full) {
    GLenum err = glGetError();
    if (err == GL_NO_ERROR) {
      // What the object-by-object walk did not name is told here.
      err = before != GL_NO_ERROR ? before : (errors_named == 0 ? during : GL_NO_ERROR);
    }
    if (err != GL_NO_ERROR) {
      std::printf("GLError: %d\n", static_cast<int>(err));
    }
    Glim_swap_buffers();
  } else if (before != GL_NO_ERROR) {
    // An error left by whatever ran before this partial scene is still told.
    std::printf("GLError: %d\n", static_cast<int>(before));
  }
}

void reset_scene() {
  glim_tmp_callitems.clear();
  clip_stack.clear();
}

} // namespace glim::detail

void glim_update_draw_object(GlimObject *obj) {
  glim_suspend_quality_adjustments = 1;
  const int saved_level = glim_render_qual_level;
  if (glim_render_qual_level == 1) {
    if (glim_render_quality_hint * GLIM_FRAME_PERIOD < 0.1) {
      GlimDrawAll(1);
      Glim_Display_Changed = 0;
      glim_suspend_quality_adjustments = 0;
      return;
    }
    glim_render_qual_level = 0;
  }
  std::vector<int> saved_items;
  saved_items.swap(glim_tmp_callitems);
  GlimObject *saved_root = GlimRootObject;
  GlimObject *saved_parent = obj->parent;
  GlimObject *saved_next = obj->next;
  GlimRootObject = obj;
  obj->parent = nullptr;
  obj->next = nullptr;
  glClear(GL_DEPTH_BUFFER_BIT);
  Glim_swap_buffers();
  GlimDrawAll(0);
  Glim_swap_buffers();
  glFlush();
  GlimRootObject = saved_root;
  obj->parent = saved_parent;
  obj->next = saved_next;
  glim_tmp_callitems.swap(saved_items);
  glim_render_qual_level = saved_level;
  glim_suspend_quality_adjustments = 0;
}
