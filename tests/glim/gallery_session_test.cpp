// gallery_session_test.cpp - the gallery's recorded sessions
// (tests/glim/sessions/*.xml) replayed with -glim_test_play: each must give
// the callbacks' lines it gave when it was recorded, in order, and the look
// it left, checked on pixels read back. A session's pause is resumed by a
// click on the pause window's button, as a person resumes it.
//
// The same table records the sessions: with GLIM_RECORD_SESSIONS=1 in the
// environment each test instead drives a gallery that runs with
// -glim_test_capture through XTest, checks the same outcome live and writes
// the capture file into the source tree's sessions directory.
#include "gallery_run.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::near;
using testsupport::Rgb;
using testsupport::rgb;
using testsupport::Snapshot;

const std::string kSessions = std::string(TEST_SOURCE_DIR) + "/glim/sessions/";

// A box in percent of the gallery window.
struct Box {
  float l, t, w, h;
  Box in(float x, float y, float width, float height) const {
    return {l + w * x * 0.01f, t + h * y * 0.01f, w * width * 0.01f, h * height * 0.01f};
  }
  float cx() const { return l + w * 0.5f; }
  float cy() const { return t + h * 0.5f; }
  float x(float percent) const { return l + w * percent * 0.01f; }
  float y(float percent) const { return t + h * percent * 0.01f; }
};

// The basics page's layout (examples/gallery/gallery.cpp).
const Box kPanel = Box{0, 0, 100, 100}.in(57, 1, 42, 98);
const Box kApply = kPanel.in(4, 2, 44, 9);
const Box kReset = kPanel.in(52, 2, 44, 9);
const Box kSound = kPanel.in(4, 14, 8 * 0.83f, 4 * 1.33f);
const Box kGrid = kPanel.in(52, 14, 8 * 0.83f, 4 * 1.33f);
const Box kRadio[3] = {kPanel.in(4, 23, 8 * 0.83f, 4 * 1.33f),
                       kPanel.in(36, 23, 8 * 0.83f, 4 * 1.33f),
                       kPanel.in(68, 23, 8 * 0.83f, 4 * 1.33f)};
const Box kForms = kPanel.in(4, 31, 92, 30);
const Box kFormBox[3] = {kForms.in(28, 8, 68, 22), kForms.in(28, 38, 68, 22),
                         kForms.in(28, 68, 68, 22)}; // Name, City, Code
const Box kEditBox = kPanel.in(4, 64, 92, 26).in(3, 6, 94, 88);
constexpr int kEditRows = 4;
const Box kShowText = kPanel.in(4, 91, 44, 7);
const Box kNotes = {29, 60, 25, 35}; // the movable window, title bar on top
const Rgb kNotesTitle = rgb(0.2f, 0.2f, 0.6f);
const Rgb kNotesContent = rgb(0.85f, 0.85f, 0.9f);
constexpr float kDragX = -5, kDragY = -20; // how far the drag session moves it

// The player's pause window: a frame at (20, 20), 50 x 20, whose title bar
// is about 1.46 % high on a 768-pixel window; the Resume button lies at
// (36, 60), 28 x 27.5 percent of the content below it.
const Box kPauseContent = {20, 21.46f, 50, 18.54f};
const Box kResume = kPauseContent.in(36, 60, 28, 27.5f);
const Rgb kPauseTitle = rgb(0, 0, 1);
const Rgb kPauseGrey = rgb(0.8f, 0.8f, 0.8f);

constexpr auto kPatience = 60s;

