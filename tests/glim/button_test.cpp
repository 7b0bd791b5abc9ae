// button_test.cpp - push buttons, toggles, radio groups, button states, icons
// and the button defaults, on the tree alone (no display).
#include "tree_fixture.h"

#include <cmath>
#include <string>

namespace {

using Buttons = FreshTree;

// A do-nothing push-button callback; the test compares the button's stored callback against this
// address.
void nothing(void *) {}
// A do-nothing toggle callback with the (state, param) signature that toggles take.
void nothing_toggled(int, void *) {}

TEST_F(Buttons, PushButtonIsARaisedPanelWithItsLabelFittedAndCentred) {
  GlimObject *root = outer();
  int param = 0;
  // The default thickness is set before the button is made, and the button copies it at creation,
  // so 2.5 is read back from the button.
  Glim_Set_Default_Button_BorderThickness(2.5f);
  GlimObject *b = GlimMakeButton(root, "Apply", nothing, &param, 10, 20, 30, 8);
  EXPECT_EQ(b->kind, GLIM_KIND_BUTTON);
  EXPECT_EQ(b->draw_kind, GLIM_DRAW_BUTTON);
  EXPECT_EQ(b->subtype, GLIM_PANEL_RAISED);
  EXPECT_EQ(b->mouse_sensitive, 1);
  EXPECT_EQ(b->callback, nothing);
  EXPECT_EQ(b->callback_param, &param);
  EXPECT_FLOAT_EQ(b->thickness, 2.5f);
  // In a fresh tree the default button colour has 0.75 as its red channel.
  EXPECT_FLOAT_EQ(b->color[0], 0.75f);

  // The label is a text object held as the button's first child, not as a field of the button.
  GlimObject *label = b->children;
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label->text, "Apply");
  EXPECT_EQ(label->draw_kind, GLIM_DRAW_TEXT);
  // The label spans 92.5 % of the button's width, its line 74 % of the
  // height, and sits in the middle.
  float w = 0, h = 0;
  Glim_Get_Text_Size(label, &w, &h);
  // For the 30 x 8 button the label is 0.925 x 30 = 27.75 wide and 0.925 x 0.8 x 8 = 5.92 high.
  EXPECT_NEAR(w, 0.925f * 30, 1e-3);
  EXPECT_NEAR(h, 0.925f * 0.8f * 8, 1e-3);
  // The label's centre is the button's centre: 10 + 30 / 2 = 25 across and 20 + 8 / 2 = 24 down.
  EXPECT_NEAR(label->xleft + w / 2, 10 + 15, 1e-3);
  EXPECT_NEAR(label->ytop + h / 2, 20 + 4, 1e-3);

  // An empty label keeps its natural size; nothing divides by zero.
  GlimObject *empty = GlimMakeButton(root, "", nothing, nullptr, 0, 0, 10, 5);
  // With no text to fit, the scale stays 1 rather than coming from a width of zero.
  EXPECT_FLOAT_EQ(empty->children->scale, 1.0f);
  // A null label still gets a text child, holding the empty string, even on a button of zero size.
  GlimObject *unlabelled = GlimMakeButton(root, nullptr, nothing, nullptr, 0, 0, 0, 0);
  EXPECT_STREQ(unlabelled->children->text, "");

  // New push buttons take the outline style as their panel style.
  Glim_Set_Button_Outline_Style(0);
  // Style 0 maps to the flat panel, and it holds for buttons made from then on.
  EXPECT_EQ(GlimMakeButton(root, "Flat", nothing, nullptr, 0, 0, 10, 5)->subtype, GLIM_PANEL_FLAT);
}

