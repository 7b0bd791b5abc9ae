// tabs_test.cpp - tabbed panels with no display: the pieces a group is made
// of, a tab pressed through the mouse handlers showing its page alone, an
// empty group, the messages for bad arguments, and the group's record
// forgetting (or going with) the objects removed from it. Leaks of the
// record show under AddressSanitizer's leak checking.
#include "pointer_fixture.h"

#include <string>
#include <vector>

namespace {

// Fixture for the tab tests: builds groups through make, presses and clicks through the
// PointerTree helpers, and counts pages through shown_pages.
class Tabs : public PointerTree {
protected:
  // Builds a group whose tabs are named from the three static names; tests pass a count of 3, 2, 0
  // or -1.
  GlimTabGroup *make(GlimObject *parent, int count) {
    // The names are writable char arrays because the names parameter is an array of char*, which
    // string literals cannot fill.
    static char a[] = "One", b[] = "Two", c[] = "Three";
    static char *names[] = {a, b, c};
    // With these arguments a three-tab group puts its content area at y1 10 with a height of 90,
    // and its tabs at x1 0, 33.33 and 66.67.
    return Glim_Tabbed_Panel_New(parent, count, names, GlimSetColor(0.8f, 0.8f, 0.7f), 10, 10, 60,
                                 50, 10);
  }
  // The pages the content area shows.
  static int shown_pages(const GlimTabGroup *g) {
    // Counts every object in the content area's sibling chain, so a page left in place by a switch
    // would raise the count above one.
    int n = 0;
    for (GlimObject *o = g->content->children; o != nullptr; o = o->next) {
      ++n;
    }
    return n;
  }
};

TEST_F(Tabs, ANewGroupShowsTheFirstPageWithItsTabPressed) {
  GlimTabGroup *g = make(root_, 3);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->count, 3);
  EXPECT_EQ(g->outer->parent, root_);
  EXPECT_EQ(g->outer->kind, GLIM_KIND_TABBED_PANEL);
  EXPECT_EQ(g->outer->aux, g->content);
  testing::internal::CaptureStdout();
  // The dump is written to stdout at depth 1; rfind(prefix, 0) returns 0 only when the output
  // begins with that prefix.
  GlimPrintfObjectTreeRecursive(g->outer, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("    Panel (301 1 1) [", 0), 0u)
      << "dumped as the panel it is";
  EXPECT_EQ(g->outer->subtype, GLIM_PANEL_RAISED);
  EXPECT_FLOAT_EQ(g->outer->thickness, 0.2f);
  EXPECT_EQ(g->content->parent, g->outer);
  EXPECT_FLOAT_EQ(g->content->y1, 10);
  EXPECT_FLOAT_EQ(g->content->color[3], 0.0f) << "the content area is transparent";
  EXPECT_FLOAT_EQ(g->content_height, 90);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Glim_tabbed_panel_get_panel(g, i), g->panels[i]);
    EXPECT_EQ(g->panels[i]->parent, g->content);
    EXPECT_EQ(g->buttons[i]->kind, GLIM_KIND_TAB_BUTTON);
    // 100/3 is not exact in float, so tab 1 at about 33.333 is compared within 1e-4.
    EXPECT_NEAR(g->buttons[i]->x1, i * 100.0f / 3, 1e-4) << "the tabs share the top strip";
    // Only the selected tab, tab 0 here, is pressed (state 1).
    EXPECT_EQ(g->buttons[i]->state, i == 0 ? 1 : 0);
  }
  EXPECT_STREQ(g->names[2], "Three");
  EXPECT_EQ(g->selected, 0);
  EXPECT_EQ(g->content->children, g->panels[0]);
  EXPECT_EQ(shown_pages(g), 1);
}

TEST_F(Tabs, PressingATabShowsItsPageAndHidesTheOthers) {
  GlimTabGroup *g = make(root_, 3);
  // Tab 1 is pressed twice in a row, so pressing the already selected tab must still leave its
  // page as the only one shown.
  for (int tab : {2, 1, 1, 0}) {
    GlimObject *b = g->buttons[tab];
    click(cx(b), cy(b));
    EXPECT_EQ(g->selected, tab);
    EXPECT_EQ(g->content->children, g->panels[tab]);
    EXPECT_EQ(shown_pages(g), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g->buttons[i]->state, i == tab ? 1 : 0) << "tab " << tab;
      EXPECT_EQ(g->buttons[i]->subtype, i == tab ? GLIM_PANEL_SUNKEN : GLIM_PANEL_RAISED);
    }
  }
}

TEST_F(Tabs, AnEmptyGroupAndBadArguments) {
  GlimTabGroup *g = make(root_, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g->outer, nullptr);
  EXPECT_NE(g->content, nullptr);
  EXPECT_EQ(g->selected, -1) << "nothing selected";
  EXPECT_EQ(g->content->children, nullptr);

  // Errors go to stdout, so it is captured before the bad calls and compared in call order.
  testing::internal::CaptureStdout();
  EXPECT_EQ(make(root_, -1), nullptr);
  EXPECT_EQ(Glim_Tabbed_Panel_New(root_, 2, nullptr, GlimSetColor(1, 1, 1), 0, 0, 10, 10, 10),
            nullptr);
  EXPECT_EQ(Glim_tabbed_panel_get_panel(g, 0), nullptr);
  // The group exists but has no tabs, so index 5 is out of range.
  GlimTabSelector stray = {g, 5};
  Glim_tabbed_panel_select(&stray);
  Glim_tabbed_panel_select(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GlimError: tabbed panel needs a count of 0 or more and its names (count -1).\n"
            "GlimError: tabbed panel needs a count of 0 or more and its names (count 2).\n"
            "GlimError: no tab 0 in this tabbed panel.\n"
            "GlimError: no tab 5 in this tabbed panel.\n"
            "GlimError: selecting a tab of no tabbed panel.\n");
  // None of the failed calls may change the selection.
  EXPECT_EQ(g->selected, -1);
}

