// x_input.h - input events for a window as a person makes them, sent from a
// second X connection through the XTest extension: the pointer moved to a
// point of the window, buttons pressed and released, keys typed (Shift held
// where the keyboard needs it), the keyboard focus given to the window; and
// X cut buffer 0 written and read as another X client does.
#pragma once

#include <string>

struct _XDisplay;

namespace testsupport {

class XInput {
public:
  // A connection to the server named by DISPLAY, for events to `window`.
  explicit XInput(unsigned long window);
  ~XInput();
  XInput(const XInput &) = delete;
  XInput &operator=(const XInput &) = delete;
  // The connection is open and the server has XTest.
  bool ok() const { return ok_; }

  // The pointer to a pixel of the window, or to a point in percent of the
  // window's size (x right, y down).
  void move_to(int x, int y);
  void move_to_percent(float x, float y);
  void press(int button);
  void release(int button);
  void click(int button);
  void key_down(unsigned long keysym);
  void key_up(unsigned long keysym);
  void tap(unsigned long keysym);
  // Types each character on its key, holding Shift for the shifted ones;
  // '\n' is Return. False (and the rest untyped) at a character the
  // keyboard has no key for.
  bool type(const std::string &text);
  // Keys go to the window from now on.
  void focus();

  // Cut buffer 0 of the display, as any X client writes and reads it.
  void store_cut_buffer(const std::string &text);
  std::string cut_buffer();

  int width() const { return width_; }
  int height() const { return height_; }

private:
  void flush();
  _XDisplay *dpy_ = nullptr;
  unsigned long window_ = 0;
  bool ok_ = false;
  int width_ = 0, height_ = 0;
};

} // namespace testsupport
