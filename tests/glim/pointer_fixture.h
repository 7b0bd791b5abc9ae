// pointer_fixture.h - a fresh toolkit with an outer window and a window
// taken as 1000 x 1000 pixels (a pixel is 0.1 % of it), and the pointer
// moved, pressed and released by calling the mouse handlers as the update
// loop calls them. For widget tests that need no display.
#pragma once

#include "tree_fixture.h"

#include <algorithm>
#include <cstring>

class PointerTree : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    GlimWindowSizeX = 1000;
    GlimWindowSizeY = 1000;
    root_ = outer();
  }
  static int px(float percent) { return static_cast<int>(percent * 10.0f + 0.5f); }
  // The pointer to (x, y) percent of the window: the new position is
  // stored, the handler gets the movement.
  static int move_to(float x, float y) {
    const int dx = px(x) - Glim_MousePixX;
    const int dy = px(y) - Glim_MousePixY;
    Glim_MousePixX = px(x);
    Glim_MousePixY = px(y);
    return Glim_handle_mouse_move(dx, dy);
  }
  static int press(float x, float y, int button = 1) {
    Glim_MousePixX = px(x);
    Glim_MousePixY = px(y);
    return Glim_handle_mouse_click(0, button);
  }
  static int release(int button = 1) { return Glim_handle_mouse_click(1, button); }
  static int click(float x, float y, int button = 1) {
    const int took = press(x, y, button);
    release(button);
    return took;
  }
  // No global of the toolkit names obj (which may have been freed: only the
  // addresses are compared).
  static bool unnamed(const GlimObject *obj) {
    const auto refs = glim::detail::object_references();
    return std::none_of(refs.begin(), refs.end(), [obj](GlimObject **r) { return *r == obj; });
  }
  static float cx(const GlimObject *o) { return (o->xleft + o->xright) * 0.5f; }
  static float cy(const GlimObject *o) { return (o->ytop + o->ybottom) * 0.5f; }

  GlimObject *root_ = nullptr;
};
