// keyboard_test.cpp - keys as the update loop hands them over (X keysyms):
// the key codes, Shift, Control and Num Lock, editing the focused text of
// form boxes and edit boxes, Return, Tab, the selection and its highlight,
// pasting, and copy and paste through X cut buffer 0 (on this process's own
// X server). The handlers are called directly.
#include "tree_fixture.h"
#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The X keysyms the tests feed to the key handler, named for what the KeyCodes table below maps
// them to; printable keys go in as their plain character codes instead.
constexpr int kShift = 65505, kControl = 65507, kReturn = 65293, kTab = 65289;
constexpr int kBackSpace = 65288, kDelete = 65535, kNumLock = 65407;
constexpr int kLeft = 65361, kUp = 65362, kRight = 65363, kDown = 65364;

// Each Return commit, logged as "name:text" with name being the form box's callback parameter;
// SetUp clears it so every test starts with an empty log.
std::vector<std::string> committed;
// Commit callback for form boxes: param is the name passed through form(), read back as a C
// string, so Return on a box named speed holding 42 logs "speed:42".
void note_commit(char *text, void *param) {
  committed.push_back(std::string(static_cast<const char *>(param)) + ":" + text);
}

// Fixture for focused text editing: each test gets a fresh tree, an empty commit log and root_ set
// to the outer panel that every box below is made in.
class Keys : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    committed.clear();
    root_ = outer();
  }
  // One-line form box with room for 16 characters, whose commits reach note_commit tagged with
  // name.
  GlimObject *form(const char *text, const char *name = "form") {
    return GlimMakeTextFormBox(root_, text, 16, note_commit, const_cast<char *>(name), 10, 10, 40,
                               5);
  }
  // Multi-line edit box showing three rows, used where Return, Down and Backspace must cross line
  // breaks.
  GlimObject *edit(const char *text) {
    return GlimMakeTextEditBox(root_, text, 3, 20, 10, 30, 40, 20);
  }
  // The box's text takes the keys, with the cursor at (row, col).
  static GlimObject *focus(GlimObject *box, int row, int col) {
    // The focus is the box's first child, its text object, not the box itself; the cursor is
    // written straight into the keyboard state so a test can start anywhere, even past a line's
    // end or at a negative column.
    Glim_keyboard_focus = box->children;
    Glim_Keyboard_state.cursor_row = row;
    Glim_Keyboard_state.cursor_col = col;
    return box->children;
  }
  // Returns the handler's result: 1 when the toolkit used the key, 0 when it did not.
  static int key(int k) { return Glim_handle_key_input(k); }
  static void type(const std::string &s) {
    for (const char c : s) {
      // Going through unsigned char keeps bytes above 127 from being passed as negative key codes.
      key(static_cast<unsigned char>(c));
    }
  }
  // Assumes the box still has its text object as first child.
  static std::string text(const GlimObject *box) { return box->children->text; }
  static int col() { return Glim_Keyboard_state.cursor_col; }
  static int row() { return Glim_Keyboard_state.cursor_row; }

  GlimObject *root_ = nullptr;
};

