// object_tree_test.cpp - the object tree without a display: list order,
// detaching, moving, removal and the globals it clears, the permanent
// boundary, the window level and the tree dump.
#include "tree_fixture.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Tree = FreshTree;

// Runs fn with stdout captured. The fflush pushes any printf output still held in the C stream
// into the capture before it is read.
std::string captured(void (*fn)()) {
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Follows next links from head, giving a sibling list in the order it is stored.
std::vector<GlimObject *> list_of(GlimObject *head) {
  std::vector<GlimObject *> out;
  for (GlimObject *o = head; o != nullptr; o = o->next) {
    out.push_back(o);
  }
  return out;
}

// Formats a pointer as bare lowercase hex, with no 0x, in the same form the tree dump uses for
// object addresses.
std::string hex(const void *p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lx",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
  return buf;
}

// Glim_add_object puts each new child at the head, so children made in the order a, b, c read c,
// b, a. Glim_object_attach_at_end appends instead and keeps the order they were made in.
TEST_F(Tree, AttachPutsChildrenInFrontAndAttachAtEndBehind) {
  GlimObject *root = outer();
  GlimObject *a = Glim_add_object(GLIM_KIND_PANEL, root);
  GlimObject *b = Glim_add_object(GLIM_KIND_PANEL, root);
  GlimObject *c = Glim_add_object(GLIM_KIND_PANEL, root);
  EXPECT_EQ(list_of(root->children), (std::vector<GlimObject *>{c, b, a}));

  GlimObject *holder = Glim_add_object(GLIM_KIND_PANEL, root);
  std::vector<GlimObject *> made;
  for (int i = 0; i < 3; ++i) {
    // An object made with a null parent goes on the top-level list, so it is detached from there
    // before it is attached under holder.
    GlimObject *o = Glim_add_object(GLIM_KIND_LINE, nullptr);
    Glim_object_detach(o);
    // attach_at_end also sets parent, which the loop below checks for each object.
    Glim_object_attach_at_end(holder, o);
    made.push_back(o);
  }
  EXPECT_EQ(list_of(holder->children), made);
  for (GlimObject *o : made) {
    EXPECT_EQ(o->parent, holder);
  }
}

// The new object copies the global Glim_sqrtaspect at creation. The global goes back to 1.0 at
// once so later code sees its usual value, while the object keeps 1.5.
TEST_F(Tree, NewObjectHasCreationDefaults) {
  Glim_sqrtaspect = 1.5f;
  GlimObject *o = Glim_add_object(GLIM_KIND_BUTTON, nullptr);
  Glim_sqrtaspect = 1.0f;
  EXPECT_EQ(o->kind, GLIM_KIND_BUTTON);
  EXPECT_EQ(o->draw_kind, GLIM_KIND_BUTTON);
  EXPECT_FLOAT_EQ(o->scale, 1.0f);
  EXPECT_FLOAT_EQ(o->thickness, 1.0f);
  EXPECT_FLOAT_EQ(o->sqrtaspect, 1.5f);
  EXPECT_EQ(o->rows, 1);
  EXPECT_EQ(o->children, nullptr);
  EXPECT_EQ(o->callback, nullptr);
}

// The first top-level object becomes GlimOuterWindow. A later top-level object goes to the head of
// the list, and so becomes GlimRootObject, but GlimOuterWindow stays on the first.
TEST_F(Tree, FirstTopLevelObjectIsOuterWindowAndStaysSo) {
  GlimObject *first = outer();
  EXPECT_EQ(GlimOuterWindow, first);
  GlimObject *second = Glim_add_object(GLIM_KIND_PANEL, nullptr);
  EXPECT_EQ(GlimOuterWindow, first);
  EXPECT_EQ(GlimRootObject, second);
}

// stray is taken off every list, and then its parent link is set by hand so that each error branch
// of detach can be reached.
TEST_F(Tree, DetachReportsObjectsThatAreNotWhereTheirLinksSay) {
  GlimObject *root = outer();
  GlimObject *empty_parent = Glim_add_object(GLIM_KIND_PANEL, root);
  GlimObject *stray = Glim_add_object(GLIM_KIND_PANEL, root);
  Glim_object_detach(stray);

  // The parent has no children at all: warning, links untouched.
  stray->parent = empty_parent;
  testing::internal::CaptureStdout();
  Glim_object_detach(stray);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Glim Warning: Nothing to detach.\n");
  // With nothing to detach, the parent link is left as it was.
  EXPECT_EQ(stray->parent, empty_parent);

  // The parent has children, but not this one.
  stray->parent = root;
  const auto before = list_of(root->children);
  testing::internal::CaptureStdout();
  Glim_object_detach(stray);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unexpected ERROR, child not on list.\n");
  EXPECT_EQ(list_of(root->children), before);
  // Even when the child is not found, detach clears the parent link and leaves the root's list
  // unchanged.
  EXPECT_EQ(stray->parent, nullptr);

  // Top level, but not on the root list.
  testing::internal::CaptureStdout();
  // stray now has no parent and is not on the top-level list, so this is the branch for top-level
  // objects.
  Glim_object_detach(stray);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unexpected ERROR, object not on list.\n");

  // Hidden detach without a parent, and of a child that is not hidden.
  testing::internal::CaptureStdout();
  Glim_object_detach_hidden(stray);
  stray->parent = root;
  // root has a parent link to stray but stray is not on root's hidden list, which gives the second
  // message.
  Glim_object_detach_hidden(stray);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Unexpected ERROR, hidden children must have parents.\n"
            "Unexpected ERROR, child not on hidden-children list.\n");
  // stray is on no list, so it is freed here directly and does not go through removal.
  std::free(stray);
}

