// mouse.cpp - mouse input dispatch: the hit test, clicks on widgets and
// dragging what a press caught. Not built yet: only the hooks the update
// loop calls, which do nothing. The pointer globals are globals.cpp's.
#include "glim_internal.h"

namespace glim::detail {

void mouse_click(int, int) {}
void mouse_move(int, int) {}

} // namespace glim::detail
