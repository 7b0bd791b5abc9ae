// x_window.cpp - reading a window back through a second X connection, and
// the window manager's close request, for the toolkit's drawing tests.
#include "x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace testsupport {

Rgb Snapshot::at_percent(float x, float y) const {
  // The percentage is truncated to a pixel and then clamped into the image; example: width 200 and
  // x = 100 give px = 200, which is clamped to 199.
  int px = static_cast<int>(x * 0.01f * static_cast<float>(width));
  int py = static_cast<int>(y * 0.01f * static_cast<float>(height));
  px = px < 0 ? 0 : (px >= width ? width - 1 : px);
  py = py < 0 ? 0 : (py >= height ? height - 1 : py);
  return at(px, py);
}

bool Snapshot::save_ppm(const std::string &path) const {
  // The unique_ptr closes the file when the function returns.
  std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) {
    return false;
  }
  // PPM header: magic, width and height, then the largest channel value; the pixels follow as raw
  // RGB bytes in row order, three per pixel.
  std::fprintf(f.get(), "P6\n%d %d\n255\n", width, height);
  for (const Rgb &p : pixels) {
    const unsigned char bytes[3] = {static_cast<unsigned char>(p.r),
                                    static_cast<unsigned char>(p.g),
                                    static_cast<unsigned char>(p.b)};
    std::fwrite(bytes, 1, 3, f.get());
  }
  return true;
}

bool near(const Rgb &a, const Rgb &b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

Rgb rgb(float r, float g, float b) {
  // Scales to 0..255 and rounds to nearest; example: 0.5 gives 127.5 + 0.5 = 128 after truncation.
  auto c = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
  return {c(r), c(g), c(b)};
}

std::string describe(const Rgb &c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d)", c.r, c.g, c.b);
  return buf;
}

XConnection::XConnection() : dpy_(XOpenDisplay(nullptr)) {}

XConnection::~XConnection() {
  if (dpy_ != nullptr) {
    XCloseDisplay(dpy_);
  }
}

bool XConnection::viewable(unsigned long window) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy_, window, &a) != 0 && a.map_state == IsViewable;
}

void XConnection::size_of(unsigned long window, int *width, int *height) {
  XWindowAttributes a;
  XGetWindowAttributes(dpy_, window, &a);
  *width = a.width;
  *height = a.height;
}

void XConnection::resize(unsigned long window, int width, int height) {
  XResizeWindow(dpy_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(dpy_, False);
}

Snapshot XConnection::grab(unsigned long window) {
  Snapshot s;
  // The sync lets requests already queued on this connection, such as a resize, take effect before
  // the window is checked and read.
  XSync(dpy_, False);
  if (!viewable(window)) {
    return s;
  }
  int w = 0;
  int h = 0;
  size_of(window, &w, &h);
  XImage *img = XGetImage(dpy_, window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
  if (img == nullptr) {
    return s;
  }
  s.width = w;
  s.height = h;
  s.pixels.resize(static_cast<size_t>(w) * h);
  // Scales a masked field to 0..255: shift is the mask's lowest set bit and max is the field's
  // largest value. Example: mask 0xF800 gives shift 11 and max 31, so 31 maps to 255 and 16 to
  // 131.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
      // A zero mask would make the shift loop run forever, so that channel reads as 0.
      return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
      ++shift;
    }
    const unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255UL / max);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      // Row-major at y * w + x, the same order Snapshot::at reads.
      s.pixels[static_cast<size_t>(y) * w + x] = {
          channel(p, img->red_mask), channel(p, img->green_mask), channel(p, img->blue_mask)};
    }
  }
  XDestroyImage(img);
  return s;
}

unsigned long XConnection::find_by_title(const std::string &title) {
  Window root_ret = 0;
  Window parent_ret = 0;
  Window *children = nullptr;
  unsigned int n = 0;
  unsigned long found = 0;
  // Only direct children of the root are searched, and the first whose WM_NAME equals title is
  // returned.
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_ret, &parent_ret, &children, &n) == 0) {
    return 0;
  }
  for (unsigned int i = 0; i < n && found == 0; ++i) {
    char *name = nullptr;
    if (XFetchName(dpy_, children[i], &name) != 0 && name != nullptr) {
      if (title == name) {
        found = children[i];
      }
      XFree(name);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

void XConnection::send_wm_delete(unsigned long window) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  // WM_PROTOCOLS carrying the WM_DELETE_WINDOW atom in l[0] and a time in l[1] is the close
  // request; format 32 marks the data as 32-bit values.
  ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window; XSync returns
  // only once the server has processed the send.
  XSendEvent(dpy_, window, False, NoEventMask, &ev);
  XSync(dpy_, False);
}

} // namespace testsupport
