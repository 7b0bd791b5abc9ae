// ref_gl.cpp - the reference picture: the outer window's grey, the raised
// black plot panel with its bevels, the yellow frame, tick labels and titles
// as filled character cells, the grey grid and the 721 red segments of the
// signal, all in the toolkit's percent coordinates (x 0..100, y 0..-100).
#include "ref_gl.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace refgl {

namespace {

// Module state shared by every function below; open_window must run first, since draw_frame and
// pump_events use dpy without checking it.
Display *dpy = nullptr;
Window win = 0;
GLXContext ctx = nullptr;
int width = 640, height = 480;
// Zero until the first accum9 frame compiles the scene; later accum9 frames replay that list
// whatever data they are given.
GLuint scene_list = 0;

// Plot panel box (percent of the window) and the frame inside it.
constexpr float PL = 2, PT = 4, PW = 96, PH = 90;
// Maps percent of the plot panel to percent of the window, e.g. px(21) = 2 + 96 * 21 / 100 =
// 22.16.
float px(float f) { return PL + PW * f / 100.0f; }
float py(float f) { return PT + PH * f / 100.0f; }

// y is negated because the projection runs y from -100 at the bottom to 0 at the top, so positive
// percent y goes down the window.
void vtx(float x, float y, float z) { glVertex3f(x, -y, z); }

// A text label drawn as one filled cell per character.
void label(float x, float y, float ch_w, float ch_h, int chars, float z) {
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < chars; ++i) {
    // Each cell is 70% of the character pitch, leaving a gap between cells; with ch_w 1.3 a cell
    // is 0.91 wide.
    const float l = x + static_cast<float>(i) * ch_w, r = l + ch_w * 0.7f;
    // After the y negation both triangles wind counter-clockwise, which keeps them from being
    // removed by the back-face culling set up in setup_view.
    vtx(l, y, z);
    vtx(l, y + ch_h, z);
    vtx(r, y + ch_h, z);
    vtx(l, y, z);
    vtx(r, y + ch_h, z);
    vtx(r, y, z);
  }
  glEnd();
}