// Each pair is an X keysym and the code it must become; several keysyms fold into digits,
// operators or Return, both Shift keysyms give one code, as do both Control keysyms, and keysyms
// outside the list, such as 65440 and 65428, come back unchanged.
TEST(KeyCodes, XKeysymsFoldIntoTheToolkitsCodes) {
  const std::pair<int, int> cases[] = {
      {65289, GLIM_KEY_TAB},
      {65293, GLIM_KEY_RETURN},
      {65421, GLIM_KEY_RETURN},
      {65307, GLIM_KEY_ESCAPE},
      {65361, GLIM_KEY_LEFT},
      {65362, GLIM_KEY_UP},
      {65363, GLIM_KEY_RIGHT},
      {65364, GLIM_KEY_DOWN},
      {65407, GLIM_KEY_NUM_LOCK},
      {65429, '7'},
      {65430, '4'},
      {65431, '8'},
      {65432, '6'},
      {65433, '2'},
      {65434, '9'},
      {65435, '3'},
      {65436, '1'},
      {65437, '5'},
      {65438, '0'},
      {65439, '.'},
      {65450, '*'},
      {65451, '+'},
      {65453, '-'},
      {65455, '/'},
      {65505, GLIM_KEY_SHIFT},
      {65506, GLIM_KEY_SHIFT},
      {65507, GLIM_KEY_CONTROL},
      {65508, GLIM_KEY_CONTROL},
      {'a', 'a'},
      {65288, GLIM_KEY_BACKSPACE},
      {65535, GLIM_KEY_DELETE},
      {65440, 65440},
      {65428, 65428},
  };
  for (const auto &[keysym, code] : cases) {
    int k = keysym;
    // The call rewrites k in place rather than returning the code.
    glim_intercept_special_keys(&k);
    EXPECT_EQ(k, code) << "keysym " << keysym;
  }
}

TEST(KeyCodes, ShiftGivesTheUsLayoutsUpperForm) {
  // plain[i] and shifted[i] form a pair: 'a' becomes 'A', '1' becomes '!', '/' becomes '?'.
  const std::string plain = "abz',-./0123456789;=[\\]`";
  const std::string shifted = "ABZ\"<_>?)!@#$%^&*(:+{|}~";
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(glim::detail::shifted_us_key(plain[i]), shifted[i]) << plain[i];
  }
  // Keys with no shifted form, including ones already upper case and the code just past 'z', come
  // back as they are.
  for (const int unchanged : {int{' '}, int{'A'}, int{'!'}, int{'z' + 1}}) {
    EXPECT_EQ(glim::detail::shifted_us_key(unchanged), unchanged);
  }
}

TEST_F(Keys, ShiftAloneChangesNothingAndShiftedKeysTypeTheirUpperForm) {
  GlimObject *box = form("");
  focus(box, 0, 0);
  // Shift is reported as used but inserts nothing; it only sets the shift flag, which holds until
  // its release.
  EXPECT_EQ(key(kShift), 1);
  EXPECT_EQ(text(box), "");
  EXPECT_EQ(Glim_Get_Shift_Key(), 1);
  type("a1/");
  // After the release the same three keys type lower case, so the text holds both halves and the
  // cursor sits after all six characters.
  Glim_handle_key_release(kShift);
  EXPECT_EQ(Glim_Get_Shift_Key(), 0);
  type("a1/");
  EXPECT_EQ(text(box), "A!?a1/");
  EXPECT_EQ(col(), 6);
}

TEST_F(Keys, ControlUEmptiesTheTextAndOtherControlKeysDoNothing) {
  GlimObject *box = form("hello");
  focus(box, 0, 3);
  // With a focused text, Control is taken; while it is held, x is swallowed without editing, and u
  // empties the line and moves the cursor to column 0.
  EXPECT_EQ(key(kControl), 1);
  EXPECT_EQ(Glim_Get_Control_Key(), 1);
  EXPECT_EQ(key('x'), 1);
  EXPECT_EQ(text(box), "hello");
  EXPECT_EQ(key('u'), 1);
  EXPECT_EQ(text(box), "");
  EXPECT_EQ(col(), 0);
  Glim_handle_key_release(kControl);
  EXPECT_EQ(Glim_Get_Control_Key(), 0);
  type("ok");
  EXPECT_EQ(text(box), "ok");
}

TEST_F(Keys, CursorKeysInAOneLineBox) {
  GlimObject *box = form("abc");
  focus(box, 0, 3);
  key(kRight);
  EXPECT_EQ(col(), 3) << "Right at the end stays there";
  // In a one-line box Up jumps to the line's start and Down to its end.
  key(kUp);
  EXPECT_EQ(col(), 0);
  key(kDown);
  EXPECT_EQ(col(), 3);
  key(kLeft);
  // Left puts the cursor at column 2, so Backspace removes b and leaves it at 1, where Delete then
  // removes c.
  key(kBackSpace);
  EXPECT_EQ(text(box), "ac");
  key(kDelete);
  EXPECT_EQ(text(box), "a");
  EXPECT_EQ(col(), 1);
  focus(box, 0, 0);
  key(kBackSpace);
  EXPECT_EQ(text(box), "a") << "Backspace at the start does nothing";
}

