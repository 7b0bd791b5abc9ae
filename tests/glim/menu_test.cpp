// menu_test.cpp - pull-down menus with the mouse handlers called as the
// update loop calls them: what the makers build, the drop-down's geometry
// (kept inside the window), submenus and their depth, the row highlight,
// disabled rows, the callbacks, closing, and removal leaving no toolkit
// global naming a freed row. The window is taken as 1000 x 1000 pixels.
#include "tree_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> chosen;
void choose(void *param) { chosen.push_back(static_cast<const char *>(param)); }
void *tag(const char *s) { return const_cast<char *>(s); }

int count(GlimObject *head, int kind) {
  int n = 0;
  for (GlimObject *o = head; o != nullptr; o = o->next) {
    n += o->kind == kind ? 1 : 0;
  }
  return n;
}

bool in_list(GlimObject *head, const GlimObject *obj) {
  for (GlimObject *o = head; o != nullptr; o = o->next) {
    if (o == obj) {
      return true;
    }
  }
  return false;
}

bool colour_is(const float c[4], const float want[4]) { return std::memcmp(c, want, 16) == 0; }

class Menu : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    chosen.clear();
    GlimWindowSizeX = 1000;
    GlimWindowSizeY = 1000;
    root_ = outer();
    bar_ = GlimMakePanel(root_, GLIM_PANEL_RAISED, grey(), 0, 0, 100, 5);
  }
  static void pointer_to(float x, float y) {
    Glim_MousePixX = static_cast<int>(x * 10.0f + 0.5f);
    Glim_MousePixY = static_cast<int>(y * 10.0f + 0.5f);
  }
  static void move_to(float x, float y) {
    const int ox = Glim_MousePixX, oy = Glim_MousePixY;
    pointer_to(x, y);
    Glim_handle_mouse_move(Glim_MousePixX - ox, Glim_MousePixY - oy);
  }
  static int click(float x, float y) {
    pointer_to(x, y);
    const int took = Glim_handle_mouse_click(0, 1);
    Glim_handle_mouse_click(1, 1);
    return took;
  }
  static void click_on(const GlimObject *o) {
    click((o->xleft + o->xright) / 2, (o->ytop + o->ybottom) / 2);
  }
  static void move_onto(const GlimObject *o) {
    move_to((o->xleft + o->xright) / 2, (o->ytop + o->ybottom) / 2);
  }

  // File: Open, Recent > (a.txt, b.txt), Quit, on the bar at 10..20 %.
  void make_file_menu() {
    file_ = Glim_Make_Menu(bar_, "File", 10, 0, 10, 100);
    open_ = Glim_Add_Menu_Item(file_, "Open", choose, tag("Open"));
    recent_ = Glim_Add_SubMenu(file_, "Recent");
    a_ = Glim_Add_Menu_Item(recent_, "a.txt", choose, tag("a.txt"));
    b_ = Glim_Add_Menu_Item(a_, "b.txt", choose, tag("b.txt")); // an item names its menu
    quit_ = Glim_Add_Menu_Item(file_, "Quit", choose, tag("Quit"));
  }

  GlimObject *root_ = nullptr;
  GlimObject *bar_ = nullptr;
  GlimObject *file_ = nullptr, *open_ = nullptr, *recent_ = nullptr, *a_ = nullptr, *b_ = nullptr,
             *quit_ = nullptr;
};

TEST_F(Menu, AClosedMenuShowsItsTitleAndKeepsFramesAndRowsHidden) {
  make_file_menu();
  EXPECT_EQ(file_->kind, GLIM_KIND_MENU);
  EXPECT_EQ(file_->draw_kind, GLIM_DRAW_PANEL);
  EXPECT_EQ(file_->mouse_sensitive, 1);
  ASSERT_NE(file_->children, nullptr);
  EXPECT_EQ(file_->children->next, nullptr) << "only the title is visible";
  GlimObject *title = file_->children;
  EXPECT_STREQ(title->text, "File");
  // The title fills 92.5 % of the button's width.
  float tw = 0, th = 0;
  Glim_Get_Text_Size(title, &tw, &th);
  EXPECT_NEAR(tw, 0.925f * (file_->xright - file_->xleft), 1e-3f);

  // A frame ahead of each row added while closed, the rows in order.
  EXPECT_EQ(count(file_->hidden_children, GLIM_KIND_PANEL), 3);
  EXPECT_EQ(count(file_->hidden_children, GLIM_KIND_MENU_ITEM), 2);
  EXPECT_EQ(count(file_->hidden_children, GLIM_KIND_MENU), 1);
  EXPECT_EQ(open_->parent, file_);
  EXPECT_EQ(b_->parent, recent_);
  EXPECT_EQ(open_->children->kind, GLIM_KIND_MENU_ITEM);
  EXPECT_EQ(open_->children->draw_kind, GLIM_DRAW_TEXT);
  EXPECT_FLOAT_EQ(open_->children->scale, title->scale);
  EXPECT_FLOAT_EQ(open_->children->sqrtaspect, title->sqrtaspect);
  GlimObject *label = recent_->children;
  EXPECT_EQ(label->kind, GLIM_KIND_SUBMENU);
  ASSERT_NE(label->children, nullptr);
  EXPECT_STREQ(label->children->text, ">");

  testing::internal::CaptureStdout();
  EXPECT_EQ(Glim_Add_Menu_Item(bar_, "x", nullptr, nullptr), nullptr);
  EXPECT_EQ(Glim_Add_SubMenu(nullptr, "x"), nullptr);
  Glim_Set_Menu_Selectable(bar_, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error: Glim_Add_Menu_Item called on non-menu object.\n"
            "Glim Error: Glim_Add_SubMenu called on non-menu object.\n"
            "Glim_Set_Menu_Selectable called on non-menu object.\n");
}