TEST_F(Tree, DetachAnyFindsHiddenAndVisibleChildren) {
  GlimObject *root = outer();
  GlimObject *shown = Glim_add_object(GLIM_KIND_PANEL, root);
  GlimObject *hidden = Glim_add_object(GLIM_KIND_PANEL, root);
  Glim_object_detach(hidden);
  // With attach_hidden and then quick_attach_hidden, the hidden list reads front, then hidden.
  Glim_object_attach_hidden(root, hidden);
  GlimObject *front = Glim_add_object(GLIM_KIND_PANEL, root);
  Glim_object_detach(front);
  Glim_object_quick_attach_hidden(root, front);
  EXPECT_EQ(list_of(root->hidden_children), (std::vector<GlimObject *>{front, hidden}));

  // detach_any finds the object on either list. Here it takes one object from the hidden list and
  // one from the visible list.
  Glim_object_detach_any(hidden);
  Glim_object_detach_any(shown);
  EXPECT_EQ(list_of(root->hidden_children), (std::vector<GlimObject *>{front}));
  EXPECT_EQ(root->children, nullptr);
  // Both are attached again so they are back in the tree and not left unlinked.
  Glim_object_attach(root, hidden);
  Glim_object_attach(root, shown);
}

TEST_F(Tree, PercentBoxesNestAndCorrectPositionFollowsParents) {
  GlimObject *root = outer();
  GlimObject *panel = GlimMakePanel(root, 1, grey(), 10, 20, 50, 40); // 10..60 x 20..60
  // inner is placed in the parent's percent space: xleft = 10 + 50% of 50 = 35, xright = 35 + 25 =
  // 60, ytop = 20 + 50% of 40 = 40, ybottom = 40 + 20 = 60.
  GlimObject *inner = GlimMakePanel(panel, 1, grey(), 50, 50, 50, 50);
  EXPECT_FLOAT_EQ(inner->xleft, 35.0f);
  EXPECT_FLOAT_EQ(inner->xright, 60.0f);
  EXPECT_FLOAT_EQ(inner->ytop, 40.0f);
  EXPECT_FLOAT_EQ(inner->ybottom, 60.0f);

  GlimResizePanel(panel, 0, 0, 100, 100);
  EXPECT_FLOAT_EQ(panel->xleft, 0.0f);
  EXPECT_FLOAT_EQ(inner->xleft, 35.0f) << "children wait for correct_position";
  // Recomputes the children from the panel's new box, which is now 0..100: xleft = 0 + 50% of 100
  // = 50, and ybottom = 50 + 50 = 100.
  Glim_object_correct_position(panel, 1);
  EXPECT_FLOAT_EQ(inner->xleft, 50.0f);
  EXPECT_FLOAT_EQ(inner->ybottom, 100.0f);
}

