// render_quality.cpp - the adaptive render quality: GlimDrawAll measures each
// full frame and moves the level between plain drawing (0), plain with the
// CPU smoothing filter (1) and accumulation-buffer antialiasing with 9 or 16
// jittered passes (2, 3). One pass over the tree is scene.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr GLuint kCalllistUnallocated = 1938738;
GLuint glim_render_calllist = kCalllistUnallocated;

// Passes per antialiasing row and the sub-pixel jitter of each row; the
// row is the quality level - 1.
constexpr int glim_fullscrn_antialias[3] = {4, 9, 16};
constexpr float kJitterPoints[3][4] = {
    {0.25f, 0.75f, 0, 0}, {0.167f, 0.5f, 0.833f, 0}, {0.125f, 0.375f, 0.625f, 0.875f}};

float jitter(int row, int pass, bool y) {
  const int n = row + 2; // grid of n x n points, x varies fastest
  return kJitterPoints[row][y ? pass / n : pass % n];
}

constexpr double kFastFrame = 0.05;
constexpr double kVeryFastFrame = 0.025;
constexpr double kSlowFrame = 0.2;
constexpr int kTopQualityLevel = 3;
constexpr double kFilterBudget = 0.5;
constexpr double kFilterDrawBudget = 0.8;

// The CPU filter's buffer, kept between frames of the same size.
std::vector<unsigned char> glim_aapix;
long glim_aabuff_sz = -1;

// Full-scene antialiasing: the scene is compiled once and drawn jittered
// into the accumulation buffer.
void draw_accumulated(int level) {
  if (glim_render_calllist == kCalllistUnallocated) {
    glim_render_calllist = glGenLists(1);
  }
  const int row = level - 1;
  const int passes = glim_fullscrn_antialias[row];
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float w = static_cast<float>(std::max(1, viewport[2]));
  const float h = static_cast<float>(std::max(1, viewport[3]));
  // A plain outer window is drawn by clearing to its colour; the compiled
  // scene then keeps the clear colour only where the jittered panel would
  // not have reached.
  float face[4];
  const bool outer_cleared =
      glim::detail::scene_fast_paths && glim::detail::outer_window_is_clear_colour(face);
  GLfloat clear_colour[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_colour);
  glClear(GL_ACCUM_BUFFER_BIT);
  for (int i = 0; i < passes; ++i) {
    const float jx = jitter(row, i, false);
    const float jy = jitter(row, i, true);
    if (outer_cleared) {
      glClearColor(face[0], face[1], face[2], face[3]);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
    } else {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glPushMatrix();
    glTranslatef(jx * 100.0f / w, jy * 100.0f / h, 0);
    if (i == 0) {
      // The compiled scene includes the outer window unless it is cleared:
      // the passes clear the buffer, and the window's own colour must show.
      glNewList(glim_render_calllist, GL_COMPILE);
      glim::detail::draw_scene(false, true, outer_cleared);
      glEndList();
    }
    glCallList(glim_render_calllist);
    glPopMatrix();
    glAccum(GL_ACCUM, 1.0f / static_cast<float>(passes));
  }
  glAccum(GL_RETURN, 1.0f);
  Glim_swap_buffers();
}

// The scene at the current level, without adapting the level.
void draw_at_current_level(int full) {
  if (full && glim_render_qual_level > 1) {
    draw_accumulated(glim_render_qual_level);
  } else {
    GlimDrawAll_scene(full);
  }
}

} // namespace

void GlimDrawAll(int full) {
  const double t0 = glim_report_time();
  glim_highest_qual_tried = std::max(glim_highest_qual_tried, glim_render_qual_level);
  draw_at_current_level(full);
  if (glim_suspend_quality_adjustments || !full) {
    return;
  }
  const double d = static_cast<float>(glim_report_time() - t0);
  glim::detail::QualityState s;
  s.level = glim_render_qual_level;
  s.highest_tried = glim_highest_qual_tried;
  s.allow = allow_cpu_antialiasing != 0;
  s.have_accum = glim_got_accumbuf != 0;
  bool redraw = false;
  glim_render_qual_level =
      glim::detail::next_quality_level(s, d, GLIM_FRAME_PERIOD, glim_render_quality_hint, &redraw);
  if (redraw) {
    draw_at_current_level(full);
  }
}

void glim_deactivate_cpu_antialiasing(void) {
  glim_render_qual_level = 0;
  allow_cpu_antialiasing = 0;
}

namespace {

// The texture the smoothed pixels go back through: kept between frames, so
// a frame costs one upload and one quad instead of a new texture each time.
GLuint glim_aa_texture = 0;
int glim_aa_texture_w = 0;
int glim_aa_texture_h = 0;

// Draws W x H pixels (four bytes each, window order) over the window, pixel
// for pixel: a nearest-sampled texture on a quad whose texel centres fall
// on the pixel centres.
void draw_back(const unsigned char *px, int W, int H) {
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT |
               GL_CURRENT_BIT);
  if (glim_aa_texture == 0) {
    glGenTextures(1, &glim_aa_texture);
  }
  glBindTexture(GL_TEXTURE_2D, glim_aa_texture);
  if (W != glim_aa_texture_w || H != glim_aa_texture_h) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_BGRA, GL_UNSIGNED_BYTE, px);
    glim_aa_texture_w = W;
    glim_aa_texture_h = H;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_BGRA, GL_UNSIGNED_BYTE, px);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glMatrixMode(GL_TEXTURE);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, W, 0, H, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(1, 0);
  glVertex2f(static_cast<float>(W), 0);
  glTexCoord2f(1, 1);
  glVertex2f(static_cast<float>(W), static_cast<float>(H));
  glTexCoord2f(0, 1);
  glVertex2f(0, static_cast<float>(H));
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_TEXTURE);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

} // namespace

