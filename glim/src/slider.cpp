// slider.cpp - sliders, scrollbars and list scrolling. Not built yet: the
// hooks mouse dispatch calls, which read every slider as 0 and move nothing.
// Dragging a knob is mouse.cpp's.
#include "glim_internal.h"

namespace glim::detail {

float slider_value(GlimObject *) { return 0.0f; }
void set_slider(GlimObject *, float, float) {}
void scroll_list(GlimObject *, float) {}
void scroll_list_up(GlimObject *) {}
void scroll_list_down(GlimObject *) {}

} // namespace glim::detail
