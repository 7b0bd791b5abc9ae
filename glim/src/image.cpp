// image.cpp - the image cache (Netpbm and converted images as textures),
// snapshots and movie frames. Not built yet: there is no image reader, so
// image panels get no image and show nothing; movie mode never starts.
#include "glim_internal.h"

namespace glim::detail {

GlimImage *read_image_file(const char *) { return nullptr; }
unsigned image_display_list(const GlimImage *) { return 0; }
void start_movie_mode() {}
bool movie_mode_on() { return false; }
void snap_movie_frame() {}

} // namespace glim::detail
