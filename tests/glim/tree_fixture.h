// tree_fixture.h - a fresh, empty object tree for each toolkit test that
// works on the tree without a display.
#pragma once

#include <gtest/gtest.h>

#include "glim.h"

class FreshTree : public ::testing::Test {
protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    while (GlimRootObject != nullptr) {
      Glim_RemoveObject(GlimRootObject);
    }
    GlimOuterWindow = nullptr;
    Glim_PermObjBoundary = nullptr;
    Glim_keyboard_focus = nullptr;
    Glim_window_level = 200.0f;
    Glim_Display_Changed = 0;
    Glim_Default_Button_Outline_Style = 1;
  }

  static GlimColor grey() { return GlimSetColor(0.75f, 0.75f, 0.75f); }
  // The outer window as the start-up makes it, without a display.
  static GlimObject *outer() {
    return GlimMakePanel(nullptr, GLIM_PANEL_FLAT, grey(), 0, 0, 100, 100);
  }
};