TEST_F(Buttons, ToggleIsAnOffDiamondScaledFromTheSizeAsked) {
  GlimObject *root = outer();
  int param = 0;
  // The colour is set before the toggle is made; the toggle copies it at creation, so its blue
  // channel reads 0.6.
  Glim_Set_Default_Button_Color(0.2f, 0.4f, 0.6f);
  GlimObject *t = GlimMakeToggleButton(root, nothing_toggled, &param, 10, 20, 10, 6);
  EXPECT_EQ(t->kind, GLIM_KIND_TOGGLE);
  EXPECT_EQ(t->draw_kind, GLIM_DRAW_TOGGLE);
  EXPECT_EQ(t->subtype, GLIM_PANEL_DIAMOND_OFF);
  EXPECT_EQ(t->state, 0);
  EXPECT_EQ(t->mouse_sensitive, 1);
  EXPECT_EQ(t->toggle_callback, nothing_toggled);
  EXPECT_EQ(t->callback_param, &param);
  EXPECT_NEAR(t->xright - t->xleft, 8.3f, 1e-4);
  EXPECT_NEAR(t->ybottom - t->ytop, 7.98f, 1e-4);
  EXPECT_FLOAT_EQ(t->color[2], 0.6f) << "the default button colour";
}

TEST_F(Buttons, RadioGroupHasOneLeaderAndMembersPlacedInTheLeadersFrame) {
  GlimObject *root = outer();
  GlimObject *panel = GlimMakePanel(root, GLIM_PANEL_FLAT, grey(), 50, 50, 50, 50);
  GlimObject *a = GlimMakeRadioButton(panel, nothing, nullptr, 0, 0, 10, 10);
  // A radio button made with another radio button as its parent joins that button's group, and its
  // box is laid out in percent of the leader's parent panel.
  GlimObject *b = GlimMakeRadioButton(a, nothing, nullptr, 40, 0, 10, 10);
  GlimObject *c = GlimMakeRadioButton(b, nothing, nullptr, 80, 0, 10, 10);
  EXPECT_EQ(a->draw_kind, GLIM_DRAW_RADIO_FIRST);
  EXPECT_EQ(a->parent, panel);
  for (GlimObject *m : {b, c}) {
    EXPECT_EQ(m->kind, GLIM_KIND_RADIO);
    EXPECT_EQ(m->draw_kind, GLIM_DRAW_RADIO);
    EXPECT_EQ(m->parent, a) << "members are the leader's children";
    EXPECT_FLOAT_EQ(m->z, a->z) << "at the leader's depth";
    EXPECT_EQ(m->mouse_sensitive, 1);
  }
  // Boxes in percent of the panel, the leader's parent.
  EXPECT_FLOAT_EQ(b->xleft, 50 + 0.4f * 50);
  // c is asked for at 80 % across the panel that starts at 50 and is 50 wide: 50 + 40 = 90.
  EXPECT_FLOAT_EQ(c->xleft, 50 + 0.8f * 50);
  EXPECT_FLOAT_EQ(c->ytop, 50);
  // Asked 10 % of the panel's 50 is 5, and the diamond takes 0.83 of that, which is 4.15.
  EXPECT_NEAR(c->xright - c->xleft, 0.83f * 5, 1e-4);

  // The states of a, b and c as one string, so "100" means only the leader is on.
  auto states = [&] {
    return std::to_string(a->state) + std::to_string(b->state) + std::to_string(c->state);
  };
  EXPECT_EQ(states(), "100") << "the leader starts on";
  // Zeroed first, so the check below shows that switching the radio button asked for a redraw.
  Glim_Display_Changed = 0;
  // Setting one member turns off every other member of its group, the leader included, and swaps
  // their diamonds between on and off.
  Glim_SetRadioButton(c);
  EXPECT_EQ(states(), "001");
  EXPECT_EQ(c->subtype, GLIM_PANEL_DIAMOND_ON);
  EXPECT_EQ(a->subtype, GLIM_PANEL_DIAMOND_OFF);
  EXPECT_GT(Glim_Display_Changed, 0);
  Glim_SetRadioButton(b);
  EXPECT_EQ(states(), "010");
  Glim_SetRadioButton(a);
  EXPECT_EQ(states(), "100");

  // A second group on the same panel is independent.
  GlimObject *d = GlimMakeRadioButton(panel, nothing, nullptr, 0, 50, 10, 10);
  // Made with the panel as its parent, d leads a new group and starts on, while a keeps its state.
  EXPECT_EQ(d->draw_kind, GLIM_DRAW_RADIO_FIRST);
  EXPECT_EQ(d->state, 1);
  EXPECT_EQ(a->state, 1);
}

