// main.cpp - entry point of vessik; everything else is in vessik.cpp.
#include "vessik.h"

int main(int argc, char **argv) { return vessik_main(argc, argv); }
