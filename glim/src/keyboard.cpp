// keyboard.cpp - keyboard input: X keysyms folded into the toolkit's key
// codes, Shift, Control and Num Lock, the keys that edit the focused text
// (the string arithmetic is text_edit.cpp's), Return and Tab in form boxes,
// the selection highlight, and copy and paste through X cut buffer 0 (whose
// X calls are window_x11.cpp's). A click gives the focus (mouse.cpp); the
// caret is drawn by caret.cpp.
#include "glim_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using glim::detail::CursorMove;
using glim::detail::CursorNote;
using glim::detail::TextCursor;

GlimKeyboardState &keys() { return Glim_Keyboard_state; }

// X keysyms the toolkit folds into its own codes.
constexpr int kXTab = 65289, kXReturn = 65293, kXKeypadEnter = 65421, kXEscape = 65307;
constexpr int kXLeft = 65361, kXUp = 65362, kXRight = 65363, kXDown = 65364;
constexpr int kXNumLock = 65407;
constexpr int kXKeypadFirst = 65429;            // keypad Home ... keypad Delete
constexpr char kKeypadDigits[] = "7486293150."; // by keysym from kXKeypadFirst
constexpr int kXShiftL = 65505, kXShiftR = 65506, kXControlL = 65507, kXControlR = 65508;
constexpr int kXKeypadMultiply = 65450, kXKeypadAdd = 65451, kXKeypadSubtract = 65453,
              kXKeypadDivide = 65455;
constexpr int kAsciiBackspace = 8, kAsciiCarriageReturn = 13;
constexpr int kFirstPrintable = 32, kLastPrintable = 122;
constexpr GlimColor kHighlightColor = {0.0f, 0.0f, 0.8f};
constexpr float kHighlightThickness = 2.0f;
constexpr float kHighlightRaise = 0.5f; // depth above the text it covers
constexpr float kBoxTextX = 3.0f, kBoxTextY = 22.0f;
constexpr double kScrollKnobInset = 5.0, kScrollKnobWidth = 90.0, kScrollKnobSpan = 95.0;

bool is_multi_line(const GlimObject *t) { return t->rows > 1; }

std::string text_of(const GlimObject *t) { return t->text != nullptr ? t->text : ""; }

TextCursor cursor() { return {keys().cursor_row, keys().cursor_col}; }

void set_cursor(TextCursor c) {
  keys().cursor_row = c.row;
  keys().cursor_col = c.col;
}

// The form box's text: its first child of the form-box kind (a text
// scrollbar or the selection highlight may stand beside it).
GlimObject *box_text(GlimObject *box) {
  for (GlimObject *c = box->children; c != nullptr; c = c->next) {
    if (c->kind == GLIM_KIND_FORMBOX) {
      return c;
    }
  }
  return nullptr;
}

// Inserts s at the cursor of the focused text t; refuses a text that would
// grow past the limit.
void insert_at_cursor(GlimObject *t, std::string_view s) {
  std::string text = text_of(t);
  if (text.size() + s.size() > glim::detail::kMaxTextBytes) {
    std::printf("Glim Error: text would exceed %zu bytes; nothing inserted.\n",
                glim::detail::kMaxTextBytes);
    return;
  }
  set_cursor(glim::detail::text_insert(text, cursor(), s));
  glim::detail::set_object_text(t, text.c_str());
}

void move_cursor(const GlimObject *t, CursorMove (*move)(std::string_view, TextCursor, bool)) {
  const std::string text = text_of(t);
  const CursorMove m = move(text, cursor(), is_multi_line(t));
  set_cursor(m.cursor);
  switch (m.note) {
  case CursorNote::RowMissing:
    std::printf("Unusual event 1\n");
    break;
  case CursorNote::PreviousRowMissing:
    std::printf("Very Unusual event 2\n");
    break;
  case CursorNote::OnlyLines:
    std::printf("Only %d lines\n", glim::detail::text_newlines(text));
    break;
  case CursorNote::None:
    break;
  }
}