namespace glim::detail {

// Reads the window back, smooths it and draws it over the window, unless
// that takes too long, in which case the level drops to 0.
void smooth_window() {
  const int W = GlimWindowSizeX;
  const int H = GlimWindowSizeY;
  // Four bytes a pixel in the window's own order, so that neither the read
  // nor the draw converts; the filter treats every channel alike.
  const long size = static_cast<long>(W) * H * 4;
  if (size <= 0) {
    return;
  }
  // The pixels go back with their lower-left corner at the window's.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, W, 0, H, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glRasterPos2i(0, 0);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  if (size != glim_aabuff_sz) {
    GLfloat pos[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    if (pos[0] != 0.0f || pos[1] != 0.0f) {
      glim_render_qual_level = 0;
      glim_aabuff_sz = -1;
      return;
    }
    glim_aapix.assign(static_cast<std::size_t>(size), 0);
    glim_aabuff_sz = size;
  }
  const GLenum params[6] = {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS,
                            GL_PACK_ALIGNMENT,  GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST};
  GLint saved[6];
  for (int i = 0; i < 6; ++i) {
    glGetIntegerv(params[i], &saved[i]);
    glPixelStorei(params[i], params[i] == GL_PACK_ALIGNMENT ? 1 : 0);
  }
  const double t0 = glim_report_time();
  glReadPixels(0, 0, W, H, GL_BGRA, GL_UNSIGNED_BYTE, glim_aapix.data());
  const double hint = glim_render_quality_hint;
  if ((glim_report_time() + glim_aatime - t0) * hint < kFilterBudget) {
    glim::detail::smooth_pixels(glim_aapix.data(), W, H, 4);
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if ((glim_report_time() + glim_aatime - t0) * hint < kFilterDrawBudget) {
      draw_back(glim_aapix.data(), W, H);
    } else {
      glim_render_qual_level = 0;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    if (glim_render_qual_level != 0) {
      glim_aatime = (glim_report_time() + glim_aatime - t0) * 0.5;
    }
  } else {
    glim_render_qual_level = 0;
  }
  for (int i = 0; i < 6; ++i) {
    glPixelStorei(params[i], saved[i]);
  }
}

int next_quality_level(const QualityState &s, double draw_seconds, double frame_period, double hint,
                       bool *redraw_now) {
  *redraw_now = false;
  const double d = draw_seconds;
  const double F = frame_period;
  const double c = (d > F ? 0.35 * d + 0.65 * F : (0.6 * d + F) * 0.4) * hint;
  if (c < kFastFrame) {
    if (s.allow && s.level == s.highest_tried && s.level < kTopQualityLevel &&
        (s.have_accum || s.level == 0)) {
      *redraw_now = c < kVeryFastFrame;
      return s.level + 1;
    }
    return s.level;
  }
  if (s.level > 0 && c > kSlowFrame) {
    return s.level - 1;
  }
  return s.level;
}

bool idle_upgrade_allowed(double idle_seconds) {
  return allow_cpu_antialiasing &&
         std::min(glim_render_qual_level, 2) >= glim_last_render_quality &&
         idle_seconds > kIdleUpgradeDelay && (glim_got_accumbuf || glim_render_qual_level == 0);
}

void smooth_pixels(unsigned char *px, int width, int height, int channels) {
  // Every new value depends only on values not yet filtered: its own, its
  // right and left neighbours in the row and the one in the next row up
  // (filtered later). Working from a copy of the row's old values keeps the
  // inner loop free of dependencies, so the compiler can vectorise it.
  const int stride = width * channels;
  if (width < 3 || height < 3) {
    return;
  }
  static std::vector<unsigned char> old;
  old.resize(static_cast<std::size_t>(stride));
  const unsigned char *o = old.data();
  const int c = channels;
  for (int row = 1; row <= height - 2; ++row) {
    unsigned char *line = px + static_cast<std::ptrdiff_t>(row) * stride;
    const unsigned char *up = line + stride;
    std::copy(line, line + stride, old.begin());
    for (int i = c; i < stride - c; ++i) {
      const unsigned v = o[i];
      line[i] = static_cast<unsigned char>((v + ((o[i + c] + up[i] + v + o[i - c]) >> 2)) >> 1);
    }
  }
}

void smooth_rgb(unsigned char *px, int width, int height) { smooth_pixels(px, width, height, 3); }

void reset_render_quality() {
  glim_aapix.clear();
  glim_aapix.shrink_to_fit();
  glim_aabuff_sz = -1;
}

} // namespace glim::detail