void draw_scene(const plot_data &d, bool smooth) {
  const float z = 2.0f;
  // Raised panel: two bevels and the face.
  const float L = PL, R = PL + PW, T = PT, B = PT + PH, bw = 0.6f;
  // All eight triangles, four bevel strips and the two-triangle face, are drawn in the single
  // black set just above.
  glBegin(GL_TRIANGLES);
  glColor3f(0, 0, 0);
  vtx(L, T, z);
  vtx(L, B, z);
  vtx(L + bw, B - bw, z);
  vtx(L, T, z);
  vtx(L + bw, B - bw, z);
  vtx(L + bw, T + bw, z);
  vtx(L, T, z);
  vtx(L + bw, T + bw, z);
  vtx(R - bw, T + bw, z);
  vtx(L, T, z);
  vtx(R - bw, T + bw, z);
  vtx(R, T, z);
  vtx(R, T, z);
  vtx(R - bw, T + bw, z);
  vtx(R - bw, B - bw, z);
  vtx(R, T, z);
  vtx(R - bw, B - bw, z);
  vtx(R, B, z);
  vtx(R, B, z);
  vtx(R - bw, B - bw, z);
  vtx(L + bw, B - bw, z);
  vtx(R, B, z);
  vtx(L + bw, B - bw, z);
  vtx(L, B, z);
  // With this glOrtho a larger z is nearer, so the face at 2.04 wins the depth test over the
  // bevels at 2, and lines at lz 3 lie over both.
  vtx(L + bw, T + bw, 2.04f);
  vtx(L + bw, B - bw, 2.04f);
  vtx(R - bw, B - bw, 2.04f);
  vtx(L + bw, T + bw, 2.04f);
  vtx(R - bw, B - bw, 2.04f);
  vtx(R - bw, T + bw, 2.04f);
  glEnd();
  const float lz = 3.0f;
  // Line smoothing only takes effect with alpha blending, and both are switched off again after
  // the signal, so labels and later frames are drawn without them.
  if (smooth) {
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // Frame.
  glColor3f(1, 1, 0);
  glLineWidth(2);
  // The frame bounds the data area, x 21..96 and y 5..84 of the panel, the same box the signal is
  // scaled into.
  glBegin(GL_LINE_LOOP);
  vtx(px(21), py(5), lz);
  vtx(px(96), py(5), lz);
  vtx(px(96), py(84), lz);
  vtx(px(21), py(84), lz);
  glEnd();
  // Grid.
  glColor3f(0.25f, 0.25f, 0.25f);
  glLineWidth(1);
  glBegin(GL_LINES);
  for (int i = 1; i <= 3; ++i) {
    // Vertical lines fall every 200 of the 722 samples: for i = 1, 21 + 75 * 200 / 722 = 41.78;
    // they end half a percent inside the frame.
    const float gx = px(21 + 75.0f * static_cast<float>(i) * 200.0f / 722.0f);
    vtx(gx, py(5.5f), lz);
    vtx(gx, py(83.5f), lz);
    // Horizontal lines split the 79-percent height into quarters: for i = 1, 5 + 19.75 = 24.75.
    const float gy = py(5 + 79.0f * static_cast<float>(i) / 4.0f);
    vtx(px(21.5f), gy, lz);
    vtx(px(95.5f), gy, lz);
  }
  glEnd();
  // Signal.
  glColor3f(1, 0, 0);
  glBegin(GL_LINE_STRIP);
  const float span = d.ymax - d.ymin;
  for (std::size_t i = 0; i < d.y.size(); ++i) {
    const float x = static_cast<float>(i) * 75.0f / 722.0f + 21.0f;
    // Inverted so ymax lands at the top edge 5 and ymin at 84; the last sample's x is 21 + 75 *
    // 721 / 722 = 95.9, just inside the frame.
    const float y = (d.ymax - d.y[i]) * 79.0f / span + 5.0f;
    vtx(px(x), py(y), lz);
  }
  glEnd();
  if (smooth) {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
  }
  // Tick labels and titles.
  glColor3f(1, 1, 1);
  for (int i = 0; i < 4; ++i) {
    // One three-cell label starts one percent left of each grid column, including the left frame
    // edge, below the frame at 86.
    label(px(20 + 75.0f * static_cast<float>(i) * 200.0f / 722.0f), py(86), 1.3f, 2.5f, 3, lz);
  }
  for (int i = 0; i < 5; ++i) {
    label(px(14), py(4 + 19.0f * static_cast<float>(i)), 1.3f, 2.5f, 4, lz);
  }
  glColor3f(1, 1, 0);
  label(px(45), py(93), 1.6f, 3.0f, 9, lz);
  label(px(1), py(40), 1.6f, 3.0f, 5, lz);
}

void setup_view() {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Maps x 0..100 left to right and y -100..0 bottom to top, matching vtx's negation; the depth
  // range easily covers the z values 2 to 3 used.
  glOrtho(0, 100, -100, 0, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glClearColor(0.75f, 0.75f, 0.75f, 1);
}

} // namespace

bool open_window(const char *title, int w, int h, bool accum, int x) {
  width = w;
  height = h;
  dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    return false;
  }
  // A depth buffer is always requested for the z layering; the accumulation channels only when
  // accum is set.
  int plain[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 12, None};
  int with_accum[] = {GLX_RGBA,
                      GLX_DOUBLEBUFFER,
                      GLX_DEPTH_SIZE,
                      12,
                      GLX_ACCUM_RED_SIZE,
                      8,
                      GLX_ACCUM_GREEN_SIZE,
                      8,
                      GLX_ACCUM_BLUE_SIZE,
                      8,
                      None};
  XVisualInfo *vi = glXChooseVisual(dpy, DefaultScreen(dpy), accum ? with_accum : plain);
  if (vi == nullptr) {
    return false;
  }
  ctx = glXCreateContext(dpy, vi, nullptr, True);
  XSetWindowAttributes swa;
  std::memset(&swa, 0, sizeof swa);
  swa.colormap = XCreateColormap(dpy, RootWindow(dpy, vi->screen), vi->visual, AllocNone);
  // StructureNotifyMask is needed for the MapNotify the loop below waits on, and ExposureMask for
  // the repaints pump_events reports.
  swa.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask;
  win = XCreateWindow(dpy, RootWindow(dpy, vi->screen), x, 0, static_cast<unsigned>(w),
                      static_cast<unsigned>(h), 0, vi->depth, InputOutput, vi->visual,
                      CWColormap | CWEventMask, &swa);
  XStoreName(dpy, win, title);
  XFree(vi);
  XMapWindow(dpy, win);
  // Blocks until the window is mapped before making the context current; any other events that
  // arrive first are discarded.
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type == MapNotify) {
      break;
    }
  }
  glXMakeCurrent(dpy, win, ctx);
  setup_view();
  return true;
}