// The text scrollbar's knob shows how much of an edit box's text is in view.
void resize_scroll_knob(GlimObject *t) {
  GlimObject *box = t->parent;
  GlimObject *bar = box != nullptr ? box->children : nullptr;
  if (bar == nullptr || bar->kind != GLIM_KIND_TEXT_SCROLLBAR) {
    std::printf("no scrollbar\n");
    return;
  }
  if (bar->children == nullptr) {
    return;
  }
  const int lines = glim::detail::text_newlines(text_of(t)) + 1;
  const int rows = std::max(1, t->rows);
  const double height = kScrollKnobSpan * rows / std::max(lines, rows);
  GlimResizePanel(bar->children, static_cast<float>(kScrollKnobInset),
                  static_cast<float>(kScrollKnobInset), static_cast<float>(kScrollKnobWidth),
                  static_cast<float>(height));
  // ... and stands where the box's first row shown is.
  glim::detail::follow_text_scroll(t);
}

// Return: a one-line box hands a copy of its text to its change callback
// (the callback may replace or remove the box); a multi-line text splits
// the line at the cursor.
void end_of_line(GlimObject *t) {
  if (!is_multi_line(t)) {
    GlimObject *box = t->parent;
    if (box != nullptr && box->edit_callback != nullptr) {
      std::string copy = text_of(t);
      box->edit_callback(copy.data(), box->callback_param);
    }
    return;
  }
  insert_at_cursor(t, "\n");
  resize_scroll_knob(t);
}

// Tab: the focus goes to the next form box; false when that box has no text
// (the key then ends at once).
bool tab_to_next_box(GlimObject *t) {
  if (is_multi_line(t) || t->parent == nullptr) {
    return true;
  }
  GlimObject *target = glim::detail::tab_target(t->parent);
  if (target == nullptr) {
    return true;
  }
  GlimObject *next = box_text(target);
  if (next == nullptr) {
    std::printf("Glim error: no text box child.\n");
    return false;
  }
  Glim_keyboard_focus = next;
  set_cursor({});
  return true;
}

// Every key that reached the focused text ends the selection.
int end_of_key() {
  keys().sel_start = -1;
  glim::detail::remove_selection_highlight();
  return 1;
}

// A key for the focused text, already translated.
int edit_focused_text(int key) {
  GlimObject *t = Glim_keyboard_focus;
  if (keys().control_down) {
    if (key == 'u') {
      glim::detail::set_object_text(t, "");
      keys().cursor_col = 0;
    }
    return end_of_key();
  }
  if (key >= kFirstPrintable && key <= kLastPrintable) {
    if (glim_highlighted_text != nullptr) {
      glim_delete_selected_text();
    }
    const char c = static_cast<char>(keys().shift_down ? glim::detail::shifted_us_key(key) : key);
    insert_at_cursor(t, std::string_view(&c, 1));
    return end_of_key();
  }
  switch (key) {
  case kAsciiBackspace:
  case GLIM_KEY_BACKSPACE:
  case GLIM_KEY_DELETE:
    if (glim_highlighted_text != nullptr) {
      glim_delete_selected_text();
    } else {
      std::string text = text_of(t);
      set_cursor(key == GLIM_KEY_DELETE ? glim::detail::text_delete(text, cursor())
                                        : glim::detail::text_backspace(text, cursor()));
      glim::detail::set_object_text(t, text.c_str());
    }
    break;
  case GLIM_KEY_RETURN:
    end_of_line(t);
    break;
  case GLIM_KEY_LEFT:
    move_cursor(t, glim::detail::cursor_left);
    break;
  case GLIM_KEY_RIGHT:
    move_cursor(t, glim::detail::cursor_right);
    break;
  case GLIM_KEY_UP:
    move_cursor(t, glim::detail::cursor_up);
    break;
  case GLIM_KEY_DOWN:
    move_cursor(t, glim::detail::cursor_down);
    break;
  case GLIM_KEY_TAB:
    if (!tab_to_next_box(t)) {
      return 1;
    }
    break;
  default:
    break; // Escape, Num Lock and the rest: nothing
  }
  // A change callback may have removed the box and with it the focus.
  return end_of_key();
}

} // namespace