bool raised(const Snapshot &s, const Box &b) {
  const Rgb c = s.at(static_cast<int>(b.cx() * 0.01f * s.width),
                     static_cast<int>(b.t * 0.01f * s.height) + 4);
  return c.r > 220 && c.g > 220 && c.b > 220;
}
// A toggle or radio diamond's face is dark while it is on.
bool on(const Snapshot &s, const Box &b) { return s.at_percent(b.cx(), b.cy()).r < 130; }
// Pixels dark enough to be text inside a text box (its frame left out).
int dark_pixels(const Snapshot &s, const Box &box) {
  const Box b = box.in(3, 20, 94, 60);
  int n = 0;
  for (int y = static_cast<int>(b.t * 0.01f * s.height);
       y < static_cast<int>((b.t + b.h) * 0.01f * s.height); ++y) {
    for (int x = static_cast<int>(b.l * 0.01f * s.width);
         x < static_cast<int>((b.l + b.w) * 0.01f * s.width); ++x) {
      const Rgb c = s.at(x, y);
      n += c.r < 130 && c.g < 130 && c.b < 130;
    }
  }
  return n;
}

// The widgets page's layout (examples/gallery/widgets_page.cpp).
namespace widgets {
const Box kVolume = Box{0, 0, 100, 100}.in(2, 2, 46, 30).in(4, 35, 70, 10);
const float kKnobWidth = kVolume.w * 0.08f; // a new knob is 8 % of its track
constexpr float kDrag = 8;                  // how far the session drags it
const Box kFruits = Box{0, 0, 100, 100}.in(52, 2, 46, 30).in(4, 12, 34, 80);
constexpr int kRows = 5;
const Box kTabs = Box{0, 0, 100, 100}.in(2, 36, 46, 40);
constexpr float kTabHeight = 12;
const Box kSquare = kTabs.in(0, kTabHeight, 100, 100 - kTabHeight).in(30, 25, 40, 55);
const Rgb kKnob = rgb(0.6f, 0.6f, 0.6f);
const Rgb kTrough = rgb(0.3f, 0.3f, 0.3f);
const Rgb kWhite = rgb(1, 1, 1);
const Rgb kSelectedRow = rgb(0.6f, 0.75f, 1.0f);
const Rgb kPageOne = rgb(0.8f, 0.2f, 0.2f);
const Rgb kPageTwo = rgb(0.2f, 0.7f, 0.2f);
float row_y(float i) { return kFruits.y((i + 0.5f) * 100.0f / kRows); }
bool is(const Snapshot &s, float x, float y, const Rgb &want) {
  return near(s.at_percent(x, y), want, 10);
}
} // namespace widgets

// The menus page's layout (examples/gallery/menus_page.cpp): File on the
// bar; row k of a drop-down lies between these heights.
namespace menus {
const Box kFile = Box{0, 0, 100, 5}.in(1, 10, 8, 80);
float row_top(const Box &menu, int k) { return menu.t + menu.h + 0.8f + menu.h * k; }
float row_bottom(const Box &menu, int k) { return menu.t + menu.h + 0.5f + menu.h * (k + 1); }
float row_y(const Box &menu, int k) { return (row_top(menu, k) + row_bottom(menu, k)) / 2; }
// Recent, File's third row, is the submenu's button; its rows hang below it.
const Box kRecent = {kFile.l + 0.5f, row_top(kFile, 2), 6,
                     row_bottom(kFile, 2) - row_top(kFile, 2)};
constexpr int kOpen = 1, kSave = 3; // File's rows
constexpr float kBeyondFile = 18;   // right of File's column, inside Recent's
const Rgb kBackdrop = rgb(0.55f, 0.65f, 0.8f);
const Rgb kBar = rgb(0.75f, 0.75f, 0.75f);
} // namespace menus

