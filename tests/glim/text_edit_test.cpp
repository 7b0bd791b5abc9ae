// text_edit_test.cpp - editing a text as a string with a cursor, without a
// display: line arithmetic, clamping a stale cursor, insertion, Backspace and
// Delete across lines, the cursor keys and the selection mask.
#include "glim_internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using glim::detail::CursorNote;
using glim::detail::TextCursor;

std::string show(TextCursor c) {
  return "(" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")";
}

TEST(TextEdit, LinesAreFoundByTheirNewlines) {
  const std::string t = "ab\n\ncde\n";
  EXPECT_EQ(glim::detail::text_newlines(t), 3);
  EXPECT_EQ(glim::detail::text_line_start(t, 0), 0u);
  EXPECT_EQ(glim::detail::text_line_start(t, 2), 4u);
  EXPECT_EQ(glim::detail::text_line_start(t, 3), 8u) << "the empty line after the last newline";
  EXPECT_EQ(glim::detail::text_line_start(t, 4), std::string::npos);
  EXPECT_EQ(glim::detail::text_line_start(t, -1), std::string::npos);
  EXPECT_EQ(glim::detail::text_line_length(t, 0), 2);
  EXPECT_EQ(glim::detail::text_line_length(t, 1), 0);
  EXPECT_EQ(glim::detail::text_line_length(t, 2), 3);
  EXPECT_EQ(glim::detail::text_line_length(t, 9), 0);
  EXPECT_EQ(glim_textbox_strlen("one\ntwo"), 3);
  EXPECT_EQ(glim_textbox_strlen(""), 0);
  EXPECT_EQ(glim_textbox_strlen(nullptr), 0);
}

TEST(TextEdit, InsertionClampsTheCursorOntoItsLineFirst) {
  struct Case {
    const char *text;
    TextCursor at;
    const char *insert;
    const char *after;
    TextCursor cursor;
  };
  const Case cases[] = {
      {"abc", {0, 1}, "X", "aXbc", {0, 2}},
      {"", {0, 0}, "X", "X", {0, 1}},
      // A column past its line inserts at the line's end, never on the next
      // line.
      {"ab\ncd", {0, 50}, "X", "abX\ncd", {0, 3}},
      {"ab\ncd", {0, -4}, "X", "Xab\ncd", {0, 1}},
      // The row past the last line: typing there starts it.
      {"ab\ncd", {2, 0}, "X", "ab\ncd\nX", {2, 1}},
      {"ab\ncd", {7, 3}, "X", "ab\ncd\nX", {2, 1}},
      {"ab\n", {1, 0}, "X", "ab\nX", {1, 1}},
      // Newlines move the cursor down and to the end of what was inserted.
      {"ab", {0, 1}, "\n", "a\nb", {1, 0}},
      {"ab", {0, 1}, "12\n345\n6", "a12\n345\n6b", {2, 1}},
  };
  for (const Case &c : cases) {
    std::string t = c.text;
    const TextCursor k = glim::detail::text_insert(t, c.at, c.insert);
    EXPECT_EQ(t, c.after) << c.text << " at " << show(c.at);
    EXPECT_EQ(show(k), show(c.cursor)) << c.text << " at " << show(c.at);
  }
}

TEST(TextEdit, BackspaceAndDeleteWorkAcrossLines) {
  struct Case {
    bool backspace;
    const char *text;
    TextCursor at;
    const char *after;
    TextCursor cursor;
  };
  const Case cases[] = {
      {true, "abc", {0, 2}, "ac", {0, 1}},
      {true, "abc", {0, 0}, "abc", {0, 0}},                             // nothing before the start
      {true, "line one\nline two", {1, 0}, "line oneline two", {0, 8}}, // joins the lines
      {true, "ab\ncd", {0, 9}, "a\ncd", {0, 1}},  // a stale column: from the line's end
      {true, "ab\ncd", {2, 0}, "ab\ncd", {1, 2}}, // the row past the end: only moves
      {false, "abc", {0, 1}, "ac", {0, 1}},
      {false, "abc", {0, 3}, "abc", {0, 3}},     // nothing at the end
      {false, "ab\ncd", {0, 2}, "abcd", {0, 2}}, // the newline joins the next line
      {false, "ab\ncd", {0, 7}, "abcd", {0, 2}},
  };
  for (const Case &c : cases) {
    std::string t = c.text;
    const TextCursor k =
        c.backspace ? glim::detail::text_backspace(t, c.at) : glim::detail::text_delete(t, c.at);
    const std::string what = std::string(c.backspace ? "Backspace" : "Delete") + " in \"" + c.text +
                             "\" at " + show(c.at);
    EXPECT_EQ(t, c.after) << what;
    EXPECT_EQ(show(k), show(c.cursor)) << what;
  }
}

