// x_input.cpp - XTest input and the cut buffer, through a connection of the
// test's own.
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>

namespace testsupport {

// When the display cannot be opened, ok_ stays false and the size stays 0 by 0.
XInput::XInput(unsigned long window) : dpy_(XOpenDisplay(nullptr)), window_(window) {
  if (dpy_ == nullptr) {
    return;
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  XWindowAttributes a;
  // The size is read once here; move_to_percent scales by it, so a later resize of the window is
  // not seen.
  ok_ = XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor) &&
        XGetWindowAttributes(dpy_, window_, &a) != 0;
  if (ok_) {
    width_ = a.width;
    height_ = a.height;
  }
}

XInput::~XInput() {
  if (dpy_ != nullptr) {
    XCloseDisplay(dpy_);
  }
}

// XSync waits until the server has processed every request sent so far, so each fake event has
// taken effect when the calling method returns.
void XInput::flush() { XSync(dpy_, False); }

void XInput::move_to(int x, int y) {
  int root_x = 0, root_y = 0;
  Window child = 0;
  // XTest motion takes root-window coordinates, so the window-relative point is translated first;
  // child is only filled in by the call.
  XTranslateCoordinates(dpy_, window_, DefaultRootWindow(dpy_), x, y, &root_x, &root_y, &child);
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), root_x, root_y, CurrentTime);
  flush();
}

void XInput::move_to_percent(float x, float y) {
  // Example: on a 400 by 300 window, move_to_percent(50, 25) goes to pixel (200, 75); lround
  // rounds to the nearest pixel.
  move_to(static_cast<int>(std::lround(x * 0.01f * static_cast<float>(width_))),
          static_cast<int>(std::lround(y * 0.01f * static_cast<float>(height_))));
}

void XInput::press(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, CurrentTime);
  flush();
}

void XInput::release(int button) {
  XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, CurrentTime);
  flush();
}

void XInput::click(int button) {
  press(button);
  release(button);
}

void XInput::key_down(unsigned long keysym) {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, keysym), True, CurrentTime);
  flush();
}

void XInput::key_up(unsigned long keysym) {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, keysym), False, CurrentTime);
  flush();
}

void XInput::tap(unsigned long keysym) {
  key_down(keysym);
  key_up(keysym);
}

bool XInput::type(const std::string &text) {
  for (const char ch : text) {
    // Any byte other than '\n' is used as a Latin-1 keysym, whose value equals the character code
    // for printable ASCII; the unsigned char cast keeps bytes above 127 positive.
    const KeySym sym = ch == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(ch));
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (code == 0) {
      return false;
    }
    // The key's first level is the plain character; the second needs Shift.
    const bool shifted = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
    if (shifted && XkbKeycodeToKeysym(dpy_, code, 0, 1) != sym) {
      return false;
    }
    if (shifted) {
      key_down(XK_Shift_L);
    }
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    flush();
    if (shifted) {
      key_up(XK_Shift_L);
    }
  }
  return true;
}

void XInput::focus() {
  XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
  flush();
}

void XInput::store_cut_buffer(const std::string &text) {
  XStoreBytes(dpy_, text.data(), static_cast<int>(text.size()));
  flush();
}

std::string XInput::cut_buffer() {
  int count = 0;
  // With no data XFetchBytes gives null and the result stays empty; otherwise the bytes are copied
  // so that the Xlib buffer can be freed here.
  char *bytes = XFetchBytes(dpy_, &count);
  std::string text;
  if (bytes != nullptr) {
    text.assign(bytes, static_cast<size_t>(count));
    XFree(bytes);
  }
  return text;
}

} // namespace testsupport