// The gadgets page's meters (examples/gallery/gadgets_page.cpp).
namespace gadgets {
const Box kMeters = Box{0, 0, 100, 100}.in(1, 1, 56, 55);
const Box kColumn = kMeters.in(45, 3, 8, 75);  // LED meter, 10 lamps, lamp k at 5 + 9k
const Box kBars = kMeters.in(56, 18, 10, 60);  // vertical bar meter
const Box kLamps = kMeters.in(69, 34, 29, 20); // three lights at x 18, 50, 82
const Box kHbar = kMeters.in(69, 18, 29, 12);  // horizontal bar meter
const Box kLess = kMeters.in(69, 60, 14, 12);
const Box kMore = kMeters.in(84, 60, 14, 12);
const Rgb kLampLit = rgb(0.2f, 1.0f, 0.2f);
const Rgb kHbarBrown = rgb(0.6f, 0.3f, 0.1f);
const Rgb kBarBlue = rgb(0.2f, 0.4f, 1.0f);
const Rgb kLightOff = rgb(0.25f, 0.25f, 0.25f);
const Rgb kLightOn[3] = {kLampLit, rgb(1, 0.75f, 0), rgb(1, 0, 0)};
// Lamp k of the column, counted from the top.
bool lamp_lit(const Snapshot &s, int k) {
  return near(s.at_percent(kColumn.x(49), kColumn.y(5.0f + 9.0f * static_cast<float>(k) + 3.0f)),
              kLampLit, 8);
}
// Light i, right of its centre where the shading leaves its own colour.
Rgb light(const Snapshot &s, int i) {
  return s.at_percent(kLamps.x(18.0f + 32.0f * static_cast<float>(i) + 0.4f * 12.0f),
                      kLamps.y(50.0f + 0.4f * 12.0f * 0.15f));
}
// The meters at a level: the column's lamps from the bottom, the one light
// of the level's band, and both bar meters.
bool shows_level(const Snapshot &s, int level) {
  for (int k = 0; k < 10; ++k) {
    if (lamp_lit(s, k) != (k >= 10 - level / 10)) {
      return false;
    }
  }
  const int band = level < 50 ? 0 : level < 80 ? 1 : 2;
  for (int i = 0; i < 3; ++i) {
    if (!near(light(s, i), i == band ? kLightOn[i] : kLightOff, 8)) {
      return false;
    }
  }
  // The vertical bar meter's newest bar, the blue one, is the one a level
  // moves; the page then sets it to reach half the level.
  const float v = static_cast<float>(level);
  const float blue_top = 94.5f - 0.9f * v / 2; // percent of the meter
  // The horizontal one's bar ends 0.9 v + 0.5 right of its start at 5.4.
  const float bar_end = 5.4f + 0.9f * v + 0.5f;
  return near(s.at_percent(kBars.cx(), kBars.y((blue_top + 94.5f) / 2)), kBarBlue, 8) &&
         !near(s.at_percent(kBars.cx(), kBars.y(blue_top - 8)), kBarBlue, 8) &&
         near(s.at_percent(kHbar.x(bar_end - 6), kHbar.cy()), kHbarBrown, 8) &&
         !near(s.at_percent(kHbar.x(bar_end + 6), kHbar.cy()), kHbarBrown, 8);
}
} // namespace gadgets

// The page is up (and its first frame drawn) before a session is recorded.
bool drawn(const std::string &page, const Snapshot &s) {
  if (page == "widgets") {
    return widgets::is(s, widgets::kVolume.cx(), widgets::kVolume.cy(), widgets::kKnob) &&
           widgets::is(s, widgets::kSquare.cx(), widgets::kSquare.cy(), widgets::kPageOne);
  }
  if (page == "menus") {
    return near(s.at_percent(50, 30), menus::kBackdrop, 8);
  }
  if (page == "gadgets") {
    return gadgets::shows_level(s, 40);
  }
  return raised(s, kApply);
}

// The person's side while a session is recorded.
struct Hands {
  testsupport::XInput &in;
  std::function<bool(const std::string &)> wait_line;
  void click(const Box &b) { click_at(b.cx(), b.cy()); }
  void click_at(float x, float y) {
    in.move_to_percent(x, y);
    in.click(1);
  }
  // Control with a letter: the recorder's keys.
  void control(unsigned long keysym) {
    in.key_down(XK_Control_L);
    in.tap(keysym);
    in.key_up(XK_Control_L);
  }
};