TEST_F(Menu, OpeningLaysOutAColumnOfRowsBelowTheButtonAndClosingHidesThem) {
  make_file_menu();
  click_on(file_);
  ASSERT_EQ(Glim_OpenMenu, file_);
  EXPECT_EQ(Glim_MenuDepth, 1);
  EXPECT_EQ(file_->subtype, GLIM_PANEL_RAISED) << "an open menu shows raised";
  EXPECT_EQ(file_->hidden_children, nullptr);
  const float below = file_->ybottom, hm = file_->ybottom - file_->ytop;
  float cw = 0, ch = 0;
  Glim_Get_Character_Size(file_->children, &cw, &ch);
  const float x0 = file_->xleft + 0.25f;
  const float x1 = x0 + (6 + 1) * cw + 1.7f; // "Recent" is the longest label
  // With three rows the frame reaches from 0.25 below the button to 1.5 +
  // three button heights below it.
  for (GlimObject *o = file_->children; o != nullptr; o = o->next) {
    if (o->kind == GLIM_KIND_PANEL) {
      EXPECT_FLOAT_EQ(o->ytop, below + 0.25f);
      EXPECT_FLOAT_EQ(o->ybottom, below + 1.5f + 3 * hm);
      EXPECT_FLOAT_EQ(o->xleft, x0);
      EXPECT_FLOAT_EQ(o->xright, x1);
      EXPECT_FLOAT_EQ(o->z, 380.5f);
      EXPECT_EQ(o->subtype, GLIM_PANEL_RAISED);
    }
  }
  const GlimObject *rows[] = {open_, recent_, quit_};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(in_list(file_->children, rows[k]));
    EXPECT_FLOAT_EQ(rows[k]->ytop, below + 0.8f + hm * k);
    EXPECT_FLOAT_EQ(rows[k]->ybottom, below + 0.5f + hm * (k + 1));
    EXPECT_FLOAT_EQ(rows[k]->xleft, x0 + 0.25f);
    EXPECT_FLOAT_EQ(rows[k]->xright, x1 - 0.25f);
    EXPECT_FLOAT_EQ(rows[k]->z, 381.0f);
    EXPECT_EQ(rows[k]->subtype, GLIM_PANEL_FLAT);
    EXPECT_FLOAT_EQ(rows[k]->children->ytop, below + 1.0f + hm * k);
    EXPECT_FLOAT_EQ(rows[k]->children->xleft, x0 + 0.95f);
    EXPECT_FLOAT_EQ(rows[k]->children->z, 381.0f + Glim_DZ);
  }
  EXPECT_FLOAT_EQ(recent_->children->children->xleft, x0 - 0.25f + 0.98f * 7 * cw);

  // A press on the window's background closes it.
  click(50, 90);
  EXPECT_EQ(Glim_OpenMenu, nullptr);
  EXPECT_EQ(Glim_MenuDepth, 0);
  EXPECT_EQ(file_->subtype, GLIM_PANEL_FLAT);
  EXPECT_EQ(file_->children->next, nullptr);
  EXPECT_EQ(count(file_->hidden_children, GLIM_KIND_PANEL), 3);
  EXPECT_TRUE(in_list(file_->hidden_children, quit_));
  EXPECT_TRUE(chosen.empty());
}

TEST_F(Menu, AnItemAddedWhileOpenFollowsTheOthersAtTheNextOpening) {
  make_file_menu();
  click_on(file_);
  GlimObject *late = Glim_Add_Menu_Item(file_, "Late", choose, tag("Late"));
  EXPECT_TRUE(in_list(file_->hidden_children, late)) << "not shown before the next opening";
  click(50, 90);
  click_on(file_);
  const float hm = file_->ybottom - file_->ytop;
  EXPECT_FLOAT_EQ(late->ytop, quit_->ytop + hm) << "a row below Quit";
  EXPECT_EQ(late->subtype, GLIM_PANEL_FLAT);
  click_on(late);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Late"}));
}

