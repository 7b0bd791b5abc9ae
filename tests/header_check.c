/* The public toolkit header must compile on its own as C. */
#include "glim.h"

int glim_header_check_c(void) { return 0; }