void draw_frame(const plot_data &d, quality q) {
  if (q == quality::accum9) {
    if (scene_list == 0) {
      scene_list = glGenLists(1);
      glNewList(scene_list, GL_COMPILE);
      draw_scene(d, false);
      glEndList();
    }
    glClear(GL_ACCUM_BUFFER_BIT);
    // A 3x3 grid of sub-pixel offsets, converted from pixels to percent units: 0.5 pixel at width
    // 640 is 0.078.
    const float jit[3] = {0.167f, 0.5f, 0.833f};
    // Each pass clears, draws the shifted scene and adds a ninth of it to the accumulation buffer;
    // GL_RETURN then writes the average back.
    for (int i = 0; i < 9; ++i) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glPushMatrix();
      glTranslatef(jit[i % 3] * 100.0f / static_cast<float>(width),
                   jit[i / 3] * 100.0f / static_cast<float>(height), 0);
      glCallList(scene_list);
      glPopMatrix();
      glAccum(GL_ACCUM, 1.0f / 9.0f);
    }
    glAccum(GL_RETURN, 1.0f);
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw_scene(d, q == quality::smooth);
  }
  glXSwapBuffers(dpy, win);
  // glFinish after the swap makes each draw_frame wait for the GPU, so timing loops count finished
  // frames.
  glFinish();
}

// Returns -1 before open_window or after close_window, letting callers leave the X connection out
// of poll.
int connection_fd() { return dpy != nullptr ? ConnectionNumber(dpy) : -1; }

bool pump_events() {
  bool repaint = false;
  // Drains every queued event and reports only whether any was an Expose, so the caller redraws
  // once per batch.
  while (XPending(dpy) > 0) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    repaint = repaint || ev.type == Expose;
  }
  return repaint;
}

void close_window() {
  if (dpy != nullptr) {
    glXMakeCurrent(dpy, None, nullptr);
    glXDestroyContext(dpy, ctx);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    // Resetting dpy makes a second call do nothing.
    dpy = nullptr;
  }
}

plot_data test_signal(int variant) {
  plot_data d;
  d.y.resize(722);
  float lo = 1e30f, hi = -1e30f;
  for (int i = 0; i < 722; ++i) {
    const float t = static_cast<float>(i) / 128.0f;
    // Beat phase in [0, 1): variant 0 gives one period per 128 samples, about 5.6 periods in 722;
    // each variant step adds 5% to the rate, repeating every 7.
    const float beat = std::fmod(t * (1.0f + 0.05f * static_cast<float>(variant % 7)), 1.0f);
    // A slow sine plus narrow Gaussians at phases 0.3 and 0.6 and a small negative one at 0.33.
    const float v = 0.15f * std::sin(6.2831853f * t * 0.3f) +
                    1.2f * std::exp(-std::pow((beat - 0.3f) / 0.02f, 2.0f)) -
                    0.2f * std::exp(-std::pow((beat - 0.33f) / 0.02f, 2.0f)) +
                    0.3f * std::exp(-std::pow((beat - 0.6f) / 0.06f, 2.0f));
    d.y[static_cast<std::size_t>(i)] = v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The 0.5 margins keep the trace off the frame edges and make ymax - ymin at least 1, so
  // draw_scene never divides by zero here.
  d.ymin = lo - 0.5f;
  d.ymax = hi + 0.5f;
  return d;
}

} // namespace refgl
