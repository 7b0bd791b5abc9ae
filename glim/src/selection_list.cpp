// selection_list.cpp - selection lists and tabbed panels. Not built yet: the
// hook mouse dispatch calls for coordinated lists, which does nothing.
#include "glim_internal.h"

namespace glim::detail {

void set_parallel_selection_items(GlimObject *, int) {}

} // namespace glim::detail
