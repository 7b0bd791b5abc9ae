// text_edit.cpp - editing a text as a string with a cursor, apart from any
// display: line arithmetic, clamping a cursor onto its text, insertion,
// Backspace and Delete across lines, the cursor keys and the selection mask.
// Which text is edited, and when, is keyboard.cpp's.
#include "glim_internal.h"

#include <algorithm>
#include <climits>

namespace {

constexpr size_t npos = std::string_view::npos;

int to_int(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// Index of the cursor's character; npos on the row past the end. The cursor
// is clamped.
size_t index_of(std::string_view t, glim::detail::TextCursor k) {
  const size_t start = glim::detail::text_line_start(t, k.row);
  return start == npos ? npos : start + static_cast<size_t>(k.col);
}

// True when the text has a character at or after the start of line `row`:
// the line exists and the text does not end where it begins.
bool row_has_text(std::string_view t, int row) {
  const size_t start = glim::detail::text_line_start(t, row);
  return start != npos && start < t.size();
}

} // namespace

namespace glim::detail {

int text_newlines(std::string_view t) {
  return to_int(static_cast<size_t>(std::count(t.begin(), t.end(), '\n')));
}

size_t text_line_start(std::string_view t, int row) {
  if (row < 0) {
    return npos;
  }
  size_t pos = 0;
  for (int r = 0; r < row; ++r) {
    const size_t nl = t.find('\n', pos);
    if (nl == npos) {
      return npos;
    }
    pos = nl + 1;
  }
  return pos;
}

int text_line_length(std::string_view t, int row) {
  const size_t start = text_line_start(t, row);
  if (start == npos) {
    return 0;
  }
  const size_t end = std::min(t.find('\n', start), t.size());
  return to_int(end - start);
}

TextCursor clamp_cursor(std::string_view t, TextCursor c) {
  const int rows = text_newlines(t) + 1;
  c.row = std::clamp(c.row, 0, rows); // rows itself is the row past the end
  if (text_line_start(t, c.row) == npos) {
    c.col = 0;
  } else {
    c.col = std::clamp(c.col, 0, text_line_length(t, c.row));
  }
  return c;
}

TextCursor text_insert(std::string &t, TextCursor at, std::string_view s) {
  TextCursor k = clamp_cursor(t, at);
  size_t pos = index_of(t, k);
  if (pos == npos) {
    t.push_back('\n'); // typing on the row past the end starts that row
    pos = t.size();
  }
  t.insert(pos, s);
  const size_t last_nl = s.rfind('\n');
  if (last_nl == npos) {
    k.col += to_int(s.size());
  } else {
    k.row += text_newlines(s);
    k.col = to_int(s.size() - last_nl - 1);
  }
  return k;
}

TextCursor text_backspace(std::string &t, TextCursor at) {
  TextCursor k = clamp_cursor(t, at);
  if (k.col > 0) {
    t.erase(index_of(t, k) - 1, 1);
    --k.col;
    return k;
  }
  if (k.row == 0) {
    return k;
  }
  const size_t start = text_line_start(t, k.row);
  --k.row;
  k.col = text_line_length(t, k.row);
  if (start != npos) {
    t.erase(start - 1, 1); // the newline that ended the row above
  }
  return k;
}

TextCursor text_delete(std::string &t, TextCursor at) {
  const TextCursor k = clamp_cursor(t, at);
  const size_t pos = index_of(t, k);
  if (pos != npos && pos < t.size()) {
    t.erase(pos, 1);
  }
  return k;
}

int text_erase_range(std::string &t, int a, int b) {
  const int size = to_int(t.size());
  const int lo = std::clamp(std::min(a, b), 0, size);
  const int hi = std::clamp(std::max(a, b), lo, size);
  t.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
  return lo;
}

std::string selection_mask(std::string_view t, int a, int b) {
  std::string mask(t.size(), ' ');
  const int size = to_int(t.size());
  const int lo = std::clamp(std::min(a, b), 0, size);
  const int hi = std::clamp(std::max(a, b), lo, size);
  std::copy(t.begin() + lo, t.begin() + hi, mask.begin() + lo);
  return mask;
}

CursorMove cursor_left(std::string_view t, TextCursor c, bool multi_line) {
  CursorMove m;
  m.cursor = clamp_cursor(t, c);
  TextCursor &k = m.cursor;
  if (--k.col >= 0) {
    return m;
  }
  if (!multi_line) {
    k.col = 0;
    return m;
  }
  if (--k.row < 0) {
    k = TextCursor{};
  } else if (!row_has_text(t, k.row)) {
    // Reached only from the row past the end of a text that ends where that
    // row begins.
    m.note = CursorNote::PreviousRowMissing;
    k.col = 0;
  } else {
    k.col = text_line_length(t, k.row);
  }
  return m;
}

CursorMove cursor_right(std::string_view t, TextCursor c, bool multi_line) {
  CursorMove m;
  m.cursor = clamp_cursor(t, c);
  TextCursor &k = m.cursor;
  if (!multi_line) {
    k.col = std::min(k.col + 1, text_line_length(t, 0));
    return m;
  }
  if (!row_has_text(t, k.row)) {
    m.note = CursorNote::RowMissing;
    k.col = 0;
    return m;
  }
  if (++k.col > text_line_length(t, k.row)) {
    ++k.row;
    k.col = 0;
  }
  return m;
}

CursorMove cursor_up(std::string_view t, TextCursor c, bool multi_line) {
  CursorMove m;
  m.cursor = c;
  TextCursor &k = m.cursor;
  if (!multi_line) {
    k.col = 0;
    return m;
  }
  k.row = std::max(0, std::min(k.row, text_newlines(t) + 1) - 1);
  k.col = std::clamp(k.col, 0, text_line_length(t, k.row));
  return m;
}

CursorMove cursor_down(std::string_view t, TextCursor c, bool multi_line) {
  CursorMove m;
  m.cursor = c;
  TextCursor &k = m.cursor;
  if (!multi_line) {
    k.col = text_line_length(t, 0);
    return m;
  }
  const int newlines = text_newlines(t);
  k.row = std::clamp(k.row, 0, newlines + 1) + 1;
  if (!row_has_text(t, k.row)) {
    // An empty last line after a final newline counts as missing: the cursor
    // goes to the start of the row after the last line with text in it.
    m.note = CursorNote::OnlyLines;
    const bool open_last_line = !t.empty() && t.back() != '\n';
    k.row = newlines + (open_last_line ? 1 : 0);
    k.col = 0;
    return m;
  }
  k.col = std::clamp(k.col, 0, text_line_length(t, k.row));
  return m;
}

} // namespace glim::detail
