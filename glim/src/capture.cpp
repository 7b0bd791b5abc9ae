// capture.cpp - test capture and playback: the recorder that the key and
// mouse handlers feed while a capture runs (one line per event in
// "glim_test_capture.xml" and its split files), and the player that replays
// such a file into the running program with its recorded timing, keeping the
// display refreshed. Reading the file is capture_parse.cpp's.
#include "glim_internal.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace glim::detail {
GlimObject *playback_arrow[3] = {nullptr, nullptr, nullptr};
} // namespace glim::detail

namespace {

using glim::detail::CaptureElement;
using glim::detail::playback_arrow;

constexpr char kCaptureFile[] = "glim_test_capture.xml";
// The player refreshes the display at least this often (seconds), and
// sleeps at most this long between looks at the clock.
constexpr double kRefreshPeriod = 0.1;
constexpr float kArrowThickness = 4.0f;
constexpr float kArrowLift = 399.0f; // depth units above the outer window's lines
// The room the button comment leaves for a label within one readable line.
constexpr size_t kLabelRoom =
    glim::detail::kCaptureMaxLine - std::string_view("<!-- Button Clicked:  -->").size();

// ---- recorder -------------------------------------------------------------------

// Numbers as "%f" and "%g" print them in the C locale, whatever locale the
// application has chosen, so that the reader can always read them back.
std::string number(double v, std::chars_format format) {
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, format, 6);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
std::string fixed(double v) { return number(v, std::chars_format::fixed); }
std::string general(double v) { return number(v, std::chars_format::general); }

// Writes text to the capture file and flushes it, so that a capture keeps
// every event up to a crash of the program it records. A file that cannot
// be written ends the capture with a message.
void put(const std::string &text) {
  if (glim_test_file == nullptr) {
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), glim_test_file) != text.size() ||
      std::fflush(glim_test_file) != 0) {
    std::printf("Glim Error:  Could not write to the capture file; capture stopped.\n");
    std::fclose(glim_test_file);
    glim_test_file = nullptr;
  }
}

void put_time() { put("<t t=\"" + fixed(glim_report_relative_time()) + "\"/>\n"); }

// Control+b: the capture goes on in the next numbered file.
void split_capture() {
  std::fclose(glim_test_file);
  const std::string name = "glim_test_capture" + std::to_string(glim_test_capnum) + ".xml";
  if (glim_test_capnum < INT32_MAX) {
    ++glim_test_capnum;
  }
  glim_test_file = std::fopen(name.c_str(), "wb");
  if (glim_test_file == nullptr) {
    // The capture ends here; the person recording has to know.
    std::printf("Glim Error:  Could not open '%s' for writing; capture stopped.\n", name.c_str());
    return;
  }
  std::printf("Splitting capture to file:  %s\n", name.c_str());
  glim_started_time = glim_report_time();
}

// A button's label as a comment may hold it: control bytes as blanks, no
// "--" (which would end the comment early), and short enough for one line.
std::string comment_text(const char *label) {
  std::string out;
  for (const char *c = label; *c != '\0' && out.size() < kLabelRoom; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    const char ch = u < 0x20 || u == 0x7f ? ' ' : *c;
    if (ch == '-' && !out.empty() && out.back() == '-') {
      out += ' ';
      if (out.size() >= kLabelRoom) {
        break;
      }
    }
    out += ch;
  }
  return out;
}

// ---- player ---------------------------------------------------------------------

double last_refresh = 0.0;

void refresh() {
  GlimUpdateCheck();
  last_refresh = glim_report_time();
}

void refresh_if_due() {
  if (glim_report_time() - last_refresh > kRefreshPeriod) {
    refresh();
  }
}