struct Session {
  const char *name; // sessions/<name>.xml
  std::function<void(Hands &)> record;
  std::vector<std::string> lines; // the gallery's lines, in this order
  bool pauses;
  std::function<bool(const Snapshot &)> look; // the look it leaves
  const char *look_what;
  const char *page = "basics";         // the gallery page it runs on (-page)
  std::vector<std::string> never = {}; // lines that must not appear at all
  // What the scratch directory holds before the gallery starts there, its
  // environment, and the look of the page ready to be operated (null: the
  // page's own drawn check).
  std::function<void(const std::string &dir)> prepare = nullptr;
  std::vector<std::string> env = {};
  std::function<bool(const Snapshot &)> ready = nullptr;
};

// The browser page (examples/gallery/browser_page.cpp) on the 1024 x 768
// gallery: its buttons, and where the file browser puts its list rows
// (the browser is 85 s wide and 80 / s high, s = sqrt(768 / 1024), centred,
// under a title bar of sqrt(0.008 x height + 0.1) x 550 / 768 x 4; its list
// takes (3.5, 13.25, 91, 60) of the content in 13 rows).
const Box kPickFile = {1, 4, 11, 7};
const Rgb kBrowseBackdrop = rgb(0.55f, 0.65f, 0.8f);
const Box kBrowserContent = [] {
  const float s = std::sqrt(768.0f / 1024.001f);
  const float w = 85 * s, h = 80 / s;
  const float bar = std::sqrt(0.008f * h + 0.1f) * (550.0f / 768.0f) * 4;
  return Box{50 - w / 2, 50 - h / 2 + bar, w, h - bar};
}();
const Box kBrowserList = kBrowserContent.in(3.5f, 13.25f, 91, 60);
float browser_row_y(int k) { return kBrowserList.t + kBrowserList.h * (k + 0.5f) / 13; }
const char kQuotedName[] = "it's a \"quoted\" name.txt";

// A directory whose listing never changes: fixed names, sizes and dates.
void make_pick_dir(const std::string &dir) {
  const std::string pick = dir + "/pick";
  mkdir(pick.c_str(), 0755);
  for (const std::string &name : {std::string(kQuotedName), std::string("notes.txt")}) {
    const std::string path = pick + "/" + name;
    std::ofstream(path) << name << "\n";
    const utimbuf fixed{1000000000, 1000000000}; // September 2001
    utime(path.c_str(), &fixed);
  }
}

