// capture.cpp - test capture and playback of user interactions in
// "glim_test_capture.xml". Not built yet: only the hooks the option parser
// and the main loop call, which do nothing.
#include "glim_internal.h"

namespace glim::detail {

void start_test_capture() {}
void start_test_playback(const char *) {}

} // namespace glim::detail