namespace glim::detail {

int shifted_us_key(int code) {
  if (code >= 'a' && code <= 'z') {
    return code - ('a' - 'A');
  }
  static constexpr char kPlain[] = "',-./0123456789;=[\\]`";
  static constexpr char kShifted[] = "\"<_>?)!@#$%^&*(:+{|}~";
  const char *at = std::strchr(kPlain, code);
  if (code == 0 || at == nullptr) {
    return code;
  }
  return static_cast<unsigned char>(kShifted[at - kPlain]);
}

GlimObject *tab_target(GlimObject *box) {
  GlimObject *first = box->parent != nullptr ? box->parent->children : GlimRootObject;
  GlimObject *before = nullptr;
  GlimObject *after = nullptr;
  bool passed = false;
  for (GlimObject *o = first; o != nullptr; o = o->next) {
    if (o == box) {
      passed = true;
    } else if (o->draw_kind == GLIM_DRAW_PANEL && o->mouse_sensitive == 2) {
      (passed ? after : before) = o;
    }
  }
  return before != nullptr ? before : after;
}

void remove_selection_highlight() {
  if (glim_highlighted_text != nullptr) {
    Glim_RemoveObject(glim_highlighted_text);
    glim_highlighted_text = nullptr;
  }
}

void clear_shift_state() { Glim_Keyboard_state.shift_down = 0; }

bool caret_request(CaretRequest *out) {
  GlimObject *f = Glim_keyboard_focus;
  if (f == nullptr) {
    return false;
  }
  out->focus = f;
  out->col = Glim_Keyboard_state.cursor_col;
  out->row = Glim_Keyboard_state.cursor_row;
  Glim_Get_Character_Size(f, &out->char_width, &out->char_height);
  return true;
}

} // namespace glim::detail

// ---- key codes ----------------------------------------------------------------

void glim_intercept_special_keys(int *key) {
  const int k = *key;
  if (k >= kXKeypadFirst && k < kXKeypadFirst + static_cast<int>(sizeof kKeypadDigits) - 1) {
    *key = kKeypadDigits[k - kXKeypadFirst];
    return;
  }
  switch (k) {
  case kXTab:
    *key = GLIM_KEY_TAB;
    break;
  case kXReturn:
  case kXKeypadEnter:
    *key = GLIM_KEY_RETURN;
    break;
  case kXEscape:
    *key = GLIM_KEY_ESCAPE;
    break;
  case kXLeft:
    *key = GLIM_KEY_LEFT;
    break;
  case kXUp:
    *key = GLIM_KEY_UP;
    break;
  case kXRight:
    *key = GLIM_KEY_RIGHT;
    break;
  case kXDown:
    *key = GLIM_KEY_DOWN;
    break;
  case kXNumLock:
    *key = GLIM_KEY_NUM_LOCK;
    break;
  case kXKeypadMultiply:
    *key = '*';
    break;
  case kXKeypadAdd:
    *key = '+';
    break;
  case kXKeypadSubtract:
    *key = '-';
    break;
  case kXKeypadDivide:
    *key = '/';
    break;
  case kXShiftL:
  case kXShiftR:
    *key = GLIM_KEY_SHIFT;
    break;
  case kXControlL:
  case kXControlR:
    *key = GLIM_KEY_CONTROL;
    break;
  default:
    break;
  }
}

int Glim_Get_Shift_Key(void) { return Glim_Keyboard_state.shift_down; }
int Glim_Get_Control_Key(void) { return Glim_Keyboard_state.control_down; }
int Glim_Get_Keypad_NumLock(void) { return Glim_Keyboard_state.num_lock; }

int glim_textbox_strlen(const char *s) {
  return s != nullptr ? glim::detail::text_line_length(s, 0) : 0;
}

// ---- key press and release ----------------------------------------------------

int Glim_handle_key_input(int keysym) {
  ++Glim_Display_Changed;
  int key = keysym;
  glim_intercept_special_keys(&key);
  if (Glim_showkey) {
    std::printf("ks=%d\n", key);
  }
  if (keys().control_down && glim::detail::capture_takes_control_key(key)) {
    return 1;
  }
  glim::detail::capture_key_press(key);
  if (key == GLIM_KEY_CONTROL) {
    keys().control_down = 1;
    return Glim_keyboard_focus != nullptr ? end_of_key() : 0;
  }
  if (key == GLIM_KEY_SHIFT) {
    keys().shift_down = 1;
    return 1;
  }
  if (key == GLIM_KEY_NUM_LOCK) {
    keys().num_lock = !keys().num_lock;
  }
  if ((key == '/' || key == '?') && Glim_keyboard_focus == nullptr && keys().shift_down) {
    Glim_showkey = !Glim_showkey;
    std::printf(Glim_showkey ? "Now displaying keystrokes.\n" : "Keystroke display OFF.\n");
  }
  if (key == kAsciiCarriageReturn) {
    key = GLIM_KEY_RETURN;
  }
  if (Glim_keyboard_focus == nullptr) {
    if (Glim_Keyboard_Callback == nullptr) {
      return 0;
    }
    // The callback may give a text the focus and leave the key to it.
    const int taken = Glim_Keyboard_Callback(static_cast<signed char>(key));
    if (taken != 0 || Glim_keyboard_focus == nullptr) {
      return 0;
    }
  }
  return edit_focused_text(key);
}

