// selection_list_test.cpp - selection lists with no display: rows, the
// overflow that brings the bar and its buttons once, scrolling by value, by
// the bar, the buttons and the wheel, selecting with the mouse, coordinated
// lists that scroll and select as one, the messages for wrong objects, and
// removal leaving no global and no link naming what went.
#include "pointer_fixture.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> events;
void note(void *param) { events.emplace_back(static_cast<const char *>(param)); }

// Labels outlive the rows in these tests: one string per row name.
const char *row_name(const std::string &s) {
  static std::vector<std::string> names;
  for (const std::string &n : names) {
    if (n == s) {
      return n.c_str();
    }
  }
  names.reserve(100);
  names.push_back(s);
  return names.back().c_str();
}

class List : public PointerTree {
protected:
  void SetUp() override {
    PointerTree::SetUp();
    events.clear();
  }
  // A list of 5 rows at (left, 10) of the window, 20 wide and 50 high: a
  // row is 10 % of the window high.
  static GlimObject *make_list(float left = 10) {
    return Glim_Make_Selection_List(GlimOuterWindow, 5, 10, left, 10, 20, 50);
  }
  static GlimObject *add(GlimObject *list, const std::string &text) {
    return Glim_Add_Selection_Item(list, row_name(text), note, const_cast<char *>(row_name(text)));
  }
  static std::vector<std::string> shown(GlimObject *list) {
    std::vector<std::string> out;
    for (GlimObject *o = list->children; o != nullptr; o = o->next) {
      if (o->kind == GLIM_KIND_SELECTION_ITEM) {
        out.emplace_back(o->children->text);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static int count_kind(GlimObject *list, int kind) {
    int n = 0;
    for (GlimObject *o = list->children; o != nullptr; o = o->next) {
      n += o->kind == kind ? 1 : 0;
    }
    return n;
  }
  static GlimObject *child_of_kind(GlimObject *list, int kind) {
    for (GlimObject *o = list->children; o != nullptr; o = o->next) {
      if (o->kind == kind) {
        return o;
      }
    }
    return nullptr;
  }
  static GlimObject *row(GlimObject *list, const std::string &text) {
    for (GlimObject *head : {list->children, list->hidden_children}) {
      for (GlimObject *o = head; o != nullptr; o = o->next) {
        if (o->kind == GLIM_KIND_SELECTION_ITEM && text == o->children->text) {
          return o;
        }
      }
    }
    return nullptr;
  }
  static void fill(GlimObject *list, const std::string &prefix, int n) {
    for (int i = 0; i < n; ++i) {
      add(list, prefix + std::to_string(i));
    }
  }
};

TEST_F(List, FiveRowsTakeFiveItemsAndTheSixthBringsTheBarAndButtonsOnce) {
  GlimObject *list = make_list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind, GLIM_KIND_SELECTION_LIST);
  EXPECT_EQ(glim::detail::list_scroll_state(list), -1);
  ASSERT_NE(child_of_kind(list, GLIM_KIND_BOX), nullptr) << "framed";
  EXPECT_FLOAT_EQ(child_of_kind(list, GLIM_KIND_BOX)->z, list->z + 1.5f * Glim_DZ);
  fill(list, "r", 5);
  EXPECT_EQ(shown(list).size(), 5u);
  EXPECT_EQ(list->hidden_children, nullptr);
  EXPECT_EQ(count_kind(list, GLIM_KIND_VSLIDER), 0);
  EXPECT_EQ(count_kind(list, GLIM_KIND_BUTTON), 0);
  GlimObject *fifth = row(list, "r4");
  EXPECT_FLOAT_EQ(fifth->ytop, 50);
  EXPECT_FLOAT_EQ(fifth->ybottom, 60);

  GlimObject *sixth = add(list, "r5");
  EXPECT_EQ(list->hidden_children, sixth);
  EXPECT_EQ(glim::detail::list_scroll_state(list), 1);
  EXPECT_EQ(count_kind(list, GLIM_KIND_VSLIDER), 1);
  EXPECT_EQ(count_kind(list, GLIM_KIND_BUTTON), 2);
  EXPECT_EQ(glim_last_scrollable, list) << "the wheel scrolls the list";
  GlimObject *bar = child_of_kind(list, GLIM_KIND_VSLIDER);
  EXPECT_FLOAT_EQ(Glim_GetSlider(bar), 0.0f);
  EXPECT_NEAR(bar->xleft, list->xright, 1e-4) << "just right of the list";
  EXPECT_NEAR(bar->children->y2 - bar->children->y1, 16.0f, 1e-4) << "twice the first knob";
  add(list, "r6");
  add(list, "r7");
  EXPECT_EQ(count_kind(list, GLIM_KIND_VSLIDER), 1) << "later rows make nothing more";
  EXPECT_EQ(count_kind(list, GLIM_KIND_BUTTON), 2);
  EXPECT_EQ(list->item_count, 8);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
}

TEST_F(List, ScrolledToTheEndTheLastRowEndsSixTenthsOfARowAboveTheBottom) {
  GlimObject *list = make_list();
  fill(list, "r", 8);
  Glim_scrolllist(list, 1.0f);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"r4", "r5", "r6", "r7"}));
  GlimObject *last = row(list, "r7");
  EXPECT_NEAR(last->ybottom, list->ybottom - 0.6f * 10, 1e-3);
  EXPECT_NEAR(last->children->ytop, last->ytop + 0.2f * 10, 1e-3) << "the label moves along";
  Glim_scrolllist(list, 0.0f);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
  EXPECT_FLOAT_EQ(row(list, "r0")->ytop, list->ytop);

  // Up at 0 stays at 0 and still lays the list out.
  Glim_scrolllist(list, 1.0f);
  Glim_scrolllist_up(list);
  GlimObject *bar = child_of_kind(list, GLIM_KIND_VSLIDER);
  EXPECT_FLOAT_EQ(Glim_GetSlider(bar), 0.0f);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
  // Down by the " v" button, one item a step, to the end and no further.
  GlimObject *down = nullptr;
  for (GlimObject *o = list->children; o != nullptr; o = o->next) {
    if (o->kind == GLIM_KIND_BUTTON && std::string(o->children->text) == " v") {
      down = o;
    }
  }
  ASSERT_NE(down, nullptr);
  for (int i = 0; i < 10; ++i) {
    click(cx(down), cy(down));
  }
  EXPECT_FLOAT_EQ(Glim_GetSlider(bar), 1.0f);
  EXPECT_EQ(shown(list), (std::vector<std::string>{"r4", "r5", "r6", "r7"}));
  // The wheel: one row up.
  glim_last_scrollable = list;
  click(5, 5, 4);
  EXPECT_FLOAT_EQ(Glim_GetSlider(bar), 7.0f / 8.0f);
}