TEST_F(Tabs, NamesAreCopied) {
  char name[] = "Mine";
  char *names[] = {name};
  GlimTabGroup *g = Glim_Tabbed_Panel_New(root_, 1, names, GlimSetColor(1, 1, 1), 0, 0, 50, 50, 10);
  // The caller's buffer changes after creation; the group's name and the tab's label must not
  // follow it.
  name[0] = 'X';
  EXPECT_STREQ(g->names[0], "Mine");
  char label[16];
  Glim_Get_Text(g->buttons[0], label, sizeof label);
  EXPECT_STREQ(label, "Mine");
}

TEST_F(Tabs, RemovedPagesAndTabsAreForgottenAndTheGroupGoesWithItsPanel) {
  GlimTabGroup *g = make(root_, 3);
  GlimObject *page1 = g->panels[1];
  GlimObject *tab2 = g->buttons[2];
  // Pressing without releasing leaves Glim_ClickedObject naming tab2 while it is removed.
  press(cx(tab2), cy(tab2));
  ASSERT_EQ(Glim_ClickedObject, tab2);
  Glim_RemoveObject(page1);
  Glim_RemoveObject(tab2);
  EXPECT_TRUE(unnamed(tab2));
  // The release comes after tab2 is gone, so it must not reach the removed tab through the cleared
  // global.
  release();
  EXPECT_EQ(g->buttons[2], nullptr);
  EXPECT_EQ(Glim_tabbed_panel_get_panel(g, 1), nullptr);
  EXPECT_EQ(g->panels[1], nullptr);
  // Tab 1 can still be selected even though its page was removed; the content area is then left
  // empty.
  click(cx(g->buttons[1]), cy(g->buttons[1])); // its page is gone: nothing to show
  EXPECT_EQ(g->selected, 1);
  EXPECT_EQ(g->content->children, nullptr);
  // A selector kept in the record switches tabs without a click.
  Glim_tabbed_panel_select(&g->selectors[0]);
  EXPECT_EQ(g->content->children, g->panels[0]);

  // Removing the group's parent frees the record with everything in it.
  GlimObject *holder = GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), 0, 0, 100, 100);
  GlimTabGroup *other = make(holder, 2);
  // The copy survives the removal of holder; a pointer into other->selectors would not.
  GlimTabSelector kept = other->selectors[1]; // a copy: the record is freed below
  Glim_RemoveObject(g->outer);
  // Removing holder frees other's record together with everything in it.
  Glim_RemoveObject(holder);
  testing::internal::CaptureStdout();
  // The copy still points to the freed group; an error line is expected, and any access to the
  // group would show up under AddressSanitizer.
  Glim_tabbed_panel_select(&kept); // the group is gone: said, not used
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GlimError: selecting a tab of no tabbed panel.\n");
}

// Every widget in one panel, with every global that can name one of them
// pointing into it: removing the panel leaves none naming anything in it.
TEST_F(Tabs, APanelOfEveryWidgetGoesWholeWithItsParent) {
  GlimObject *panel = GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), 0, 0, 100, 100);
  GlimObject *slider = GlimMakeSliderHorizontal(panel, nullptr, nullptr, 5, 5, 40);
  GlimObject *list = Glim_Make_Selection_List(panel, 2, 5, 5, 65, 20, 20);
  GlimObject *slave = Glim_Make_Selection_List(panel, 2, 5, 30, 65, 20, 20);
  Glim_Coordinate_Selection_Lists(list, slave);
  GlimObject *rows[3];
  for (GlimObject *&r : rows) {
    r = Glim_Add_Selection_Item(list, "row", nullptr, nullptr);
    Glim_Add_Selection_Item(slave, "row", nullptr, nullptr);
  }
  GlimObject *box = GlimMakeTextEditBox(panel, "a\nb\nc", 2, 5, 75, 20, 20, 20);
  GlimAddTextScrollbar(box, 0);
  GlimTabGroup *g = make(panel, 2); // at (10, 10), 60 x 50
  // Each of these steps leaves a global naming an object inside panel: the selected item, the
  // pressed slider part, keyboard focus and the last scrollable.
  click(cx(rows[0]), cy(rows[0]));
  ASSERT_EQ(Glim_Selected_Item, rows[0]);
  press(cx(slider->children), cy(slider->children));
  ASSERT_EQ(Glim_ClickedObject, slider->children);
  Glim_keyboard_focus = box->children->next; // the box's text
  glim_last_scrollable = list;
  GlimTabSelector kept = g->selectors[0];

  // The addresses are collected before the removal, since the subtree cannot be walked once it is
  // freed.
  std::vector<GlimObject *> all;
  glim::detail::walk_subtree(
      panel, [&](GlimObject *o) { all.push_back(o); }, [](GlimObject *) {});
  Glim_RemoveObject(panel);
  for (GlimObject *o : all) {
    EXPECT_TRUE(unnamed(o)) << "kind " << o->kind;
  }
  // The release comes after the pressed slider part has been removed.
  release();
  testing::internal::CaptureStdout();
  // kept is a copy whose group went with panel, so only an error line is expected.
  Glim_tabbed_panel_select(&kept);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GlimError: selecting a tab of no tabbed panel.\n");
}

} // namespace
