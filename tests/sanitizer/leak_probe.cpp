// leak_probe.cpp - a toolkit program that loses one heap block on purpose.
// The sanitizer build runs it to show that leak checking is on and reports a
// real leak in a process that has brought up the GL driver.
#include "glim.h"

#include <cstdlib>

namespace {
void *volatile kept = nullptr;
}

int main() {
  GlimInitWindow(64, 64, 0, nullptr);
  GlimUpdateCheck();
  kept = std::malloc(4242);
  kept = nullptr; // the only pointer to the block is gone
  return 0;
}