TEST_F(Menu, TheColumnStaysInsideTheWindowsWidth) {
  struct Case {
    float left;
    int longest;
    float x0, x1;
  };
  // Character width 1: the column is longest + 1 + 1.7 wide.
  const Case cases[] = {
      {10, 5, 10.25f, 17.95f}, // fits
      {95, 5, 92.3f, 100.0f},  // shifted to end at 100
      {50, 120, 1.0f, 123.7f}, // wider than the window: starts at 1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.left);
    const glim::detail::MenuColumn col = glim::detail::menu_column(c.left, c.longest, 1.0f);
    EXPECT_NEAR(col.x0, c.x0, 1e-4f);
    EXPECT_NEAR(col.x1, c.x1, 1e-4f);
  }
  // A real menu at the right edge of the window.
  GlimObject *help = Glim_Make_Menu(bar_, "Help", 92, 0, 8, 100);
  GlimObject *about = Glim_Add_Menu_Item(help, "About this gallery", choose, tag("About"));
  click_on(help);
  ASSERT_EQ(Glim_OpenMenu, help);
  EXPECT_FLOAT_EQ(about->xright, 100.0f - 0.25f);
  EXPECT_LT(about->xleft, help->xleft);
  click_on(about);
  EXPECT_EQ(chosen, (std::vector<std::string>{"About"}));
}