TEST_F(List, APressSelectsARowAndTheTroughPagesByTheRowsShown) {
  GlimObject *list = make_list();
  fill(list, "r", 8);
  GlimObject *r2 = row(list, "r2");
  click(cx(r2), cy(r2));
  EXPECT_EQ(Glim_Selected_Item, r2);
  EXPECT_EQ(r2->subtype, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"r2"}));
  // The selected row's look: raised and tinted; an unselected one is white.
  const glim::detail::PanelLook selected = glim::detail::panel_look(r2);
  EXPECT_FLOAT_EQ(selected.face[2], glim::detail::kSelectedRowColor[2]);
  EXPECT_LT(selected.face[0], 0.9f);
  EXPECT_FLOAT_EQ(glim::detail::panel_look(row(list, "r3")).face[0], 1.0f);

  GlimObject *bar = child_of_kind(list, GLIM_KIND_VSLIDER);
  click(cx(bar), bar->ybottom - 1); // below the knob: a page of 5 of 8 rows
  EXPECT_EQ(r2->subtype, 0) << "any press ends the selection";
  EXPECT_EQ(Glim_Selected_Item, nullptr);
  EXPECT_FLOAT_EQ(Glim_GetSlider(bar), 5.0f / 8.0f);
  EXPECT_EQ(shown(list).front(), "r3");
  // Dragging the bar's knob scrolls the list through the bar's callback.
  GlimObject *knob = bar->children;
  press(cx(knob), cy(knob));
  move_to(cx(knob), 5);
  release();
  EXPECT_EQ(shown(list), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
}