void Glim_handle_key_release(int keysym) {
  int key = keysym;
  glim_intercept_special_keys(&key);
  if (key == GLIM_KEY_SHIFT) {
    keys().shift_down = 0;
  } else if (key == GLIM_KEY_CONTROL) {
    keys().control_down = 0;
  }
  glim::detail::capture_key_release(key);
}

// ---- selection ------------------------------------------------------------------

void glim_delete_selected_text(void) {
  GlimObject *t = Glim_keyboard_focus;
  if (glim_highlighted_text == nullptr || t == nullptr) {
    return;
  }
  std::string text = text_of(t);
  keys().cursor_col = glim::detail::text_erase_range(text, keys().sel_start, keys().sel_end);
  glim::detail::set_object_text(t, text.c_str());
}

void glim_highlight_selected_text(void) {
  GlimObject *t = Glim_keyboard_focus;
  if (t == nullptr || t->parent == nullptr) {
    return;
  }
  if (t->draw_kind != GLIM_DRAW_TEXT) {
    std::printf("Object not text as expected ??\n");
    return;
  }
  if (glim_highlighted_text == nullptr) {
    // The selected characters drawn again over the text, bolder and blue.
    GlimObject *h = GlimMakeTextLabel(t->parent, "", kHighlightColor, 1.0f, kHighlightThickness,
                                      kBoxTextX, kBoxTextY);
    h->aux = glim::detail::vector_font();
    h->kind = GLIM_KIND_FORMBOX;
    h->clip_to_parent = 1;
    h->sqrtaspect = t->sqrtaspect;
    h->scale = t->scale;
    h->max_chars = t->max_chars;
    h->text_offset = t->text_offset;
    h->rows = 1;
    h->first_row = 0;
    h->z += kHighlightRaise;
    // Behind the text in the box's list, so that the text stays the box's
    // first child.
    Glim_object_detach(h);
    Glim_object_attach_at_end(t->parent, h);
    glim_highlighted_text = h;
  }
  const std::string mask =
      glim::detail::selection_mask(text_of(t), keys().sel_start, keys().sel_end);
  glim::detail::set_object_text(glim_highlighted_text, mask.c_str());
  ++Glim_Display_Changed;
}

// ---- copy and paste ---------------------------------------------------------------

void glim_store_pastebuf(const char *text) {
  if (Glim_verbose) {
    std::printf("Copying '%s'\n", text != nullptr ? text : "");
  }
  if (text == nullptr || text[0] == '\0') {
    return;
  }
  glim::detail::store_cut_buffer(text);
}

void glim_paste_text(const char *text) {
  ++Glim_Display_Changed;
  if (text == nullptr) {
    std::printf("Error: Null pastebuffer.\n");
    return;
  }
  if (Glim_verbose) {
    std::printf("Pasting '%s'\n", text);
  }
  GlimObject *t = Glim_keyboard_focus;
  if (t == nullptr || text[0] == '\0') {
    return;
  }
  std::string piece(text);
  if (!is_multi_line(t)) {
    // A one-line box stays one line: pasted line breaks become blanks.
    std::replace(piece.begin(), piece.end(), '\n', ' ');
  }
  insert_at_cursor(t, piece);
}

void glim_paste_textbuf(void) {
  if (Glim_keyboard_focus == nullptr) {
    return;
  }
  const std::optional<std::string> bytes = glim::detail::fetch_cut_buffer();
  // The cut buffer's text ends at its first NUL, if it has one.
  glim_paste_text(bytes ? bytes->c_str() : nullptr);
}