TEST_F(Keys, BackspaceAtTheStartOfLineTwoJoinsItToLineOne) {
  GlimObject *box = edit("one\ntwo\nthree");
  focus(box, 1, 0);
  // Backspace at column 0 of row 1 removes the newline between the rows; the cursor lands on row 0
  // at column 3, the old length of "one".
  EXPECT_EQ(key(kBackSpace), 1);
  EXPECT_EQ(text(box), "onetwo\nthree");
  EXPECT_EQ(row(), 0);
  EXPECT_EQ(col(), 3) << "the cursor at the old end of line one";
  type("+");
  EXPECT_EQ(text(box), "one+two\nthree");
}

TEST_F(Keys, AColumnPastItsLineIsClampedBeforeEditing) {
  // After Up from a long line or Control+u, the column may lie past the
  // end of its line: the edit happens at the line's end, not on the next.
  GlimObject *box = edit("ab\ncd");
  // Column 40 lies past the end of "ab": the insert happens at column 2, and the cursor ends at 3.
  focus(box, 0, 40);
  type("X");
  EXPECT_EQ(text(box), "abX\ncd");
  EXPECT_EQ(col(), 3);
  // From the clamped column 3, Backspace removes the X just typed.
  focus(box, 0, 40);
  key(kBackSpace);
  EXPECT_EQ(text(box), "ab\ncd");
  focus(box, 0, 40);
  key(kDelete);
  EXPECT_EQ(text(box), "abcd");
  // A negative column clamps to 0, so the insert goes before everything.
  focus(box, 0, -7);
  type("<");
  EXPECT_EQ(text(box), "<abcd");
}

TEST_F(Keys, ReturnInAFormBoxHandsItsTextToTheCallbackAndChangesNothing) {
  GlimObject *box = form("42", "speed");
  focus(box, 0, 1);
  EXPECT_EQ(key(kReturn), 1);
  // Both the Return keysym and code 13 commit; the text and the focus stay as they were.
  EXPECT_EQ(key(13), 1) << "a carriage return is Return too";
  EXPECT_EQ(committed, (std::vector<std::string>{"speed:42", "speed:42"}));
  EXPECT_EQ(text(box), "42");
  EXPECT_EQ(Glim_keyboard_focus, box->children);

  // A callback may remove its own box; the key ends cleanly.
  static GlimObject *doomed = nullptr;
  doomed = GlimMakeTextFormBox(
      root_, "bye", 8, [](char *, void *) { Glim_RemoveObject(doomed); }, nullptr, 0, 0, 10, 5);
  focus(doomed, 0, 0);
  // The callback removes the box during the key; the handler still returns 1 and the focus, which
  // named the removed text, ends up null.
  EXPECT_EQ(key(kReturn), 1);
  EXPECT_EQ(Glim_keyboard_focus, nullptr);
}

