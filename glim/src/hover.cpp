// hover.cpp - hover boxes: help texts that appear over an object when the
// pointer rests on it. Not built yet: only the hooks the update loop, the
// start-up, object removal and mouse dispatch call, which do nothing.
#include "glim_internal.h"

namespace glim::detail {

void hover_check() {}
void unregister_hover_box(GlimObject *) {}
void set_hover_style(GlimColor, GlimColor) {}
void kill_hover_box() {}

} // namespace glim::detail
