// x_window.h - test helpers that look at a toolkit window from the outside,
// through their own X connection: read back its pixels, save a screenshot,
// find a window by title, resize it and send the window manager's close
// request (WM_DELETE_WINDOW).
#pragma once

#include <string>
#include <vector>

struct _XDisplay;

namespace testsupport {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Pixels of a window as the X server holds them, rows top-down.
struct Snapshot {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixel at a point given in percent of the window (x right, y down).
  Rgb at_percent(float x, float y) const;
  // Writes a binary PPM; returns false when the file cannot be written.
  bool save_ppm(const std::string &path) const;
};

// True when two colours agree within tol per channel (0..255).
bool near(const Rgb &a, const Rgb &b, int tol = 3);
// A colour given as floats 0..1, as 8-bit channels.
Rgb rgb(float r, float g, float b);
std::string describe(const Rgb &c);

// A second connection to the X server named by DISPLAY; closed by the
// destructor.
class XConnection {
public:
  XConnection();
  ~XConnection();
  XConnection(const XConnection &) = delete;
  XConnection &operator=(const XConnection &) = delete;
  bool ok() const { return dpy_ != nullptr; }

  // Reads the window's pixels; an empty snapshot when the window is not
  // viewable.
  Snapshot grab(unsigned long window);
  // True when the window is mapped and viewable.
  bool viewable(unsigned long window);
  void size_of(unsigned long window, int *width, int *height);
  void resize(unsigned long window, int width, int height);
  // A top-level window whose title is `title`, or 0.
  unsigned long find_by_title(const std::string &title);
  // Sends the close request a window manager sends for its close button.
  void send_wm_delete(unsigned long window);

private:
  _XDisplay *dpy_ = nullptr;
};

} // namespace testsupport
