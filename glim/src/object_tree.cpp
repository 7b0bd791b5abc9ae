// object_tree.cpp - the object record's life: creation, the tree lists,
// moving, removal and the tree dump.
#include "glim_internal.h"