TEST_F(Tree, MoveObjectPlacesCornerInParentPercentAndKeepsSizes) {
  GlimObject *root = outer();
  GlimObject *parent = GlimMakePanel(root, 1, grey(), 20, 20, 50, 50); // 20..70
  GlimObject *obj = GlimMakePanel(parent, 1, grey(), 40, 40, 20, 30);
  GlimObject *child = GlimMakePanel(obj, 1, grey(), 25, 25, 50, 50);
  GlimObject *hidden = GlimMakePanel(root, 1, grey(), 1, 1, 1, 1);
  Glim_object_detach(hidden);
  Glim_object_attach_hidden(obj, hidden);

  // The corner moves to 10,20 percent of the parent and the size of 20x30 is kept. So x2 = 30, y2
  // = 50, xleft = 20 + 10% of 50 = 25, and ytop = 20 + 20% of 50 = 30.
  Glim_move_object(obj, 1, 10, 20);
  EXPECT_NEAR(obj->x1, 10.0f, 1e-4);
  EXPECT_NEAR(obj->y1, 20.0f, 1e-4);
  EXPECT_NEAR(obj->x2, 30.0f, 1e-4);
  EXPECT_NEAR(obj->y2, 50.0f, 1e-4);
  EXPECT_NEAR(obj->xleft, 25.0f, 1e-4);
  EXPECT_NEAR(obj->ytop, 30.0f, 1e-4);
  // child keeps its own percent box, so x1 stays 25 and y2 stays 75. Its screen box follows obj,
  // which is now 10 units wide: xleft = 25 + 25% of 10 = 27.5.
  EXPECT_NEAR(child->x1, 25.0f, 1e-4);
  EXPECT_NEAR(child->y2, 75.0f, 1e-4);
  EXPECT_NEAR(child->xleft, 27.5f, 1e-4);
  EXPECT_FLOAT_EQ(hidden->xleft, 1.0f) << "hidden children stay where they are";

  // With flag 0 the deltas shift the screen position, so xleft = 25 + 5 = 30 and ytop = 30 - 5 =
  // 25. The percent corner is then worked back from it: x1 = (30 - 20) / 50 * 100 = 20.
  Glim_position_object(obj, 0, 5, -5);
  EXPECT_NEAR(obj->xleft, 30.0f, 1e-4);
  EXPECT_NEAR(obj->ytop, 25.0f, 1e-4);
  EXPECT_NEAR(obj->x1, 20.0f, 1e-4);
}

TEST_F(Tree, WindowLevelFollowsHighestVisibleDepth) {
  struct Case {
    float z;
    char invisible;
    float level;
  };
  // The level never goes below 200. A visible depth of 230 raises it to 230. An invisible object
  // at 300 is ignored, so the level stays 200.
  const Case cases[] = {{150, 0, 200}, {230, 0, 230}, {300, 1, 200}};
  for (const Case &c : cases) {
    reset();
    GlimObject *root = outer();
    GlimObject *o = Glim_add_object(GLIM_KIND_PANEL, root);
    o->z = c.z;
    o->invisible = c.invisible;
    Glim_check_window_level();
    EXPECT_FLOAT_EQ(Glim_window_level, c.level) << "z " << c.z;
  }
  reset();
  // With an empty tree the level is the floor of 200.
  Glim_check_window_level();
  EXPECT_FLOAT_EQ(Glim_window_level, 200.0f);
}

