// look_test.cpp - what a panel-drawn widget looks like in each state, and
// which style each kind shows for a button state, decided without a display.
#include "glim_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using glim::detail::PanelLook;

// Shades as multiples of the colour (0.4, 0.4, 0.8): light is x 1.5 capped at 1.
enum Shade { C, Light, Dark, Deep, Face75, Face50 };

void expect_shade(const float got[4], Shade want, const std::string &what) {
  const float c[3] = {0.4f, 0.4f, 0.8f};
  for (int i = 0; i < 3; ++i) {
    float v = c[i];
    switch (want) {
    case C:
      break;
    case Light:
      v = std::min(1.0f, 1.5f * c[i]);
      break;
    case Dark:
      v = 0.5f * c[i];
      break;
    case Deep:
      v = 0.25f * c[i];
      break;
    case Face75:
      v = 0.75f * c[i];
      break;
    case Face50:
      v = 0.5f * c[i];
      break;
    }
    EXPECT_FLOAT_EQ(got[i], v) << what << " channel " << i;
  }
  EXPECT_FLOAT_EQ(got[3], 0.6f) << what << " keeps the alpha";
}

TEST(PanelLook, StateAndKindDecideShapeBevelsAndFace) {
  // The expected look for one kind and style: whether it is a diamond, its bevel style, the shades
  // of its upper bevel, lower bevel and face, and the bottom bevel's width.
  struct Case {
    const char *what;
    int kind, style;
    bool diamond;
    int bevel;
    Shade upper, lower, face;
    float bottom;
  };
  // Sunken styles give a bottom bevel of 1.5, except on radio and toggle diamonds; tab buttons,
  // menus, LED meters and an unknown kind such as 7000 darken the sunken upper bevel to Deep with
  // a 75 percent face, while window content keeps Dark and the full face.
  const Case cases[] = {
      {"flat panel", GLIM_KIND_PANEL, GLIM_PANEL_FLAT, false, GLIM_PANEL_FLAT, C, C, C, 1},
      {"raised panel", GLIM_KIND_PANEL, GLIM_PANEL_RAISED, false, GLIM_PANEL_RAISED, Light, Dark, C,
       1},
      {"sunken panel", GLIM_KIND_PANEL, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN, Dark, Light, C,
       1.5f},
      {"released button", GLIM_KIND_BUTTON, GLIM_PANEL_RAISED, false, GLIM_PANEL_RAISED, Light,
       Dark, C, 1},
      {"pressed button", GLIM_KIND_BUTTON, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN, Dark, Light,
       C, 1.5f},
      {"pressed tab", GLIM_KIND_TAB_BUTTON, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN, Deep,
       Light, Face75, 1.5f},
      {"sunken menu", GLIM_KIND_MENU, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN, Deep, Light,
       Face75, 1.5f},
      {"sunken LED meter", GLIM_KIND_LED_METER, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN, Deep,
       Light, Face75, 1.5f},
      {"sunken unknown kind", 7000, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN, Deep, Light,
       Face75, 1.5f},
      {"window content", GLIM_KIND_WINDOW_CONTENT, GLIM_PANEL_SUNKEN, false, GLIM_PANEL_SUNKEN,
       Dark, Light, C, 1.5f},
      {"radio off", GLIM_KIND_RADIO, GLIM_PANEL_DIAMOND_OFF, true, GLIM_PANEL_RAISED, Light, Dark,
       C, 1},
      {"radio on", GLIM_KIND_RADIO, GLIM_PANEL_DIAMOND_ON, true, GLIM_PANEL_SUNKEN, Deep, Light,
       Face50, 1},
      {"toggle on", GLIM_KIND_TOGGLE, GLIM_PANEL_DIAMOND_ON, true, GLIM_PANEL_SUNKEN, Deep, Light,
       Face50, 1},
      {"raised radio square", GLIM_KIND_RADIO, GLIM_PANEL_RAISED, false, GLIM_PANEL_RAISED, Light,
       Dark, Face50, 1},
      {"panel in a diamond style", GLIM_KIND_PANEL, GLIM_PANEL_DIAMOND_ON, false,
       GLIM_PANEL_DIAMOND_ON, C, C, C, 1},
      {"window frame", GLIM_KIND_WINDOW_FRAME, GLIM_PANEL_FRAME, false, GLIM_PANEL_FRAME, C, C, C,
       1},
  };
  for (const Case &c : cases) {
    // Value-initialised, so every field not set below is zero.
    GlimObject o{};
    o.kind = c.kind;
    o.subtype = c.style;
    o.color[0] = 0.4f;
    o.color[1] = 0.4f;
    o.color[2] = 0.8f;
    o.color[3] = 0.6f;
    const PanelLook look = glim::detail::panel_look(&o);
    EXPECT_EQ(look.diamond, c.diamond) << c.what;
    EXPECT_EQ(look.bevel, c.bevel) << c.what;
    expect_shade(look.upper, c.upper, std::string(c.what) + ": upper bevel");
    expect_shade(look.lower, c.lower, std::string(c.what) + ": lower bevel");
    expect_shade(look.face, c.face, std::string(c.what) + ": face");
    EXPECT_FLOAT_EQ(look.bottom_bevel, c.bottom) << c.what;
  }
}

TEST(PanelLook, ButtonStatesMapToStylesByKind) {
  struct Case {
    int kind;
    int released, pressed;
  };
  // style_for_state takes a kind, a state and a current style: state 0 gives the released style
  // and any other state the pressed one, while kinds without button states return the current
  // style, 7 here.
  const Case cases[] = {
      {GLIM_KIND_BUTTON, GLIM_PANEL_RAISED, GLIM_PANEL_SUNKEN},
      {GLIM_KIND_TAB_BUTTON, GLIM_PANEL_RAISED, GLIM_PANEL_SUNKEN},
      {GLIM_KIND_MENU, GLIM_PANEL_FLAT, GLIM_PANEL_RAISED},
      {GLIM_KIND_RADIO, GLIM_PANEL_DIAMOND_OFF, GLIM_PANEL_DIAMOND_ON},
      {GLIM_KIND_TOGGLE, GLIM_PANEL_DIAMOND_OFF, GLIM_PANEL_DIAMOND_ON},
      {GLIM_KIND_PANEL, 7, 7}, // other kinds keep their style
      {GLIM_KIND_MENU_ITEM, 7, 7},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(glim::detail::style_for_state(c.kind, 0, 7), c.released) << "kind " << c.kind;
    EXPECT_EQ(glim::detail::style_for_state(c.kind, 1, 7), c.pressed) << "kind " << c.kind;
    // A state of -3 shows that pressed means any nonzero value, not only 1.
    EXPECT_EQ(glim::detail::style_for_state(c.kind, -3, 7), c.pressed) << "any nonzero state";
  }
}

} // namespace