// A position or a movement in window percent as the whole pixels of a window
// `size` wide that it was recorded from: rounded to the nearest pixel, also
// below zero (cutting -12.9 px to -12 would make every replayed drag to the
// left or up lose a pixel a step).
int to_pixels(double percent, int size) {
  const double p = std::floor(percent * 0.01 * size + 0.5);
  return static_cast<int>(
      std::clamp(p, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void place_line(GlimObject *line, float x1, float y1, float x2, float y2) {
  if (line == nullptr) {
    return;
  }
  line->x1 = x1;
  line->y1 = y1;
  line->x2 = x2;
  line->y2 = y2;
  if (line->parent != nullptr) {
    glim::detail::box_from_parent(line->parent, line);
  }
}

// The arrow's three strokes, its point at the upper left of (x, y).
void place_arrow(float x, float y) {
  place_line(playback_arrow[0], x - 1.0f, y - 1.0f, x + 0.5f, y + 0.5f);
  place_line(playback_arrow[1], x - 1.0f, y - 1.0f, x, y - 0.5f);
  place_line(playback_arrow[2], x - 1.0f, y - 1.0f, x - 0.5f, y);
}

void make_arrow() {
  const GlimColor black = GlimSetColor(0, 0, 0);
  const float ends[3][2] = {{51, 51}, {50, 49.5f}, {49.5f, 50}};
  for (int i = 0; i < 3; ++i) {
    if (GlimOuterWindow == nullptr) {
      break;
    }
    GlimObject *line =
        Glim_Add_Line(GlimOuterWindow, black, kArrowThickness, 49, 49, ends[i][0], ends[i][1]);
    if (line != nullptr) {
      line->z += kArrowLift;
    }
    playback_arrow[i] = line;
  }
}

void remove_arrow() {
  // Removal clears these pointers; a line the application removed is gone.
  for (GlimObject *&line : playback_arrow) {
    if (line != nullptr) {
      Glim_RemoveObject(line);
      line = nullptr;
    }
  }
}

// Sleeps and refreshes until the relative clock reaches t.
void wait_until(double t) {
  for (;;) {
    const double remaining = t - glim_report_relative_time();
    if (!(remaining > 0.0)) {
      return;
    }
    if (remaining < kRefreshPeriod) {
      // The rest is slept out in one go; looking again could find a residue
      // too small to move a frozen clock on.
      glim_sleep(static_cast<float>(remaining));
      return;
    }
    glim_sleep(static_cast<float>(kRefreshPeriod));
    refresh();
  }
}

void pause_playback() {
  std::printf("Script Pausing\n");
  GlimObject *content = GlimMakeWindow(GLIM_PANEL_RAISED, GlimSetColor(0, 0, 1),
                                       GlimSetColor(0.8f, 0.8f, 0.8f), 20, 20, 50, 20);
  if (content == nullptr) {
    return; // no window to pause in
  }
  GlimMakeTextLabel(content, "Script Paused.", GlimSetColor(0, 0, 0), 3.0f, 1.0f, 2, 10);
  GlimMakeButton(content, "Resume  ", Glim_Resume_Playback, nullptr, 36, 60, 28, 27.5f);
  glim_playtest_pause_window = content->parent;
  while (glim_playtest_pause_window != nullptr) {
    glim_sleep(static_cast<float>(kRefreshPeriod));
    refresh();
  }
  // The click that resumed is a person's: replayed events start after its
  // release, so that the two never interleave.
  while (Glim_PreviousMouseState == 0) {
    glim_sleep(static_cast<float>(kRefreshPeriod));
    refresh();
  }
  glim_started_time = glim_report_time();
}

void apply(const CaptureElement &e) {
  switch (e.tag) {
  case CaptureElement::Tag::Time:
    wait_until(e.time);
    break;
  case CaptureElement::Tag::KeyPress:
    Glim_handle_key_input(e.code);
    break;
  case CaptureElement::Tag::KeyRelease:
    Glim_handle_key_release(e.code);
    break;
  case CaptureElement::Tag::MouseClick:
    Glim_MousePixX = to_pixels(e.x, GlimWindowSizeX);
    Glim_MousePixY = to_pixels(e.y, GlimWindowSizeY);
    Glim_handle_mouse_click(e.state, e.button);
    break;
  case CaptureElement::Tag::MouseMove:
    Glim_MousePixX = to_pixels(e.x, GlimWindowSizeX);
    Glim_MousePixY = to_pixels(e.y, GlimWindowSizeY);
    place_arrow(e.x, e.y);
    ++Glim_Display_Changed;
    Glim_handle_mouse_move(to_pixels(e.dx, GlimWindowSizeX), to_pixels(e.dy, GlimWindowSizeY));
    break;
  case CaptureElement::Tag::Pause:
    pause_playback();
    break;
  }
}

// Closes a file when the playback leaves, however it leaves.
struct FileCloser {
  std::FILE *f;
  ~FileCloser() {
    if (f != nullptr) {
      std::fclose(f);
    }
  }
};

} // namespace

// ---- the recorder's hooks (called by the key and mouse handlers) -----------------

namespace glim::detail {

void start_test_capture() { Glim_Start_Capturing_TestFile(); }

void start_test_playback(const char *file) {
  if (glim_test_playback == 1) {
    Glim_Apply_Test_Stimuli(file);
  }
}

bool capture_takes_control_key(int code) {
  if (glim_test_file == nullptr) {
    return false;
  }
  switch (code) {
  case 'y':
    put_time();
    put("<pause />\n");
    std::printf("Inserting 'pause' marker into capture file.\n");
    glim_started_time = glim_report_time();
    return true;
  case 'b':
    split_capture();
    return true;
  case 'm':
    put_time();
    put("<mark />\n");
    std::printf("Inserting marker into capture file.\n");
    return true;
  default:
    return false;
  }
}

void capture_key_press(int code) {
  if (glim_test_file != nullptr) {
    put_time();
    put("<key press=\"" + std::to_string(code) + "\"/>\n");
  }
}

void capture_key_release(int code) {
  if (glim_test_file != nullptr) {
    put_time();
    put("<key release=\"" + std::to_string(code) + "\"/>\n");
  }
}

void capture_mouse_click(float x, float y, int state, int button) {
  if (glim_test_file != nullptr) {
    put_time();
    put("<mouse_click x=\"" + general(x) + "\" y=\"" + general(y) + "\" state=\"" +
        std::to_string(state) + "\" button=\"" + std::to_string(button) + "\"/>\n");
  }
}

void capture_mouse_move(float x, float y, float dx, float dy) {
  if (glim_test_file != nullptr) {
    put_time();
    put("<mouse_move x=\"" + general(x) + "\" y=\"" + general(y) + "\" dx=\"" + general(dx) +
        "\" dy=\"" + general(dy) + "\"/>\n");
  }
}

void capture_button_clicked(const char *label) {
  if (glim_test_file != nullptr && label != nullptr) {
    put("\n<!-- Button Clicked: " + comment_text(label) + " -->\n\n");
  }
}

void reset_capture() {
  if (glim_test_file != nullptr) {
    std::fclose(glim_test_file);
    glim_test_file = nullptr;
  }
  // The arrow and the pause window went with the objects.
  for (GlimObject *&line : playback_arrow) {
    line = nullptr;
  }
  last_refresh = 0.0;
}

} // namespace glim::detail

// ---- the application interface -----------------------------------------------------

void Glim_Start_Capturing_TestFile(void) {
  if (glim_test_file != nullptr) {
    std::printf("Glim Warning:  Attempt to open test-file, when already open.\n");
    return;
  }
  glim_test_file = std::fopen(kCaptureFile, "wb");
  if (glim_test_file == nullptr) {
    std::printf("Glim Error:  Could not open '%s' for writing.\n", kCaptureFile);
    return;
  }
  std::printf("Capturing Glim interactions to '%s'.\n", kCaptureFile);
}

void Glim_Close_TestFile(void) {
  if (glim_test_file == nullptr) {
    std::printf("Glim Warning:  Attempt to close test-file, when not open.\n");
    return;
  }
  std::fclose(glim_test_file);
  glim_test_file = nullptr;
}

void Glim_Resume_Playback(void *) {
  std::printf("Resuming.\n");
  glim_started_time = glim_report_time();
  if (glim_playtest_pause_window != nullptr) {
    Glim_RemoveObject(glim_playtest_pause_window);
    glim_playtest_pause_window = nullptr;
  }
}

void Glim_Apply_Test_Stimuli(const char *path) {
  if (glim_test_playback == 2) {
    std::printf("Apply_Test_Stimuli multiply called.\n");
    return;
  }
  glim_test_playback = 2;
  glim_started_time = glim_report_time();
  refresh();
  FileCloser file{path != nullptr ? std::fopen(path, "rb") : nullptr};
  if (file.f == nullptr) {
    std::printf("Error: Cannot open input file '%s'.\n", path != nullptr ? path : "");
    glim_test_playback = 0; // nothing runs: a later playback may start
    return;
  }
  std::printf("Applying automatic GLIM test stimulus from file '%s'.\n", path);
  make_arrow();
  glim::detail::CaptureReader reader(file.f);
  std::string messages;
  for (;;) {
    refresh_if_due();
    messages.clear();
    const std::optional<CaptureElement> e = reader.next(&messages);
    std::fputs(messages.c_str(), stdout);
    if (!e) {
      break;
    }
    apply(*e);
  }
  if (std::ferror(file.f)) {
    // A file that could be opened but not read (a directory, say) is not
    // an empty session.
    std::printf("Error: Cannot read input file '%s'.\n", path);
  }
  remove_arrow();
  glim_test_playback = 0;
  refresh();
  std::printf("Ended applying automatic GLIM test stimulus.\n");
}