const Session kSessionTable[] = {
    {"buttons",
     [](Hands &h) {
       h.click(kApply);
       h.click(kReset);
       h.click(kSound);
       h.click(kGrid);
       h.click(kRadio[2]);
       h.control(XK_m); // a marker, which the player reports and skips
       h.click(kRadio[1]);
       h.click(kSound);
       h.wait_line("toggle Sound 0");
     },
     {"button Apply", "button Reset", "toggle Sound 1", "toggle Grid 1", "radio C", "radio B",
      "toggle Sound 0"},
     false,
     [](const Snapshot &s) {
       return raised(s, kApply) && raised(s, kReset) && !on(s, kSound) && on(s, kGrid) &&
              !on(s, kRadio[0]) && on(s, kRadio[1]) && !on(s, kRadio[2]);
     },
     "the buttons raised, Grid on and Sound off, B the one radio on"},
    {"forms",
     [](Hands &h) {
       h.click_at(kFormBox[0].l + 1, kFormBox[0].cy());
       h.in.type("Ada Lovelace\n");
       h.click_at(kFormBox[1].l + 1, kFormBox[1].cy());
       h.in.type("London\n");
       h.in.tap(XK_Tab);
       h.in.type("1815\n");
       h.wait_line("form Code: 1815");
     },
     {"form Name: Ada Lovelace", "form City: London", "form Code: 1815"},
     false,
     [](const Snapshot &s) {
       return dark_pixels(s, kFormBox[0]) > 250 && dark_pixels(s, kFormBox[1]) > 120 &&
              dark_pixels(s, kFormBox[2]) > 100;
     },
     "text in all three boxes, the longest in Name"},
    {"window_drag",
     [](Hands &h) {
       // The Notes window dragged by its title bar in four steps, then Apply.
       const float x = kNotes.l + 12, y = kNotes.t + 0.8f;
       h.in.move_to_percent(x, y);
       h.in.press(1);
       for (int i = 1; i <= 4; ++i) {
         h.in.move_to_percent(x + kDragX * i / 4, y + kDragY * i / 4);
       }
       h.in.release(1);
       h.click(kApply);
       h.wait_line("button Apply");
     },
     {"button Apply"},
     false,
     [](const Snapshot &s) {
       const Box moved = {kNotes.l + kDragX, kNotes.t + kDragY, kNotes.w, kNotes.h};
       // The recorded steps add up to 51 pixels left and 154 up: the title
       // bar's corner lands on that very pixel (a pixel lost a step would
       // leave it 4 pixels off).
       const float left = kNotes.l * 0.01f * static_cast<float>(s.width) - 51;
       const float top = kNotes.t * 0.01f * static_cast<float>(s.height) - 154;
       auto at = [&](float x, float y) { return s.at(static_cast<int>(x), static_cast<int>(y)); };
       return near(s.at_percent(moved.l + 12, moved.t + 0.8f), kNotesTitle, 8) &&
              near(s.at_percent(moved.cx(), moved.t + 0.75f * moved.h), kNotesContent, 8) &&
              !near(s.at_percent(kNotes.cx(), kNotes.t + kNotes.h - 2), kNotesContent, 8) &&
              near(at(left + 3, top + 3), kNotesTitle, 16) &&
              !near(at(left - 2, top + 3), kNotesTitle, 60) &&
              !near(at(left + 3, top - 2), kNotesTitle, 60);
     },
     "the Notes window, title and content, moved up and left to the pixel; its old place "
     "uncovered"},
    {"edit_with_pause",
     [](Hands &h) {
       // The cursor to the start of the second row; a pause once typed.
       h.click_at(kEditBox.l + 0.3f, kEditBox.t + 1.5f * kEditBox.h / kEditRows);
       h.in.type("2nd: ");
       h.control(XK_y);
       h.wait_line("Inserting 'pause' marker into capture file.");
       h.click(kShowText);
       h.wait_line("edit box: first line\\n2nd: second line");
     },
     {"edit box: first line\\n2nd: second line"},
     true,
     [](const Snapshot &s) {
       return raised(s, kShowText) && !near(s.at_percent(22, 38), kPauseGrey, 8) &&
              dark_pixels(s, kEditBox) > 300;
     },
     "the pause window gone; the edit box holds more text than at the start (about 250 dark "
     "pixels then, about 350 with the five characters)"},
    {"widgets",
     [](Hands &h) {
       using namespace widgets;
       // The Volume knob dragged right in four steps, the second tab, then
       // Cherry chosen in the fruit list.
       h.in.move_to_percent(kVolume.cx(), kVolume.cy());
       h.in.press(1);
       for (int i = 1; i <= 4; ++i) {
         h.in.move_to_percent(kVolume.cx() + kDrag * i / 4, kVolume.cy());
       }
       h.in.release(1);
       h.click_at(kTabs.x(50), kTabs.y(kTabHeight / 2));
       h.click_at(kFruits.x(50), row_y(2));
       h.wait_line("list Cherry");
     },
     {"slider Volume 0.770", "tab Two", "list Cherry"},
     false,
     [](const Snapshot &s) {
       using namespace widgets;
       const float knob = kVolume.cx() + kDrag, y = kVolume.cy();
       return is(s, knob - kKnobWidth * 0.3f, y, kKnob) &&
              is(s, knob + kKnobWidth * 0.3f, y, kKnob) &&
              is(s, knob - kKnobWidth * 0.8f, y, kTrough) &&
              is(s, knob + kKnobWidth * 0.8f, y, kTrough) && is(s, kVolume.cx(), y, kTrough) &&
              is(s, kFruits.x(90), row_y(2), kSelectedRow) &&
              is(s, kFruits.x(90), row_y(1), kWhite) && is(s, kFruits.x(90), row_y(3), kWhite) &&
              is(s, kSquare.cx(), kSquare.cy(), kPageTwo);
     },
     "the Volume knob where it was dragged (the trough either side and at its old place), "
     "the second tab's green square, Cherry's row alone tinted",
     "widgets"},
    {"menus",
     [](Hands &h) {
       using namespace menus;
       // File, its Recent submenu, the leaf notes.txt; then File again and
       // its grey Save, which leaves the menu open: Open is still there.
       h.click_at(kFile.l + 2, kFile.cy());
       h.click_at(kFile.l + 2, kRecent.cy());
       h.click_at(kFile.l + 3, row_y(kRecent, 0));
       h.wait_line("menu notes.txt");
       h.click_at(kFile.l + 2, kFile.cy());
       h.click_at(kFile.l + 2, row_y(kFile, kSave));
       h.click_at(kFile.l + 2, row_y(kFile, kOpen));
       h.wait_line("menu Open");
     },
     {"menu notes.txt", "menu Open"},
     false,
     [](const Snapshot &s) {
       using namespace menus;
       return near(s.at_percent(kFile.l + 2, row_y(kFile, kSave)), kBackdrop, 8) &&
              near(s.at_percent(kFile.l + 2, kRecent.cy()), kBackdrop, 8) &&
              near(s.at_percent(kBeyondFile, row_y(kRecent, 0)), kBackdrop, 8) &&
              near(s.at_percent(50, 2.5f), kBar, 8);
     },
     "both drop-downs closed, the bar still there",
     "menus",
     {"menu Save", "menu plan.txt", "menu New"}},
    {"gadgets",
     [](Hands &h) {
       using namespace gadgets;
       h.click(kLess);
       h.click(kMore);
       h.click(kMore);
       h.click(kMore);
       h.wait_line("level 80");
     },
     {"level 20", "level 40", "level 60", "level 80"},
     false,
     [](const Snapshot &s) { return gadgets::shows_level(s, 80); },
     "the meters at 80: eight lamps of the column lit, only the red light on, the vertical bar's "
     "blue to 40 and the horizontal bar to 80",
     "gadgets"},
    {"browser_pick",
     [](Hands &h) {
       // The browser opened; notes.txt clicked, then the quoted name twice.
       h.click(kPickFile);
       h.click_at(kBrowserList.l + 20, browser_row_y(2));
       h.click_at(kBrowserList.l + 20, browser_row_y(1));
       h.click_at(kBrowserList.l + 20, browser_row_y(1));
       h.wait_line(std::string("picked pick/") + kQuotedName);
     },
     {std::string("picked pick/") + kQuotedName},
     false,
     [](const Snapshot &s) {
       return !near(s.at_percent(kPickFile.cx(), kPickFile.cy()), kBrowseBackdrop, 8) &&
              near(s.at_percent(kBrowserList.cx(), kBrowserList.cy()), kBrowseBackdrop, 8);
     },
     "the browser gone, the page's backdrop where its list was, the button still there",
     "browser",
     {},
     make_pick_dir,
     {"GALLERY_BROWSE_DIR=pick"},
     [](const Snapshot &s) { return near(s.at_percent(50, 50), kBrowseBackdrop, 8); }},
};