TEST_F(Buttons, ButtonStateSetsTheStyleEachKindShowsAndAnyValue) {
  GlimObject *root = outer();
  GlimObject *button = GlimMakeButton(root, "B", nothing, nullptr, 0, 0, 10, 5);
  GlimObject *panel = GlimMakePanel(root, GLIM_PANEL_SUNKEN, grey(), 0, 0, 10, 5);
  GlimObject *toggle = GlimMakeToggleButton(root, nothing_toggled, nullptr, 0, 0, 10, 5);
  // Any non-zero state, 7 here, is stored as given and shows the sunken style; 0 brings back the
  // raised style.
  Glim_Set_Button_State(button, 7);
  EXPECT_EQ(button->subtype, GLIM_PANEL_SUNKEN);
  EXPECT_EQ(Glim_Get_Button_State(button), 7);
  Glim_Set_Button_State(button, 0);
  EXPECT_EQ(button->subtype, GLIM_PANEL_RAISED);
  // A panel records the state but its subtype stays as it was made.
  Glim_Set_Button_State(panel, 1);
  EXPECT_EQ(panel->subtype, GLIM_PANEL_SUNKEN) << "a panel keeps its style";
  EXPECT_EQ(panel->state, 1);
  Glim_Set_Button_State(toggle, 1);
  EXPECT_EQ(toggle->subtype, GLIM_PANEL_DIAMOND_ON);

  // Null objects are reported on stdout instead of being dereferenced, and the getter answers 0.
  testing::internal::CaptureStdout();
  Glim_Set_Button_State(nullptr, 1);
  EXPECT_EQ(Glim_Get_Button_State(nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error: Glim_Set_Button_State on a null object.\n"
            "Glim Error: Glim_Get_Button_State on a null object.\n");
}

TEST_F(Buttons, SettersChangeColourThicknessAndIcon) {
  GlimObject *root = outer();
  GlimObject *b = GlimMakeButton(root, "B", nothing, nullptr, 0, 0, 10, 5);
  // The three-channel colour comes with alpha 1, as color[3] shows.
  Glim_Set_Button_Color(b, GlimSetColor(0.1f, 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(b->color[1], 0.2f);
  EXPECT_FLOAT_EQ(b->color[3], 1.0f);
  Glim_Set_Button_BorderThickness(b, 3.0f);
  EXPECT_FLOAT_EQ(b->thickness, 3.0f);

  // Zeroed, aligned bytes that stand in for an image record; the test only stores and compares the
  // pointer.
  alignas(8) unsigned char fake_image[64] = {};
  auto *image = reinterpret_cast<GlimImage *>(fake_image);
  // Zeroed so that the check below shows that setting the icon asks for a redraw.
  Glim_Display_Changed = 0;
  Glim_Set_Button_Icon(b, image);
  EXPECT_EQ(b->image, image);
  EXPECT_GT(Glim_Display_Changed, 0);
  // An icon file that cannot be read leaves the button as it was.
  testing::internal::CaptureStdout();
  // The warning names the path that failed, and the image pointer set before stays unchanged.
  Glim_Set_Button_Icon_File(b, "/nonexistent/icon.ppm");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Glim Warning: no icon read from '/nonexistent/icon.ppm'; the button keeps "
                     "its face.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(b->image, image);
  b->image = nullptr; // the record is not the image cache's
}

} // namespace