TEST_F(Keys, ReturnInAnEditBoxSplitsTheLineAndSizesTheScrollbarKnob) {
  GlimObject *box = edit("abcd");
  GlimObject *t = focus(box, 0, 2);
  // With no scrollbar child, Return only prints a notice in place of sizing a knob.
  testing::internal::CaptureStdout();
  key(kReturn);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "no scrollbar\n");
  EXPECT_STREQ(t->text, "ab\ncd");
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(col(), 0);

  // A text scrollbar on the box (its first child): the knob shows the share
  // of the lines in view, all of them while they fit the box's three rows.
  GlimObject *bar = GlimMakePanel(box, GLIM_PANEL_SUNKEN, grey(), 101, 0, 4, 100);
  bar->kind = GLIM_KIND_TEXT_SCROLLBAR;
  GlimObject *knob = GlimMakePanel(bar, GLIM_PANEL_RAISED, grey(), 5, 5, 90, 30);
  // The text becomes "ab", "", "cd": three lines in three rows, so the knob fills all 95 units.
  key(kReturn);
  EXPECT_FLOAT_EQ(knob->y2 - knob->y1, 95.0f) << "three lines in three rows";
  key(kReturn);
  key(kReturn);
  EXPECT_EQ(glim::detail::text_newlines(t->text), 4);
  // Five lines with three in view give 95 * 3 / 5 = 57 units; the knob's width stays at its 5..95
  // insets.
  EXPECT_FLOAT_EQ(knob->y2 - knob->y1, 95.0f * 3 / 5);
  EXPECT_FLOAT_EQ(knob->x1, 5.0f);
  EXPECT_FLOAT_EQ(knob->x2, 95.0f);
  type("z");
  EXPECT_STREQ(t->text, "ab\n\n\n\nzcd") << "keys still reach the text beside the scrollbar";
}

TEST_F(Keys, DownPastTheLastLineSaysSoAndTypingThereStartsANewLine) {
  GlimObject *box = edit("ab\ncd");
  focus(box, 1, 1);
  testing::internal::CaptureStdout();
  // From row 1, the last line, Down prints the line count and moves to row 2, column 0, so the
  // typed key then appends a new line.
  key(kDown);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Only 1 lines\n");
  EXPECT_EQ(row(), 2);
  EXPECT_EQ(col(), 0);
  type("e");
  EXPECT_EQ(text(box), "ab\ncd\ne");
  testing::internal::CaptureStdout();
  // Capture starts before the Right presses so any output they make is seen; none is expected.
  focus(box, 0, 0);
  // Three Rights from (0, 0) on "ab" reach column 2, the line's end, and the third wraps to row 1,
  // column 0.
  key(kRight);
  key(kRight);
  key(kRight);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(row(), 1) << "Right past a line's end goes to the next line";
  EXPECT_EQ(col(), 0);
}

TEST_F(Keys, TypingOverAHighlightedSelectionReplacesIt) {
  GlimObject *box = form("abcdef");
  GlimObject *t = focus(box, 0, 1);
  // sel_start may exceed sel_end; the selection covers columns 1 through 3 either way.
  Glim_Keyboard_state.sel_start = 4; // dragged from after "d" back to "b"
  Glim_Keyboard_state.sel_end = 1;
  // The highlight is an extra child of the box whose text is the selection with every other
  // character a space, drawn half a z unit in front of the text at its placement and scale, and
  // clipped to the box.
  glim_highlight_selected_text();
  GlimObject *h = glim_highlighted_text;
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->text, " bcd  ");
  EXPECT_EQ(h->parent, box);
  EXPECT_EQ(box->children, t) << "the text stays the box's first child";
  EXPECT_FLOAT_EQ(h->color[2], 0.8f);
  EXPECT_FLOAT_EQ(h->thickness, 2.0f);
  EXPECT_FLOAT_EQ(h->z, t->z + 0.5f);
  EXPECT_FLOAT_EQ(h->xleft, t->xleft);
  EXPECT_FLOAT_EQ(h->scale, t->scale);
  EXPECT_EQ(h->clip_to_parent, 1);
  // Typing replaces b, c and d with X, puts the cursor just after it at column 2, and clears both
  // the highlight and sel_start.
  type("X");
  EXPECT_EQ(text(box), "aXef");
  EXPECT_EQ(col(), 2);
  EXPECT_EQ(glim_highlighted_text, nullptr) << "a key ends the selection";
  EXPECT_EQ(Glim_Keyboard_state.sel_start, -1);
}