// Test names and failure messages show a session by its name.
void PrintTo(const Session &s, std::ostream *os) { *os << s.name; }

class GallerySession : public ::testing::TestWithParam<Session>, public testsupport::GalleryRun {
protected:
  GallerySession() : GalleryRun(GALLERY_BIN, TEST_OUTPUT_DIR, kPatience) {}

  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    const char *rec = std::getenv("GLIM_RECORD_SESSIONS");
    recording_ = rec != nullptr && std::string(rec) == "1";
  }

  // The gallery in the scratch directory, where the capture file lies.
  void start(const std::string &option, const Session &s) {
    if (s.prepare) {
      s.prepare(dir_.path());
    }
    GalleryRun::start({"-page", s.page, option}, s.env, dir_.path());
  }

  // The session's lines appear in the gallery's output in their order, each
  // as often as the session lists it.
  void expect_lines_in_order(const Session &s) {
    const std::string out = process().out();
    size_t at = 0;
    for (const std::string &l : s.lines) {
      const size_t found = out.find(l + "\n", at);
      ASSERT_NE(found, std::string::npos) << "'" << l << "' missing or out of order in:\n" << out;
      at = found + l.size();
      EXPECT_EQ(testsupport::count_of(out, l + "\n"), std::count(s.lines.begin(), s.lines.end(), l))
          << l << " in:\n"
          << out;
    }
    for (const std::string &l : s.never) {
      EXPECT_EQ(out.find(l + "\n"), std::string::npos) << "'" << l << "' in:\n" << out;
    }
  }

  void record(const Session &s) {
    start("-glim_test_capture", s);
    ASSERT_TRUE(wait_for([&](const Snapshot &snap) {
      return s.ready ? s.ready(snap) : drawn(s.page, snap);
    })) << "the gallery never drew";
    in().focus();
    Hands hands{in(), [this](const std::string &l) { return wait_line(l); }};
    s.record(hands);
    expect_lines_in_order(s);
    EXPECT_TRUE(wait_for(s.look)) << s.look_what;
    save(std::string("session-") + s.name + "-recorded");
    if (HasFailure()) {
      return; // the sessions directory keeps only sessions that did what they should
    }
    x().send_wm_delete(window());
    ASSERT_EQ(process().wait(kPatience), 0) << process().out();
    std::filesystem::copy_file(dir_.file("glim_test_capture.xml"), kSessions + s.name + ".xml",
                               std::filesystem::copy_options::overwrite_existing);
    std::printf("recorded %s%s.xml\n", kSessions.c_str(), s.name);
  }

  void replay(const Session &s) {
    std::filesystem::copy_file(kSessions + s.name + ".xml", dir_.file("glim_test_capture.xml"));
    start("-glim_test_play", s);
    ASSERT_TRUE(
        wait_line("Applying automatic GLIM test stimulus from file 'glim_test_capture.xml'."))
        << process().out();
    if (s.pauses) {
      ASSERT_TRUE(wait_line("Script Pausing")) << process().out();
      ASSERT_TRUE(wait_for([](const Snapshot &snap) {
        return near(snap.at_percent(45, 20.7f), kPauseTitle, 8) &&
               near(snap.at_percent(22, 38), kPauseGrey, 8);
      })) << "the pause window: its blue title bar over its grey panel";
      save(std::string("session-") + s.name + "-paused");
      in().move_to_percent(kResume.cx(), kResume.cy());
      in().click(1);
      ASSERT_TRUE(wait_line("Resuming.")) << process().out();
    }
    ASSERT_TRUE(wait_line("Ended applying automatic GLIM test stimulus.")) << process().out();
    expect_lines_in_order(s);
    EXPECT_TRUE(wait_for(s.look)) << s.look_what;
    save(std::string("session-") + s.name);
    // The file was recorded clean: the only reports are of its markers.
    const std::string out = process().out();
    for (size_t at = out.find("Error"); at != std::string::npos; at = out.find("Error", at + 1)) {
      EXPECT_EQ(out.compare(at, 26, "Error: Unknown tag 'mark' "), 0) << out.substr(at, 80);
    }
    // The gallery goes on after the replay and closes as it always does
    // (under the sanitizers: without a report).
    x().send_wm_delete(window());
    EXPECT_EQ(process().wait(kPatience), 0) << process().err();
    EXPECT_EQ(process().err().find("runtime error"), std::string::npos) << process().err();
  }

  bool recording_ = false;
  testsupport::TempDir dir_;
};

TEST_P(GallerySession, ReplaysToTheOutcomeItWasRecordedWith) {
  if (recording_) {
    record(GetParam());
  } else {
    replay(GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, GallerySession, ::testing::ValuesIn(kSessionTable),
                         [](const ::testing::TestParamInfo<Session> &param) {
                           return std::string(param.param.name);
                         });

} // namespace
