// keyboard.cpp - keyboard input and text editing: key codes, the focused
// text's cursor and selection, copy and paste through the X cut buffer.
// Not built yet: only the hooks the update loop and renderer call, which
// do nothing. The focus globals are globals.cpp's.
#include "glim_internal.h"

namespace glim::detail {

void key_press(long) {}
void key_release(long) {}
void paste_cut_buffer() {}
void clear_shift_state() {}
bool caret_request(CaretRequest *) { return false; }

} // namespace glim::detail