TEST_F(Keys, DeleteRemovesTheSelectionAndAnyKeyEndsIt) {
  GlimObject *box = form("abcdef");
  focus(box, 0, 0);
  Glim_Keyboard_state.sel_start = 2;
  // A sel_end past the text's end is cut to its length, so the highlight covers "cdef".
  Glim_Keyboard_state.sel_end = 99;
  glim_highlight_selected_text();
  EXPECT_STREQ(glim_highlighted_text->text, "  cdef");
  // Delete removes the highlighted selection and leaves the cursor at its start.
  key(kDelete);
  EXPECT_EQ(text(box), "ab");
  EXPECT_EQ(col(), 2);
  // Without a highlight there is no selection to delete.
  Glim_Keyboard_state.sel_start = 0;
  Glim_Keyboard_state.sel_end = 2;
  // With no highlight these sel values are ignored, and Backspace deletes only the one character
  // before column 2.
  key(kBackSpace);
  EXPECT_EQ(text(box), "a");
}

TEST_F(Keys, PasteInsertsAtTheCursorAndKeepsWhatFollowed) {
  GlimObject *box = form("abcdef");
  focus(box, 0, 3);
  // Inserts at column 3 and moves the cursor past the three pasted characters, to 6.
  glim_paste_text("XYZ");
  EXPECT_EQ(text(box), "abcXYZdef");
  EXPECT_EQ(col(), 6);
  glim_paste_text("");
  EXPECT_EQ(text(box), "abcXYZdef");
  testing::internal::CaptureStdout();
  glim_paste_text(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Null pastebuffer.\n");
  // A one-line box stays one line.
  glim_paste_text("1\n2");
  EXPECT_EQ(text(box), "abcXYZ1 2def");

  GlimObject *lines = edit("ab");
  focus(lines, 0, 1);
  // In an edit box the newlines are kept; the cursor ends on row 2, after the "6", at column 1.
  glim_paste_text("12\n345\n6");
  EXPECT_EQ(text(lines), "a12\n345\n6b");
  EXPECT_EQ(row(), 2);
  EXPECT_EQ(col(), 1) << "the cursor after the pasted text";

  Glim_keyboard_focus = nullptr;
  // No focus: the call returns with nothing to change and nothing to check.
  glim_paste_text("nowhere"); // nothing to paste into: nothing happens
}

TEST_F(Keys, AHundredKilobytePasteGrowsTheTextAndATooLargeOneIsRefused) {
  GlimObject *box = form("[]");
  focus(box, 0, 1);
  std::string big(100 * 1024, 'x');
  // A letter every 97 bytes makes any shifted or dropped stretch show up in the comparison.
  for (size_t i = 0; i < big.size(); i += 97) {
    big[i] = static_cast<char>('a' + i % 26);
  }
  glim_paste_text(big.c_str());
  ASSERT_EQ(text(box), "[" + big + "]");
  // The cursor sits after "[" plus the paste: 102400 + 1.
  EXPECT_EQ(col(), static_cast<int>(big.size()) + 1);
  type("!");
  // A key typed after the large paste still inserts at the cursor, before the "]".
  EXPECT_EQ(text(box).size(), big.size() + 3);
  EXPECT_EQ(text(box).substr(big.size() + 1), "!]");

  // A paste of kMaxTextBytes, added to the text already there, is over the limit: a message is
  // printed and the text is left unchanged.
  const std::string huge(glim::detail::kMaxTextBytes, 'y');
  testing::internal::CaptureStdout();
  glim_paste_text(huge.c_str());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("nothing inserted"), std::string::npos);
  EXPECT_EQ(text(box).size(), big.size() + 3) << "the text is as it was";
}

// State shared with the keyboard callbacks below, which, being captureless lambdas, cannot reach
// locals.
int keyboard_calls = 0;
signed char last_key = 0;
GlimObject *give_focus_to = nullptr;

