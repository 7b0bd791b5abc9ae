// text.cpp - text labels, form boxes and edit boxes: making, measuring,
// fitting and drawing strings with the stroke and outline fonts.
#include "glim_internal.h"

namespace glim::detail {

void draw_text_object(GlimObject *) {}

} // namespace glim::detail