TEST(TextEdit, CursorKeysMoveWithinOneLineOrAcrossLines) {
  using Move = glim::detail::CursorMove (*)(std::string_view, TextCursor, bool);
  struct Case {
    const char *key;
    Move move;
    bool multi;
    const char *text;
    TextCursor from, to;
    CursorNote note;
  };
  const auto L = glim::detail::cursor_left, R = glim::detail::cursor_right;
  const auto U = glim::detail::cursor_up, D = glim::detail::cursor_down;
  const CursorNote none = CursorNote::None;
  const Case cases[] = {
      // One line: Right stops at the end, Up goes to the start, Down to the end.
      {"Right", R, false, "abc", {0, 3}, {0, 3}, none},
      {"Left", L, false, "abc", {0, 0}, {0, 0}, none},
      {"Up", U, false, "abc", {0, 2}, {0, 0}, none},
      {"Down", D, false, "abc", {0, 1}, {0, 3}, none},
      // Several lines.
      {"Left", L, true, "ab\ncd", {1, 0}, {0, 2}, none},
      {"Left", L, true, "ab\ncd", {0, 0}, {0, 0}, none},
      {"Left", L, true, "ab\ncd", {1, 9}, {1, 1}, none}, // from the line's end
      {"Right", R, true, "ab\ncd", {0, 2}, {1, 0}, none},
      {"Right", R, true, "ab\ncd", {1, 1}, {1, 2}, none},
      {"Right", R, true, "", {0, 0}, {0, 0}, CursorNote::RowMissing},
      {"Up", U, true, "abcdef\nxy", {1, 2}, {0, 2}, none},
      {"Up", U, true, "ab\nxyz", {1, 3}, {0, 2}, none},
      {"Up", U, true, "ab", {0, 1}, {0, 1}, none},
      {"Down", D, true, "abcdef\nxy", {0, 5}, {1, 2}, none},
      {"Down", D, true, "ab\ncd", {1, 1}, {2, 0}, CursorNote::OnlyLines},
      {"Down", D, true, "ab\ncd\n", {1, 1}, {2, 0}, CursorNote::OnlyLines},
      {"Down", D, true, "ab\n", {0, 1}, {1, 0}, CursorNote::OnlyLines},
      {"Down", D, true, "", {0, 0}, {0, 0}, CursorNote::OnlyLines},
      {"Left", L, true, "ab\n", {2, 0}, {1, 0}, CursorNote::PreviousRowMissing},
  };
  for (const Case &c : cases) {
    const glim::detail::CursorMove m = c.move(c.text, c.from, c.multi);
    const std::string what = std::string(c.key) + (c.multi ? " (lines)" : " (one line)") +
                             " in \"" + c.text + "\" from " + show(c.from);
    EXPECT_EQ(show(m.cursor), show(c.to)) << what;
    EXPECT_EQ(m.note, c.note) << what;
  }
}

TEST(TextEdit, SelectionMaskAndErasureTakeEitherOrderAndStayInsideTheText) {
  EXPECT_EQ(glim::detail::selection_mask("abcdef", 1, 4), " bcd  ");
  EXPECT_EQ(glim::detail::selection_mask("abcdef", 4, 1), " bcd  ");
  EXPECT_EQ(glim::detail::selection_mask("abc", 2, 99), "  c");
  EXPECT_EQ(glim::detail::selection_mask("abc", -1, 1), "a  ");
  EXPECT_EQ(glim::detail::selection_mask("abc", 2, 2), "   ");
  std::string t = "abcdef";
  EXPECT_EQ(glim::detail::text_erase_range(t, 4, 1), 1);
  EXPECT_EQ(t, "aef");
  EXPECT_EQ(glim::detail::text_erase_range(t, 2, 50), 2);
  EXPECT_EQ(t, "ae");
  EXPECT_EQ(glim::detail::text_erase_range(t, 9, 12), 2) << "a range past the end removes nothing";
  EXPECT_EQ(t, "ae");
}

} // namespace