TEST_F(List, WrongObjectsGetTheirMessagesAndChangeNothing) {
  GlimObject *panel = GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
  GlimObject *list = make_list();
  GlimObject *bare = GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), 0, 0, 10, 10);
  bare->kind = GLIM_KIND_SELECTION_LIST; // a list with no children at all
  testing::internal::CaptureStdout();
  EXPECT_EQ(Glim_Add_Selection_Item(panel, "x", nullptr, nullptr), nullptr);
  EXPECT_EQ(Glim_Make_Selection_List(root_, 0, 10, 0, 0, 10, 10), nullptr);
  Glim_scrolllist_up(bare);
  Glim_scrolllist_up(list); // no bar yet
  Glim_scrolllist_down(list);
  Glim_Coordinate_Selection_Lists(panel, list);
  Glim_Coordinate_Selection_Lists(list, panel);
  Glim_Coordinate_Selection_Lists(list, list);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GlimError: adding selection item to non-selection-list.\n"
            "GlimError: selection list needs at least one row and one character (got 0, 10).\n"
            "Unexpected error 303\n"
            "Unexpected error 303b\n"
            "Unexpected error 304\n"
            "GlimError: Coordinating selection lists, master is not selection-list.\n"
            "GlimError: Coordinating selection lists of non-selection-list.\n"
            "GlimError: Coordinating a selection list with itself.\n");
  EXPECT_EQ(panel->children, nullptr);
  EXPECT_EQ(glim::detail::list_scroll_state(list), -1);
  // A row given in place of its list adds to the list.
  GlimObject *first = add(list, "a");
  EXPECT_NE(Glim_Add_Selection_Item(first, "b", nullptr, nullptr), nullptr);
  EXPECT_EQ(list->item_count, 2);
}