// gone holds a visible chain a to a1, a visible child b, a hidden child h with its own child h1,
// and a hidden child bh of b. Each global below points at a different part of that subtree.
TEST_F(Tree, RemovalFreesSubtreeAndClearsEveryReferenceIntoIt) {
  GlimObject *root = outer();
  GlimObject *keep = GlimMakePanel(root, 1, grey(), 0, 0, 10, 10);
  GlimObject *gone = GlimMakePanel(root, 1, grey(), 0, 0, 50, 50);
  GlimObject *a = GlimMakePanel(gone, 1, grey(), 0, 0, 50, 50);
  GlimObject *a1 = GlimMakePanel(a, 1, grey(), 0, 0, 50, 50);
  GlimObject *b = GlimMakePanel(gone, 1, grey(), 0, 0, 50, 50);
  GlimObject *h = GlimMakePanel(gone, 1, grey(), 0, 0, 50, 50);
  GlimObject *h1 = GlimMakePanel(h, 1, grey(), 0, 0, 50, 50);
  Glim_object_detach(h);
  Glim_object_attach_hidden(gone, h);
  GlimObject *bh = GlimMakePanel(b, 1, grey(), 0, 0, 50, 50);
  Glim_object_detach(bh);
  Glim_object_attach_hidden(b, bh);
  a1->text = static_cast<char *>(std::malloc(4));

  Glim_keyboard_focus = a1;
  glim_highlighted_text = h1;
  Glim_ClickedObject = bh;
  Glim_Selected_Item = gone;
  glim_last_scrollable = b;
  Glim_Display_Changed = 0;

  // Removal returns the sibling that followed the removed object. gone was attached after keep and
  // so sits ahead of it, which makes keep the next one.
  EXPECT_EQ(Glim_RemoveObject(gone), keep);
  EXPECT_EQ(list_of(root->children), (std::vector<GlimObject *>{keep}));
  EXPECT_EQ(Glim_keyboard_focus, nullptr);
  EXPECT_EQ(glim_highlighted_text, nullptr);
  EXPECT_EQ(Glim_ClickedObject, nullptr);
  EXPECT_EQ(Glim_Selected_Item, nullptr);
  EXPECT_EQ(glim_last_scrollable, nullptr);
  // Removal requests a redraw by setting Glim_Display_Changed.
  EXPECT_EQ(Glim_Display_Changed, 1);

  Glim_keyboard_focus = keep;
  Glim_RemoveObject(GlimMakePanel(root, 1, grey(), 0, 0, 1, 1));
  // A reference to an object outside the removed subtree is left as it was.
  EXPECT_EQ(Glim_keyboard_focus, keep) << "unrelated removal keeps references";
}

TEST_F(Tree, RemovingWindowContentRemovesWholeWindow) {
  GlimObject *root = outer();
  GlimObject *older = GlimMakePanel(root, 1, grey(), 0, 0, 10, 10);
  GlimObject *content = GlimMakeWindow(1, grey(), grey(), 10, 10, 50, 50);
  ASSERT_NE(content, nullptr);
  GlimObject *frame = content->parent;
  ASSERT_EQ(frame->kind, GLIM_KIND_WINDOW_FRAME);
  // The frame's child other than the content is the kill button. Glim_ClickedObject points at it
  // to check that removing the content also clears references into the frame's other children.
  GlimObject *kill = nullptr;
  for (GlimObject *c = frame->children; c != nullptr; c = c->next) {
    if (c != content) {
      kill = c;
    }
  }
  ASSERT_NE(kill, nullptr);
  Glim_ClickedObject = kill;
  // Removing the content takes the whole frame away, and the returned sibling is older, the object
  // that followed the frame.
  EXPECT_EQ(Glim_RemoveObject(content), older);
  EXPECT_EQ(list_of(root->children), (std::vector<GlimObject *>{older}));
  EXPECT_EQ(Glim_ClickedObject, nullptr);
}

