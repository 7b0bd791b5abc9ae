// tree_fixture.h - a fresh toolkit for each toolkit test that works on the
// tree without a display: everything the toolkit holds is reset before and
// after the test.
#pragma once

#include <gtest/gtest.h>

#include "glim.h"
#include "glim_internal.h"

class FreshTree : public ::testing::Test {
protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() { glim::detail::reset_toolkit(); }

  static GlimColor grey() { return GlimSetColor(0.75f, 0.75f, 0.75f); }
  // The outer window as the start-up makes it, without a display.
  static GlimObject *outer() {
    return GlimMakePanel(nullptr, GLIM_PANEL_FLAT, grey(), 0, 0, 100, 100);
  }
};