TEST_F(List, CoordinatedListsScrollWithTheMasterAndSelectRowByRow) {
  GlimObject *a = make_list(10);
  GlimObject *b = make_list(30);
  GlimObject *m = make_list(50); // the master, on the right: its bar is the table's
  Glim_Coordinate_Selection_Lists(m, a);
  Glim_Coordinate_Selection_Lists(m, b);
  EXPECT_EQ(glim::detail::list_scroll_state(m), -2);
  EXPECT_EQ(glim::detail::list_scroll_state(a), 3);
  testing::internal::CaptureStdout();
  Glim_Coordinate_Selection_Lists(a, b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GlimError: Coordinating selection lists, first list is not master.\n");
  for (GlimObject *l : {a, b, m}) {
    fill(l, l == a ? "a" : l == b ? "b" : "m", 7);
  }
  EXPECT_EQ(glim::detail::list_scroll_state(m), 2) << "the master grew its bar";
  EXPECT_EQ(count_kind(m, GLIM_KIND_VSLIDER), 1);
  EXPECT_EQ(count_kind(a, GLIM_KIND_VSLIDER), 0) << "a slave never does";
  EXPECT_EQ(count_kind(b, GLIM_KIND_VSLIDER), 0);

  // Row 3 of a slave marks row 3 of the master and of the other slave.
  GlimObject *a3 = row(a, "a3");
  click(cx(a3), cy(a3));
  EXPECT_EQ(events, (std::vector<std::string>{"a3"}));
  EXPECT_EQ(a3->subtype, 1);
  EXPECT_EQ(row(m, "m3")->subtype, 1);
  EXPECT_EQ(row(b, "b3")->subtype, 1);
  EXPECT_EQ(row(b, "b2")->subtype, 0);
  EXPECT_EQ(row(m, "m4")->subtype, 0);
  // The next press unmarks them all; a row of the master marks the slaves.
  GlimObject *m1 = row(m, "m1");
  click(cx(m1), cy(m1));
  EXPECT_EQ(a3->subtype, 0);
  EXPECT_EQ(row(m, "m3")->subtype, 0);
  EXPECT_EQ(row(b, "b3")->subtype, 0);
  EXPECT_EQ(row(a, "a1")->subtype, 1);
  EXPECT_EQ(row(b, "b1")->subtype, 1);

  // The master's bar scrolls all three; rows still match after scrolling.
  GlimObject *bar = child_of_kind(m, GLIM_KIND_VSLIDER);
  Glim_SetSlider(bar, 1.0f, 1.0f);
  Glim_scrolllist(m, 1.0f);
  EXPECT_EQ(shown(a), (std::vector<std::string>{"a3", "a4", "a5", "a6"}));
  EXPECT_EQ(shown(b), (std::vector<std::string>{"b3", "b4", "b5", "b6"}));
  GlimObject *b6 = row(b, "b6");
  click(cx(b6), cy(b6));
  EXPECT_EQ(row(a, "a6")->subtype, 1);
  EXPECT_EQ(row(m, "m6")->subtype, 1);
  EXPECT_EQ(row(a, "a1")->subtype, 0) << "rows marked before, scrolled out since, are unmarked";
  EXPECT_EQ(row(b, "b1")->subtype, 0);
  // The wheel over the master scrolls the slaves with it.
  glim_last_scrollable = m;
  click(5, 5, 4);
  click(5, 5, 4);
  EXPECT_EQ(shown(a).front(), "a2");
}

TEST_F(List, RemovingRowsListsOrTheirParentLeavesNothingNamingThem) {
  GlimObject *table = GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), 0, 0, 100, 100);
  GlimObject *a = Glim_Make_Selection_List(table, 5, 10, 10, 10, 20, 50);
  GlimObject *b = Glim_Make_Selection_List(table, 5, 10, 30, 10, 20, 50);
  GlimObject *m = Glim_Make_Selection_List(table, 5, 10, 50, 10, 20, 50);
  Glim_Coordinate_Selection_Lists(m, a);
  Glim_Coordinate_Selection_Lists(m, b);
  fill(a, "a", 7);
  fill(b, "b", 7);
  fill(m, "m", 7);
  GlimObject *a2 = row(a, "a2");
  click(cx(a2), cy(a2));
  ASSERT_EQ(Glim_Selected_Item, a2);
  ASSERT_EQ(glim_last_scrollable, m);

  Glim_RemoveObject(a); // a slave with the selected row
  EXPECT_TRUE(unnamed(a));
  EXPECT_TRUE(unnamed(a2));
  for (GlimObject *o = m->children; o != nullptr; o = o->next) {
    if (o->kind == GLIM_KIND_LIST_COORDINATOR) {
      EXPECT_NE(glim::detail::coordinated_list(o), a) << "the master's link to it went";
    }
  }
  // The master and the other slave go on working.
  Glim_scrolllist(m, 1.0f);
  EXPECT_EQ(shown(b).front(), "b3");
  GlimObject *m4 = row(m, "m4");
  click(cx(m4), cy(m4));
  EXPECT_EQ(row(b, "b4")->subtype, 1);

  Glim_RemoveObject(m); // the master, with the wheel's target and the selection
  EXPECT_TRUE(unnamed(m));
  EXPECT_TRUE(unnamed(m4));
  for (GlimObject *o = b->children; o != nullptr; o = o->next) {
    if (o->kind == GLIM_KIND_LIST_COORDINATOR) {
      EXPECT_EQ(glim::detail::coordinated_list(o), nullptr);
    }
  }
  EXPECT_EQ(row(b, "b4")->subtype, 0) << "marked beside a row that went";
  GlimObject *b5 = row(b, "b5");
  click(cx(b5), cy(b5)); // a slave without its master: selects alone
  EXPECT_EQ(Glim_Selected_Item, b5);
  click(5, 5, 5); // the wheel: nothing to scroll
  Glim_RemoveObject(table);
  EXPECT_TRUE(unnamed(b5));
  EXPECT_EQ(Glim_Selected_Item, nullptr);
}

} // namespace
