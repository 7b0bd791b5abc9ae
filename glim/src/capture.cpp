// capture.cpp - test capture and playback of user interactions in
// "glim_test_capture.xml". Not built yet: only the hooks the option parser,
// the main loop and the input handlers call, which do nothing (no capture
// ever runs).
#include "glim_internal.h"

namespace glim::detail {

void start_test_capture() {}
void start_test_playback(const char *) {}
bool capture_takes_control_key(int) { return false; }
void capture_key_press(int) {}
void capture_key_release(int) {}
void capture_mouse_click(float, float, int, int) {}
void capture_mouse_move(float, float, float, float) {}
void capture_button_clicked(const char *) {}

} // namespace glim::detail