TEST_F(Tree, RemovingOuterWindowLeavesNoDanglingPointer) {
  outer();
  // After the outer window is removed, both globals are null. The next top-level object then
  // becomes the outer window again.
  Glim_RemoveObject(GlimOuterWindow);
  EXPECT_EQ(GlimOuterWindow, nullptr);
  EXPECT_EQ(GlimRootObject, nullptr);
  GlimObject *rebuilt = outer();
  EXPECT_EQ(GlimOuterWindow, rebuilt);
}

TEST_F(Tree, ClearAllKeepsObjectsMadeBeforeThePermanentBoundary) {
  GlimObject *root = outer();
  GlimObject *perm = GlimMakePanel(nullptr, 1, grey(), 0, 0, 10, 10);
  // Set_PermanentObjs takes the current head of the top-level list, perm, as the boundary and
  // returns it.
  EXPECT_EQ(Set_PermanentObjs(), perm);
  GlimMakePanel(nullptr, 1, grey(), 0, 0, 10, 10);
  GlimMakePanel(nullptr, 1, grey(), 0, 0, 10, 10);

  // The first clear prints its banner and removes the two panels made after the boundary. perm and
  // the older root stay.
  EXPECT_EQ(captured([] { Glim_ClearAll(); }), "\nCLEARING ALL OBJECTS\n");
  EXPECT_EQ(list_of(GlimRootObject), (std::vector<GlimObject *>{perm, root}));
  // A second clear has nothing newer to remove, and the list is unchanged.
  Glim_ClearAll();
  EXPECT_EQ(list_of(GlimRootObject), (std::vector<GlimObject *>{perm, root}));

  // Losing the boundary object moves the boundary to the next older object.
  GlimMakePanel(nullptr, 1, grey(), 0, 0, 10, 10);
  Glim_RemoveObject(perm);
  Glim_ClearAll();
  EXPECT_EQ(list_of(GlimRootObject), (std::vector<GlimObject *>{root}));

  // With no boundary, everything goes, including the outer window. The banner is captured only to
  // keep it out of the test log.
  Glim_PermObjBoundary = nullptr;
  testing::internal::CaptureStdout();
  Glim_ClearAll();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(GlimRootObject, nullptr);
  EXPECT_EQ(GlimOuterWindow, nullptr);
}

// The dump starts from the root at four spaces, and each level down adds two spaces. Children
// print in list order, newest first. Menu items and selection items add their coordinates, text
// adds = 'text', and the keyboard focus gets a marker. A kind with no word of its own prints
// Unknown.
TEST_F(Tree, DumpPrintsEachKindInItsOwnFormat) {
  GlimObject *root = outer();
  GlimObject *line = Glim_add_object(GLIM_KIND_LINE, root);
  GlimObject *text = Glim_add_object(GLIM_KIND_TEXT, root);
  text->text = static_cast<char *>(std::malloc(3));
  std::snprintf(text->text, 3, "hi");
  GlimObject *gauge = Glim_add_object(GLIM_KIND_GAUGE, root);
  GlimObject *item = Glim_add_object(GLIM_KIND_MENU_ITEM, root);
  item->xleft = 1.5f;
  item->ytop = 2.0f;
  item->z = 3.0f;
  GlimObject *list_item = Glim_add_object(GLIM_KIND_SELECTION_ITEM, root);
  Glim_keyboard_focus = text;

  const std::string box = " {xl=0,xr=0,yt=0,yb=0,z=0}";
  const std::string expected = "\nGLIM Object Tree:\n"
                               "    Panel (1 1 0) [" +
                               hex(root) +
                               "] {xl=0,xr=100,yt=0,yb=100,z=0.01}\n"
                               "      Selection List  Item (41 41 0) [" +
                               hex(list_item) + "]\tCoords 0 0 0" + box +
                               "\n"
                               "      Menu Item (14 14 0) [" +
                               hex(item) +
                               "]\tCoords 1.5 2 3 {xl=1.5,xr=0,yt=2,yb=0,z=3}\n"
                               "      Unknown  (2002 2002 0) [" +
                               hex(gauge) + "]" + box +
                               "\n"
                               "      Text (2 2 0) [" +
                               hex(text) + "] = 'hi'" + box +
                               "    <==== KeyBoardFocus !!!\n"
                               "      Line (5 5 0) [" +
                               hex(line) + "]" + box +
                               "\n"
                               "\n";
  EXPECT_EQ(captured([] { GlimDrawObjectTree(); }), expected);
}

