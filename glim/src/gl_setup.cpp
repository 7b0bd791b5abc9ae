// gl_setup.cpp - the GL state the renderer draws in: view box and camera,
// depth test and culling, the shear matrix, error reporting, and the
// defaults, viewport, blending and first clear that start-up and the update
// loop ask for. The GLX context itself is window_x11.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

void GlimSetViewWindow(float left, float right, float bottom, float top, float near_plane,
                       float far_plane) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(left, right, bottom, top, near_plane, far_plane);
}

void GlimSetCameraPosition(float eye_x, float eye_y, float eye_z, float center_x, float center_y,
                           float center_z, float up_x, float up_y, float up_z) {
  glMatrixMode(GL_MODELVIEW);
  gluLookAt(eye_x, eye_y, eye_z, center_x, center_y, center_z, up_x, up_y, up_z);
}

void Glim_Set_Camera(float left, float right, float bottom, float top, float near_plane,
                     float far_plane, float eye_x, float eye_y, float eye_z) {
  GlimCameraPosition.eye[0] = eye_x;
  GlimCameraPosition.eye[1] = eye_y;
  GlimCameraPosition.eye[2] = eye_z;
  GlimCameraPosition.center[0] = GlimCameraPosition.center[1] = GlimCameraPosition.center[2] = 0;
  GlimCameraPosition.near_plane = near_plane;
  GlimCameraPosition.far_plane = far_plane;
  GlimSetViewWindow(left, right, bottom, top, near_plane, far_plane);
  GlimSetCameraPosition(eye_x, eye_y, eye_z, 0, 0, 0, 0, 1, 0);
}

void GlimInitLighting(void) {
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
}

void Glim_glShear(float a, float b, float c, float d, float e, float f) {
  // Column-major: columns (1,a,b,0), (c,1,d,0), (e,f,1,0), (0,0,0,1).
  const GLfloat m[16] = {1, a, b, 0, c, 1, d, 0, e, f, 1, 0, 0, 0, 0, 1};
  glMultMatrixf(m);
}

int Glim_snifferrors(int code) {
  constexpr int kMaxErrorsReported = 64; // a lost context can report errors for ever
  int count = 0;
  for (GLenum err = glGetError(); err != GL_NO_ERROR && count < kMaxErrorsReported;
       err = glGetError()) {
    std::printf("GL error %d: %s\n", code, reinterpret_cast<const char *>(gluErrorString(err)));
    ++count;
  }
  return count;
}

namespace glim::detail {

void init_gl_defaults(bool blend, bool multisample, bool verbose) {
  glDisable(GL_LIGHTING);
  glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
  if (blend) {
    if (multisample) {
      if (verbose) {
        std::printf("Enabling MultiSampling\n");
      }
      constexpr GLenum kMultisample = 0x809D;           // GL_MULTISAMPLE
      constexpr GLenum kMultisampleFilterHint = 0x8534; // GL_MULTISAMPLE_FILTER_HINT_NV
      glEnable(kMultisample);
      glHint(kMultisampleFilterHint, GL_NICEST);
    }
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  }
}

void set_viewport(int width, int height) { glViewport(0, 0, width, height); }

void set_blending(bool on) {
  if (on) {
    glEnable(GL_BLEND);
  } else {
    glDisable(GL_BLEND);
  }
}

void clear_and_swap() {
  glClearColor(0.8f, 0.8f, 0.85f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  Glim_swap_buffers();
}

} // namespace glim::detail
