// mouse.cpp - mouse input dispatch: the hit test, clicks on widgets and
// dragging what a press caught. Not built yet: only the hooks the update
// loop calls, which do nothing, and the caught-object global that object
// removal clears.
#include "glim_internal.h"

GlimObject *Glim_ClickedObject = nullptr;

namespace glim::detail {

void mouse_click(int, int) {}
void mouse_move(int, int) {}

} // namespace glim::detail
