// glim_internal.h - what the toolkit's source files share and applications
// never see. Everything here lives in namespace glim::detail.
#pragma once

#include "glim.h"

namespace glim::detail {

// ---- object tree ----

// ---- window ----

// ---- renderer ----

// ---- update loop ----

// ---- fonts and text ----
// Draws one text object (draw_kind 2) in GL at its place; called by the
// renderer's tree walk with the object's clip already in force. text.cpp.
void draw_text_object(GlimObject *obj);

// ---- plot ----

} // namespace glim::detail