TEST_F(Keys, WithoutAFocusKeysGoToTheApplicationsCallback) {
  // No focus and no callback here: the key goes unused and 0 comes back.
  EXPECT_EQ(key('a'), 0) << "no focus, no callback";
  keyboard_calls = 0;
  Glim_Register_Keyboard_Callback([](signed char k) {
    ++keyboard_calls;
    last_key = k;
    return 1;
  });
  // The callback returns 1, yet key still gives 0: the result reports only the toolkit's own use
  // of the key.
  EXPECT_EQ(key('q'), 0);
  EXPECT_EQ(keyboard_calls, 1);
  EXPECT_EQ(last_key, 'q');
  // Shift is handled before the callback; Control without a focus gives 0, and neither reaches the
  // callback, as the unchanged call count shows.
  EXPECT_EQ(key(kShift), 1) << "Shift is the toolkit's";
  EXPECT_EQ(key(kControl), 0) << "Control without a focus is nobody's";
  EXPECT_EQ(keyboard_calls, 1);
  // Releasing both keeps the modifier flags from affecting the keys that follow.
  Glim_handle_key_release(kShift);
  Glim_handle_key_release(kControl);

  // A callback may give a text the focus and leave the key to it.
  GlimObject *box = form("");
  give_focus_to = box->children;
  // This callback moves the focus and returns 0; the handler then delivers the same key to the
  // newly focused text and returns 1.
  Glim_Register_Keyboard_Callback([](signed char) {
    Glim_keyboard_focus = give_focus_to;
    return 0;
  });
  EXPECT_EQ(key('z'), 1);
  EXPECT_EQ(text(box), "z");
}