TEST_F(Menu, ASubmenuCascadesNearerAndItsLeafFiresOnceAndClosesEverything) {
  make_file_menu();
  click_on(file_);
  click_on(recent_);
  ASSERT_EQ(Glim_OpenMenu, recent_);
  EXPECT_EQ(Glim_MenuDepth, 2);
  EXPECT_TRUE(in_list(file_->children, recent_)) << "the parent stays open";
  EXPECT_FLOAT_EQ(a_->z, 4 + 381.0f) << "one menu deeper, 4 nearer";
  EXPECT_FLOAT_EQ(a_->ytop, recent_->ybottom + 0.8f);
  EXPECT_TRUE(chosen.empty());

  click_on(b_);
  EXPECT_EQ(chosen, (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(Glim_OpenMenu, nullptr);
  EXPECT_EQ(Glim_MenuDepth, 0);
  EXPECT_EQ(file_->children->next, nullptr);
  EXPECT_EQ(recent_->children->next, nullptr) << "the submenu closed too";
  EXPECT_EQ(recent_->subtype, GLIM_PANEL_FLAT);
  // The hidden rows take no clicks.
  click(50, 50);
  click_on(b_);
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(Menu, AnotherSubmenuOfAnOpenMenuOpensInPlaceOfTheFirst) {
  // A drop-down covers its menu's rows below the submenu's row, so the
  // other submenu is the one above.
  GlimObject *view = Glim_Make_Menu(bar_, "View", 30, 0, 10, 100);
  GlimObject *theme = Glim_Add_SubMenu(view, "Theme");
  GlimObject *dark = Glim_Add_Menu_Item(theme, "Dark", choose, tag("Dark"));
  GlimObject *zoom = Glim_Add_SubMenu(view, "Zoom");
  Glim_Add_Menu_Item(zoom, "2x", choose, tag("2x"));
  click_on(view);
  click_on(zoom);
  ASSERT_EQ(Glim_OpenMenu, zoom);
  click_on(theme);
  EXPECT_EQ(Glim_OpenMenu, theme);
  EXPECT_EQ(Glim_MenuDepth, 2);
  EXPECT_EQ(zoom->children->next, nullptr) << "the first submenu folded";
  EXPECT_EQ(zoom->subtype, GLIM_PANEL_FLAT);
  EXPECT_TRUE(in_list(view->children, zoom)) << "their parent stayed open";
  EXPECT_FLOAT_EQ(dark->z, 4 + 381.0f);
  // A press on the open submenu itself opens it afresh, at the same depth.
  click_on(theme);
  EXPECT_EQ(Glim_OpenMenu, theme);
  EXPECT_EQ(Glim_MenuDepth, 2);
  click_on(dark);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Dark"}));
  EXPECT_EQ(Glim_OpenMenu, nullptr);
}

TEST_F(Menu, ADisabledRowIsGreyAndIgnoresClicksUntilEnabledAgain) {
  make_file_menu();
  Glim_Set_Menu_Selectable(quit_, 0);
  Glim_Set_Menu_Selectable(recent_, 0);
  const float grey_label[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  const float black[4] = {0, 0, 0, 1.0f};
  EXPECT_TRUE(colour_is(quit_->children->color, grey_label));
  EXPECT_EQ(quit_->mouse_sensitive, 0);
  click_on(file_);
  click_on(quit_);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(Glim_OpenMenu, file_) << "the menu stays open";
  click_on(recent_);
  EXPECT_EQ(Glim_OpenMenu, file_) << "a disabled submenu does not open";
  EXPECT_EQ(recent_->children->next, nullptr);

  // Enabled again, the label is black again (it must not look disabled).
  Glim_Set_Menu_Selectable(quit_, 1);
  EXPECT_TRUE(colour_is(quit_->children->color, black));
  click_on(quit_);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Quit"}));
}

TEST_F(Menu, TheHighlightFollowsThePointerAcrossSubmenuAndParentRows) {
  make_file_menu();
  const float hl[4] = {0.3f, 0.4f, 0.65f, 1.0f};
  const float hl_text[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  const float black[4] = {0, 0, 0, 1.0f};
  float row_colour[4];
  GlimCopyColor(row_colour, open_->color);
  click_on(file_);
  move_onto(open_);
  EXPECT_EQ(glim_pulldown_mousehighlight, open_);
  EXPECT_TRUE(colour_is(open_->color, hl));
  EXPECT_TRUE(colour_is(open_->children->color, hl_text));
  move_onto(quit_);
  EXPECT_EQ(glim_pulldown_mousehighlight, quit_);
  EXPECT_TRUE(colour_is(open_->color, row_colour)) << "the old row got its colours back";
  EXPECT_TRUE(colour_is(open_->children->color, black));
  move_to(50, 90);
  EXPECT_EQ(glim_pulldown_mousehighlight, nullptr);
  EXPECT_TRUE(colour_is(quit_->color, row_colour));

  click_on(recent_);
  move_onto(a_);
  EXPECT_EQ(glim_pulldown_mousehighlight, a_);
  move_onto(open_); // back on the parent's rows
  EXPECT_EQ(glim_pulldown_mousehighlight, open_);
  EXPECT_TRUE(colour_is(a_->color, row_colour));
  // Closing gives the highlighted row its colours back before hiding it.
  Glim_close_pulldown();
  EXPECT_EQ(glim_pulldown_mousehighlight, nullptr);
  EXPECT_TRUE(colour_is(open_->color, row_colour));
  EXPECT_TRUE(colour_is(open_->children->color, black));
  EXPECT_EQ(glim_restore_mousemenuhighlight(), 0);
}

TEST_F(Menu, RemovingAnOpenMenuLeavesNoGlobalNamingItsRows) {
  make_file_menu();
  click_on(file_);
  click_on(recent_);
  Glim_Set_Menu_Selectable(b_, 0); // a press on it leaves the menus open
  move_onto(b_);
  ASSERT_EQ(glim_pulldown_mousehighlight, b_);
  pointer_to((b_->xleft + b_->xright) / 2, (b_->ytop + b_->ybottom) / 2);
  Glim_handle_mouse_click(0, 1); // held on a row: the clicked object names it
  ASSERT_EQ(Glim_ClickedObject, b_);
  ASSERT_EQ(Glim_OpenMenu, recent_);
  Glim_RemoveObject(bar_);
  for (GlimObject **ref : glim::detail::object_references()) {
    EXPECT_EQ(*ref == nullptr || *ref == root_, true);
  }
  EXPECT_EQ(Glim_OpenMenu, nullptr);
  EXPECT_EQ(Glim_MenuDepth, 0);
  EXPECT_EQ(glim_pulldown_mousehighlight, nullptr);
  Glim_handle_mouse_click(1, 1);
  move_to(30, 30);
  Glim_close_pulldown();

  // Removing only the open submenu: its parent is the open menu now, and a
  // press on the background closes it.
  bar_ = GlimMakePanel(root_, GLIM_PANEL_RAISED, grey(), 0, 0, 100, 5);
  make_file_menu();
  click_on(file_);
  click_on(recent_);
  Glim_RemoveObject(recent_);
  EXPECT_EQ(Glim_OpenMenu, file_);
  EXPECT_EQ(Glim_MenuDepth, 1);
  click(50, 90);
  EXPECT_EQ(Glim_OpenMenu, nullptr);
  EXPECT_EQ(file_->children->next, nullptr) << "its drop-down closed";
  Glim_RemoveObject(bar_);

  // A closed menu with hidden rows goes whole too (the sanitizer build
  // checks that nothing leaks).
  GlimObject *edit = Glim_Make_Menu(root_, "Edit", 0, 0, 10, 5);
  Glim_Add_Menu_Item(Glim_Add_SubMenu(edit, "More"), "Deep", choose, tag("Deep"));
  Glim_Add_Menu_Item(edit, "Cut", choose, tag("Cut"));
  Glim_RemoveObject(edit);
  EXPECT_EQ(root_->children, nullptr);
}

} // namespace