TEST_F(Tree, DumpWordsForKinds) {
  const std::pair<int, const char *> cases[] = {
      {GLIM_KIND_BUTTON, "Button ("},
      {GLIM_KIND_TAB_BUTTON, "Button ("},
      {GLIM_KIND_FORMBOX, "FormBox ("},
      {GLIM_KIND_HSLIDER, "Horizontal Slider ("},
      {GLIM_KIND_VSLIDER, "Vertical Slider ("},
      {GLIM_KIND_TEXT_SCROLLBAR, "Text Scrollbar ("},
      {GLIM_KIND_WINDOW_FRAME, "Window ("},
      {GLIM_KIND_WINDOW_CONTENT, "Window ("},
      {GLIM_KIND_MENU, "Menu ("},
      {GLIM_KIND_SUBMENU, "SubMenu ("},
      {GLIM_KIND_RADIO, "Radio Button ("},
      {GLIM_KIND_TOGGLE, "Toggle Button ("},
      {GLIM_KIND_SELECTION_LIST, "Selection List ("},
      {GLIM_KIND_DISK, "Disk ("},
      {GLIM_KIND_CIRCLE, "Circle ("},
      {GLIM_KIND_BOX, "Box ("},
      {GLIM_KIND_LIST_COORDINATOR, "Unknown  ("},
      {GLIM_KIND_USER_GL, "Unknown  ("},
  };
  for (const auto &[kind, word] : cases) {
    GlimObject *o = Glim_add_object(kind, nullptr);
    testing::internal::CaptureStdout();
    // A dump started at depth 0 gives the object's own line with two leading spaces, so only the
    // word after them is checked.
    GlimPrintfObjectTreeRecursive(o, 0);
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line.rfind(std::string("  ") + word, 0), 0u) << line;
    // Each object is removed after its line is checked, so the top-level list does not grow over
    // the loop.
    Glim_RemoveObject(o);
  }
}

TEST_F(Tree, DumpStopsBelowDepthThousandAndOne) {
  GlimObject *o = outer();
  // Builds a chain of 1100 nested panels under the outer window.
  for (int i = 0; i < 1100; ++i) {
    o = Glim_add_object(GLIM_KIND_PANEL, o);
  }
  const std::string out = captured([] { GlimDrawObjectTree(); });
  const std::string trunc = "\n--- Truncating recursion, exceeded depth of 1,000. ---\n";
  // This checks the length first so the substr below cannot start before the beginning. The output
  // ends with the truncation notice followed by one final newline.
  ASSERT_EQ(out.size() > trunc.size() + 1, true);
  EXPECT_EQ(out.substr(out.size() - trunc.size() - 1, trunc.size()), trunc);
  int lines = 0;
  for (char c : out) {
    // Each object line has exactly one brace, so counting braces counts the lines printed: the
    // objects at depths 0 through 1000, and none deeper.
    lines += c == '{' ? 1 : 0;
  }
  EXPECT_EQ(lines, 1001);
  // Removal of a deep tree needs no recursion.
  Glim_RemoveObject(GlimOuterWindow);
  EXPECT_EQ(GlimRootObject, nullptr);
}

} // namespace