TEST_F(Keys, TabGoesToTheBoxMadeAfterAndFromTheNewestToTheOldest) {
  GlimObject *oldest = form("", "oldest");
  GlimObject *label = GlimMakeTextLabel(root_, "between", GlimSetColor(0, 0, 0), 1, 1, 0, 0);
  GlimObject *middle = form("", "middle");
  GlimObject *newest = form("", "newest");
  (void)label;
  focus(oldest, 0, 0);
  type("1");
  // Tab skips the label, moves the focus to the next form box made after the current one, and
  // starts its cursor at column 0.
  key(kTab);
  EXPECT_EQ(Glim_keyboard_focus, middle->children);
  EXPECT_EQ(col(), 0);
  key(kTab);
  EXPECT_EQ(Glim_keyboard_focus, newest->children);
  // From the newest box Tab wraps round to the oldest.
  key(kTab);
  EXPECT_EQ(Glim_keyboard_focus, oldest->children);
  type("2");
  EXPECT_EQ(text(oldest), "21") << "the cursor starts at column 0";

  // Tab in a multi-line box does nothing; a lone box keeps the focus.
  GlimObject *lines = edit("x");
  focus(lines, 0, 0);
  // Tab in the edit box leaves the focus where it was.
  key(kTab);
  EXPECT_EQ(Glim_keyboard_focus, lines->children);

  // A target without its text: the message, and the focus stays.
  GlimObject *pair = GlimMakePanel(root_, GLIM_PANEL_FLAT, grey(), 0, 0, 50, 50);
  GlimObject *whole = GlimMakeTextFormBox(pair, "", 8, note_commit, nullptr, 0, 0, 10, 5);
  GlimObject *broken = GlimMakeTextFormBox(pair, "", 8, note_commit, nullptr, 0, 10, 10, 5);
  // With broken's text child removed, Tab from whole meets a form box without its text: it prints
  // the error, returns 1 and keeps the focus.
  Glim_RemoveObject(broken->children);
  focus(whole, 0, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(key(kTab), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Glim error: no text box child.\n");
  EXPECT_EQ(Glim_keyboard_focus, whole->children);
}

TEST_F(Keys, NumLockFlipsAndShiftSlashWithoutAFocusTogglesKeyDisplay) {
  // Each Num Lock press flips the flag.
  key(kNumLock);
  EXPECT_EQ(Glim_Get_Keypad_NumLock(), 1);
  key(kNumLock);
  EXPECT_EQ(Glim_Get_Keypad_NumLock(), 0);
  // With Shift held and no focus, the first '/' turns keystroke display on; the second is printed
  // as its code, 47, and then turns it off.
  key(kShift);
  testing::internal::CaptureStdout();
  key('/');
  key('/');
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Now displaying keystrokes.\nks=47\nKeystroke display OFF.\n");
}

// ---- copy and paste through the X server ----

class CutBuffer : public Keys {
protected:
  void SetUp() override {
    // Every test here needs the private X server; an empty display name means it did not start,
    // and the fatal failure stops the fixture before Keys::SetUp.
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    Keys::SetUp();
  }
  // What another client sees in cut buffer 0, or "(none)".
  static std::string read_back() {
    // An empty optional, shown as "(none)", tells an absent buffer apart from an empty one.
    const std::optional<std::string> bytes = glim::detail::fetch_cut_buffer();
    return bytes ? *bytes : "(none)";
  }
  static void clear_cut_buffer() {
    // A separate connection deletes cut buffer 0 from the root window, so the next read finds no
    // buffer at all.
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XDeleteProperty(d, DefaultRootWindow(d), XA_CUT_BUFFER0);
    XCloseDisplay(d);
  }
};

TEST_F(CutBuffer, CopiedTextIsPastedAtTheCursor) {
  glim_store_pastebuf("copied");
  EXPECT_EQ(read_back(), "copied");
  // Storing an empty string leaves the earlier contents in place.
  glim_store_pastebuf(""); // nothing to copy: the buffer stays
  EXPECT_EQ(read_back(), "copied");
  GlimObject *box = form("[]");
  focus(box, 0, 1);
  glim_paste_textbuf();
  EXPECT_EQ(text(box), "[copied]");
  Glim_keyboard_focus = nullptr;
  // With no focus, glim_paste_textbuf neither reads the buffer nor pastes.
  glim_paste_textbuf(); // without a focus nothing is read or pasted
  EXPECT_EQ(text(box), "[copied]");
}

TEST_F(CutBuffer, AHundredKilobytesGoThroughAndTooManyForTheServerAreRefused) {
  std::string big(100 * 1024, '-');
  // A letter every 61 bytes lets the comparison catch any shifted or dropped stretch.
  for (size_t i = 0; i < big.size(); i += 61) {
    big[i] = static_cast<char>('A' + i % 26);
  }
  glim_store_pastebuf(big.c_str());
  GlimObject *box = form("<>");
  focus(box, 0, 1);
  glim_paste_textbuf();
  EXPECT_EQ(text(box), "<" + big + ">");

  // More than one request can carry: refused, and the buffer keeps what it had.
  const std::string too_many(32u << 20, 'z');
  testing::internal::CaptureStdout();
  glim_store_pastebuf(too_many.c_str());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("too many for the cut buffer"),
            std::string::npos);
  EXPECT_EQ(read_back(), big);
}

TEST_F(CutBuffer, AnEmptyCutBufferPastesNothingAndMissingDisplayIsReported) {
  GlimObject *box = form("x");
  focus(box, 0, 1);
  // With cut buffer 0 deleted, pasting prints the null-buffer error and leaves the text alone.
  clear_cut_buffer();
  testing::internal::CaptureStdout();
  glim_paste_textbuf();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Null pastebuffer.\n");
  EXPECT_EQ(text(box), "x");

  const std::string display = std::getenv("DISPLAY");
  // DISPLAY names a display that does not exist, so the store and the read each fail to connect
  // and print the message, and the paste then sees no buffer; DISPLAY is restored before any check
  // can end the test.
  setenv("DISPLAY", ":65000", 1);
  testing::internal::CaptureStdout();
  glim_store_pastebuf("lost");
  glim_paste_textbuf();
  const std::string out = testing::internal::GetCapturedStdout();
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(out, "Glim Error: Could not open display for the cut buffer.\n"
                 "Glim Error: Could not open display for the cut buffer.\n"
                 "Error: Null pastebuffer.\n");
  EXPECT_EQ(text(box), "x");
}

} // namespace
