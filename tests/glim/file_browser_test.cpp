// file_browser_test.cpp - the file browser: the listing and the acceptance
// as plain functions on scratch directories (no display), then the dialog
// in a real window of this process: rows listed, a row clicked once and
// twice, OK, Cancel, the kill box clicked through XTest, the caller's
// buffers never overrun.
#include "subprocess.h"
#include "tree_fixture.h"
#include "x_input.h"
#include "x_server.h"
#include "x_window.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using glim::detail::fb_listing;
using glim::detail::fb_resolve;
using glim::detail::FbAction;
using glim::detail::FbRow;
using testsupport::TempDir;

// Creates or truncates the file at path and fills it with size bytes of 'x', so a size of zero
// leaves an empty file; the listing tests read these sizes back in the rows' size column.
void make_file(const std::string &path, size_t size = 0) {
  std::ofstream f(path, std::ios::binary);
  f << std::string(size, 'x');
}

// Sets a file's times to local noon of the given day.
void set_date(const std::string &path, int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  // tm_isdst = -1 lets mktime work out whether daylight saving applies on that day, so the noon
  // time is not shifted by an hour.
  t.tm_isdst = -1;
  const time_t when = std::mktime(&t);
  // utimbuf holds the access time and the modification time, and both are set to the same moment.
  utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// Packs today's local date into one ordered number for fb_listing, which uses it to choose between
// showing the time and the year. 372 is 12 * 31, so each month and year gets its own range; for
// example 5 March with tm_year 124 gives 124*372 + 2*31 + 5 = 46195.
int today() {
  const time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t.tm_year * 372 + t.tm_mon * 31 + t.tm_mday;
}

std::vector<std::string> names(const std::vector<FbRow> &rows) {
  std::vector<std::string> out;
  for (const FbRow &r : rows) {
    out.push_back(r.name);
  }
  return out;
}

// Used by the listing, the resolving and the window tests to check that such a name passes through
// every stage byte for byte.
const std::string kOdd = "it's a \"name\" \xc3\xa9\xff.txt"; // blanks, quotes, non-ASCII bytes

// Builds two directories, one with a blank in its name, and five files, including a dot file and
// kOdd, on top of whatever FreshTree::SetUp prepares.
class FbListing : public FreshTree {
protected:
  void SetUp() override {
    FreshTree::SetUp();
    mkdir(dir_.file("b_dir").c_str(), 0755);
    mkdir(dir_.file("a dir").c_str(), 0755);
    make_file(dir_.file("x.cpp"), 12345);
    make_file(dir_.file("y.c"));
    make_file(dir_.file("Z.txt"));
    make_file(dir_.file(".hidden"));
    make_file(dir_.file(kOdd));
  }
  // The parameters are reordered for the tests' convenience: fb_listing takes dirs_only,
  // allow_files, dot_files in that order. The final nullptr means no report of whether the
  // directory opened.
  std::vector<FbRow> list(const char *wildcard, bool dot_files = true, bool dirs_only = false,
                          bool allow_files = false) {
    return fb_listing(dir_.path().c_str(), wildcard, dirs_only, allow_files, dot_files, today(),
                      nullptr);
  }
  TempDir dir_;
};

// Byte order puts '.' before upper case and upper case before lower case, so ".hidden" and "Z.txt"
// come before kOdd, "x.cpp" and "y.c". ".." stays at the head of the directories.
TEST_F(FbListing, DirectoriesFirstEachSortedByteForByteNamesIntact) {
  const std::vector<FbRow> rows = list("");
  const std::vector<std::string> want = {"..",    "a dir", "b_dir", ".hidden",
                                         "Z.txt", kOdd,    "x.cpp", "y.c"};
  EXPECT_EQ(names(rows), want);
  for (const FbRow &r : rows) {
    EXPECT_EQ(r.is_dir, r.name == ".." || r.name == "a dir" || r.name == "b_dir") << r.name;
    EXPECT_EQ(r.text.substr(0, 2), r.is_dir ? "d " : "  ") << r.text;
    // The name closes the row, whole.
    ASSERT_GE(r.text.size(), r.name.size());
    // The row text is the tail of the row after its size and date columns; comparing the last
    // name.size() bytes proves the name is neither cut nor escaped.
    EXPECT_EQ(r.text.substr(r.text.size() - r.name.size()), r.name);
    EXPECT_TRUE(r.selectable);
  }
}

// The listing depends on the dot_files flag, the wildcard and a global ignore list, and each is
// checked here in turn.
TEST_F(FbListing, DotFilesIgnoredNamesAndTheWildcardFilterFiles) {
  EXPECT_EQ(names(list("", false)),
            (std::vector<std::string>{"..", "a dir", "b_dir", "Z.txt", kOdd, "x.cpp", "y.c"}))
      << "hidden names go, the parent stays";
  // Each pattern of the wildcard matches as a substring: *.c lists x.cpp too.
  EXPECT_EQ(names(list("*.c")), (std::vector<std::string>{"..", "a dir", "b_dir", "x.cpp", "y.c"}));
  // Blank-separated patterns add up: a file shows if any pattern matches it, and directories are
  // listed whatever the wildcard.
  EXPECT_EQ(names(list("*.txt *.cp")),
            (std::vector<std::string>{"..", "a dir", "b_dir", "Z.txt", kOdd, "x.cpp"}));
  EXPECT_EQ(list("").size(), 8u) << "an empty wildcard lists every file";
  Glim_ignore_file("y.c", 1); // exact: y.c only
  Glim_ignore_file("dir", 0); // anywhere in the name
  // The exact entry drops only y.c; the substring entry "dir" drops both directories, while ".."
  // is kept. That leaves ".." and x.cpp.
  EXPECT_EQ(names(list("*.c")), (std::vector<std::string>{"..", "x.cpp"}));
  // The ignore list is global state, so it is cleared before the next check and before any later
  // test lists files.
  Glim_clear_ignore_file_list();
  EXPECT_EQ(list("*.c").size(), 5u);
}

// The old file's year, 2001, and today's file's hour and minute are both written into the same
// five-wide column; "%5s" turns "2001" into " 2001", which gives the three blanks after "15".
TEST_F(FbListing, SizesAndDatesTodayShowsTheTimeAnOldFileItsYear) {
  const std::string old_file = dir_.file("old.dat");
  make_file(old_file, 987654);
  set_date(old_file, 2001, 6, 15);
  const time_t now = std::time(nullptr);
  const std::string new_file = dir_.file("new.dat");
  make_file(new_file, 3);
  utimbuf times{now, now};
  ASSERT_EQ(utime(new_file.c_str(), &times), 0);
  std::tm t{};
  localtime_r(&now, &t);
  char when[32];
  // "%2d:%02d" pads the hour with a blank and the minute with a zero, so 9:05 becomes " 9:05",
  // five characters that fill the column.
  std::snprintf(when, sizeof when, "%2d:%02d", t.tm_hour, t.tm_min);
  static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char want_new[96];
  // The size is right-aligned in ten columns, so 3 becomes nine blanks and a "3".
  std::snprintf(want_new, sizeof want_new, "         3  %s %2d  %5s  new.dat", months[t.tm_mon],
                t.tm_mday, when);
  bool seen_old = false, seen_new = false;
  for (const FbRow &r : list("*.dat")) {
    if (r.name == "old.dat") {
      seen_old = true;
      EXPECT_EQ(r.text, "    987654  Jun 15   2001  old.dat");
    } else if (r.name == "new.dat") {
      seen_new = true;
      EXPECT_EQ(r.text, want_new);
    }
  }
  EXPECT_TRUE(seen_old && seen_new);
}

// When browsing for directories, files are still listed but can be selected only if allow_files is
// set.
TEST_F(FbListing, DirectoryModeLeavesFilesInertUnlessAllowed) {
  for (const FbRow &r : list("", true, true, false)) {
    EXPECT_EQ(r.selectable, r.is_dir) << r.name;
  }
  for (const FbRow &r : list("", true, true, true)) {
    EXPECT_TRUE(r.selectable) << r.name;
  }
}

TEST_F(FbListing, AnUnreadableDirectoryIsReportedAndGivesNoRows) {
  const std::string missing = dir_.file("no such dir");
  // opened starts true so that the check below proves fb_listing actually wrote false.
  bool opened = true;
  testing::internal::CaptureStdout();
  const std::vector<FbRow> rows =
      fb_listing(missing.c_str(), "", false, false, true, today(), &opened);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(opened);
  EXPECT_EQ(out, "Error: Could not open directory '" + missing + "'.\n");
}

// ---- acceptance ----

struct Case {
  const char *entry; // @ stands for the scratch directory
  const char *dirname;
  bool dirs_only, allow_files;
  // Passed as fb_resolve's last argument. In the table it matters only when browsing for
  // directories: there 0 accepts a directory and 1 enters it.
  int flag;
  FbAction action;
  // Expected results, with '@' replaced by the scratch path. "?parent" stands for that path's
  // parent, and "?dirof" for the parent plus the basename as file; dir and file are compared only
  // when the action is accept.
  const char *path, *dir, *file;
};

// Replaces every '@' with d. Each search resumes past the inserted text, so an '@' inside d is
// never replaced again; for example "@/f.txt" with d "/tmp/q" gives "/tmp/q/f.txt".
std::string at(const char *s, const std::string &d) {
  std::string out = s;
  for (size_t i = out.find('@'); i != std::string::npos; i = out.find('@', i + d.size())) {
    out.replace(i, 1, d);
  }
  return out;
}

TEST(FbResolve, ATableOfEntries) {
  TempDir d;
  mkdir(d.file("sub").c_str(), 0755);
  make_file(d.file("f.txt"));
  make_file(d.file(kOdd));
  // The variable lets the table check "$NAME" expansion; the unset one checks that an unknown
  // variable is left in the path as literal text.
  setenv("FB_TEST_DIR", d.path().c_str(), 1);
  unsetenv("FB_TEST_UNSET");
  const std::string parent = d.path().substr(0, d.path().rfind('/'));
  // In file mode the rows check that trailing slashes, "." and ".." are normalised, that an
  // absolute entry overrides the directory, that a directory is entered whatever the flag, and
  // that an empty dirname or "." leaves a relative result with an empty dir. In directory mode an
  // empty entry accepts the directory itself, split into its parent and its basename.
  const Case cases[] = {
      {"f.txt", "@", false, false, 1, FbAction::accept, "@/f.txt", "@", "f.txt"},
      {"./f.txt", "@/", false, false, 0, FbAction::accept, "@/f.txt", "@", "f.txt"},
      {"new file.txt", "@", false, false, 0, FbAction::accept, "@/new file.txt", "@",
       "new file.txt"},
      {"@/sub/../f.txt", "/nowhere", false, false, 0, FbAction::accept, "@/f.txt", "@", "f.txt"},
      {"$FB_TEST_DIR/f.txt", "/nowhere", false, false, 0, FbAction::accept, "@/f.txt", "@",
       "f.txt"},
      {"$FB_TEST_UNSET/f.txt", "@", false, false, 0, FbAction::accept, "@/$FB_TEST_UNSET/f.txt",
       "@/$FB_TEST_UNSET", "f.txt"},
      {"sub", "@", false, false, 1, FbAction::enter, "@/sub", "", ""},
      {"sub", "@", false, false, 0, FbAction::enter, "@/sub", "", ""},
      {"..", "@", false, false, 1, FbAction::enter, "?parent", "", ""},
      {"", "@", false, false, 0, FbAction::enter, "@", "", ""},
      {".", "@", false, false, 0, FbAction::enter, ".", "", ""},
      {"rel.txt", "", false, false, 0, FbAction::accept, "rel.txt", "", "rel.txt"},
      {"rel.txt", ".", false, false, 0, FbAction::accept, "rel.txt", "", "rel.txt"},
      // browsing for a directory
      {"sub", "@", true, false, 0, FbAction::accept, "@/sub", "@", "sub"},
      {"sub", "@", true, false, 1, FbAction::enter, "@/sub", "", ""},
      {"", "@", true, false, 0, FbAction::accept, "@", "?dirof", "?baseof"},
      {"f.txt", "@", true, false, 0, FbAction::nothing, "@/f.txt", "", ""},
      {"f.txt", "@", true, false, 1, FbAction::nothing, "@/f.txt", "", ""},
      {"f.txt", "@", true, true, 1, FbAction::accept, "@/f.txt", "@", "f.txt"},
  };
  for (const Case &c : cases) {
    // Labels every failure inside the loop with the entry and directory that produced it.
    SCOPED_TRACE(std::string("entry '") + c.entry + "' in '" + c.dirname + "'");
    const auto r = fb_resolve(at(c.dirname, d.path()).c_str(), at(c.entry, d.path()).c_str(),
                              c.dirs_only, c.allow_files, c.flag);
    EXPECT_EQ(r.action, c.action);
    std::string path = at(c.path, d.path());
    if (path == "?parent") {
      path = parent;
    }
    EXPECT_EQ(r.path, path);
    if (c.action == FbAction::accept) {
      std::string dir = at(c.dir, d.path()), file = at(c.file, d.path());
      if (dir == "?dirof") {
        dir = parent;
        file = d.path().substr(parent.size() + 1);
      }
      EXPECT_EQ(r.dir, dir);
      EXPECT_EQ(r.file, file);
    }
  }
  // A name with blanks, quotes and non-ASCII bytes comes back whole.
  const auto odd = fb_resolve(d.path().c_str(), kOdd.c_str(), false, false, 1);
  EXPECT_EQ(odd.action, FbAction::accept);
  EXPECT_EQ(odd.path, d.file(kOdd));
  EXPECT_EQ(odd.file, kOdd);
  unsetenv("FB_TEST_DIR");
}

TEST(FbResolve, APathLongerThanTheBuffersIsRefusedNotCut) {
  const std::string long_name(3000, 'n');
  // This directory is 2040 characters; with the slash and the 20-character name the path comes to
  // 2061, past the 2047 limit that the message reports.
  const std::string dir_2040 = "/" + std::string(2039, 'd');
  // A short entry whose variable expands past the limit, so the check has to happen after
  // expansion.
  setenv("FB_TEST_LONG", std::string(2100, 'v').c_str(), 1);
  // Stdout is captured so the refusal messages do not mix into the test output.
  testing::internal::CaptureStdout();
  const auto a = fb_resolve("/tmp", long_name.c_str(), false, false, 0);
  const auto b = fb_resolve(dir_2040.c_str(), "twenty-characters.tx", false, false, 0);
  const auto c = fb_resolve("/tmp", "$FB_TEST_LONG/x", false, false, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const auto &r : {a, b, c}) {
    EXPECT_EQ(r.action, FbAction::refuse);
    EXPECT_FALSE(r.message.empty());
    EXPECT_TRUE(r.path.empty()) << "nothing cut to fit";
  }
  EXPECT_NE(a.message.find("longer than 2047"), std::string::npos) << a.message;
  EXPECT_NE(b.message.find("longer than 2047"), std::string::npos) << b.message;
  unsetenv("FB_TEST_LONG");
}

// ---- the dialog in a real window ----

std::vector<std::string> picked;    // the callback's paths
std::vector<std::string> wildcards; // and wildcards
// Copies both strings at the time of the call, so the tests can read them after the browser has
// closed; picked.size() counts the calls.
void on_pick(char *path, char *wildcard) {
  picked.emplace_back(path);
  wildcards.emplace_back(wildcard);
}

class FbWindow : public ::testing::Test {
protected:
  // Runs once for the suite and only if no display is open yet, so every FbWindow test shares one
  // 640x480 window on a private Xvfb display.
  static void SetUpTestSuite() {
    if (Glimdpy == nullptr) {
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      GlimInitWindow(640, 480, 0, nullptr);
      GlimUpdateCheck();
    }
  }
  // The clock is frozen, so only pump_until moves time. The tree gives, under "*.txt", five rows:
  // "..", "sub", a.txt, b.txt and kOdd.
  void SetUp() override {
    glim::detail::reset_toolkit();
    glim::detail::freeze_clock();
    picked.clear();
    wildcards.clear();
    mkdir(dir_.file("sub").c_str(), 0755);
    make_file(dir_.file("sub/inner.txt"));
    make_file(dir_.file("a.txt"), 10);
    make_file(dir_.file("b.txt"), 20);
    make_file(dir_.file(kOdd));
  }
  void TearDown() override { glim::detail::reset_toolkit(); }

  // Returns the first selection list among the browser window's children, or nullptr when no
  // browser is open.
  static GlimObject *list() {
    for (GlimObject *o = Glim_fbwindow != nullptr ? Glim_fbwindow->children : nullptr; o != nullptr;
         o = o->next) {
      if (o->kind == GLIM_KIND_SELECTION_LIST) {
        return o;
      }
    }
    return nullptr;
  }
  // The rows' texts, top to bottom (shown and hidden).
  static std::vector<std::string> rows() {
    std::vector<std::pair<float, std::string>> found;
    GlimObject *l = list();
    for (GlimObject *head :
         {l != nullptr ? l->children : nullptr, l != nullptr ? l->hidden_children : nullptr}) {
      for (GlimObject *o = head; o != nullptr; o = o->next) {
        if (o->kind == GLIM_KIND_SELECTION_ITEM && o->children != nullptr) {
          found.emplace_back(o->y1, o->children->text);
        }
      }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto &f : found) {
      out.push_back(f.second);
    }
    return out;
  }
  static std::string entry_text() {
    // 4096 bytes is enough for the 3000-character entry that the filter test types.
    char text[4096] = "";
    Glim_Get_Text(Glim_fb_filename_formbox, text, sizeof text);
    return text;
  }
  // Each pass advances the frozen clock by 0.05 and handles pending events; it gives up after 20
  // seconds of real time and returns false.
  static bool pump_until(const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      glim::detail::advance_clock(0.05);
      GlimUpdateCheck();
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // glFinish and XSync make sure the redraw has reached the server before the window is read back.
  testsupport::Snapshot grab() {
    Glim_ReDraw_Display();
    GlimUpdateCheck();
    glFinish();
    XSync(Glimdpy, False);
    return x_.grab(Glimwin);
  }

  TempDir dir_;
  testsupport::XConnection x_;
  // The caller's buffers handed to the browser; 256 bytes each, with the wildcard starting as
  // "*.txt".
  char dn_[256] = "", fn_[256] = "", wc_[256] = "*.txt";
};

TEST_F(FbWindow, ListsTheDirectoryAndDrawsIt) {
  // The doubled slash and "sub/.." check that the browser normalises the caller's directory and
  // writes it back into dn_.
  strcpy_safe(dn_, (dir_.path() + "//sub/..").c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Files("Pick one", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  EXPECT_EQ(std::string(dn_), dir_.path()) << "the caller's directory normalised in place";
  EXPECT_EQ(Glim_fbwindow_state, 1);
  const std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].substr(0, 2), "d ");
  EXPECT_EQ(r[0].substr(r[0].size() - 4), "  ..");
  EXPECT_EQ(r[1].substr(r[1].size() - 5), "  sub");
  EXPECT_EQ(r[2].substr(r[2].size() - 7), "  a.txt");
  EXPECT_EQ(r[4].substr(r[4].size() - kOdd.size()), kOdd);
  // The browser's grey panel in the middle of the window and its white list
  // with dark text in it.
  const testsupport::Snapshot s = grab();
  ASSERT_GT(s.width, 0);
  GlimObject *l = list();
  ASSERT_NE(l, nullptr);
  // Percent coordinates: a point just inside the panel's top-left corner must be light grey,
  // within a tolerance of 8.
  EXPECT_TRUE(testsupport::near(s.at_percent(Glim_fbwindow->xleft + 1, Glim_fbwindow->ytop + 8),
                                testsupport::rgb(0.8f, 0.8f, 0.8f), 8));
  EXPECT_TRUE(
      testsupport::near(s.at_percent(l->xright - 3, l->ybottom - 3), testsupport::rgb(1, 1, 1), 8));
  int dark = 0;
  // The list is sampled every 0.2 units, and a pixel counts as dark only if all three channels are
  // under 100; over 200 such pixels shows that text was drawn.
  for (float x = l->xleft; x < l->xright; x += 0.2f) {
    for (float y = l->ytop; y < l->ybottom; y += 0.2f) {
      const testsupport::Rgb c = s.at_percent(x, y);
      dark += c.r < 100 && c.g < 100 && c.b < 100;
    }
  }
  EXPECT_GT(dark, 200) << "the rows' text";
  s.save_ppm(std::string(TEST_OUTPUT_DIR) + "/file-browser.ppm");
}

// Accepting by double click needs two selections of the same row with nothing in between. It then
// calls back with the full path and the wildcard, fills dn_, fn_ and wc_, and closes the window.
TEST_F(FbWindow, ASecondClickOnTheSameRowAcceptsAClickInBetweenDoesNot) {
  strcpy_safe(dn_, dir_.path().c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  Glim_fb_select("a.txt");
  EXPECT_EQ(entry_text(), "a.txt");
  Glim_fb_select("b.txt");
  EXPECT_EQ(entry_text(), "b.txt");
  Glim_fb_select("a.txt");
  EXPECT_TRUE(picked.empty()) << "b.txt came between the clicks on a.txt";
  EXPECT_EQ(Glim_fbwindow_state, 1);
  Glim_fb_select(kOdd.c_str());
  Glim_fb_select(kOdd.c_str());
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], dir_.file(kOdd));
  EXPECT_EQ(wildcards[0], "*.txt");
  EXPECT_EQ(std::string(dn_), dir_.path());
  EXPECT_EQ(std::string(fn_), kOdd);
  EXPECT_EQ(std::string(wc_), "*.txt");
  EXPECT_EQ(Glim_fbwindow, nullptr);
  EXPECT_EQ(Glim_fbwindow_state, 0);
}

TEST_F(FbWindow, OkOnADirectoryEntersItAndScrollingForgetsTheRowClicked) {
  for (int i = 0; i < 20; ++i) {
    make_file(dir_.file("sub/f" + std::to_string(10 + i) + ".txt"));
  }
  strcpy_safe(dn_, dir_.path().c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  Glim_fb_select("sub");
  // OK on a directory row enters it and clears the entry box instead of calling back.
  Glim_fb_accept(0);
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(std::string(Glim_fb_dirname), dir_.file("sub"));
  ASSERT_EQ(rows().size(), 22u); // .., inner.txt and f10..f29
  EXPECT_EQ(entry_text(), "");
  // A click, the list scrolled a row, the same row again: only selected.
  Glim_fb_select("f12.txt");
  // Scrolling clears the remembered selection, so the next click on f12.txt counts as a first
  // click and only the third one accepts.
  Glim_scrolllist_down(list());
  EXPECT_EQ(Glim_fb_Selected[0], '\0');
  Glim_fb_select("f12.txt");
  EXPECT_TRUE(picked.empty());
  Glim_fb_select("f12.txt");
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], dir_.file("sub/f12.txt"));
}

TEST_F(FbWindow, FilterListsAnewAndKeepsTheEntryBoxWhole) {
  make_file(dir_.file("prog.cpp"));
  strcpy_safe(dn_, dir_.path().c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  ASSERT_EQ(rows().size(), 5u) << "*.txt: .., sub and three files";
  // This entry text is longer than the browser's own buffer; listing again must not cut it.
  const std::string typed(3000, 'q'); // longer than the browser's own buffer
  Glim_Modify_Text(Glim_fb_filename_formbox, typed.c_str());
  Glim_Modify_Text(Glim_fb_wildcard_formbox, "*.c");
  Glim_fb_wildcard_accept();
  const std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 3u);
  // "*.c" matches prog.cpp as a substring, leaving "..", "sub" and prog.cpp.
  EXPECT_EQ(r[2].substr(r[2].size() - 10), "  prog.cpp");
  EXPECT_EQ(entry_text(), typed);
  EXPECT_EQ(std::string(Glim_fb_wildcard), "*.c");
}

TEST_F(FbWindow, AnAlternativeDirectoryIsEnteredAtOnce) {
  // Registered before the browser opens; Glim_fb_select_and_go then enters that directory at once,
  // even with a.txt selected, and never calls back.
  Glim_fb_add_optional_dirfile(dir_.file("sub").c_str());
  strcpy_safe(dn_, dir_.path().c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  Glim_fb_select("a.txt");
  Glim_fb_select_and_go(dir_.file("sub").c_str());
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(std::string(Glim_fb_dirname), dir_.file("sub"));
}

TEST_F(FbWindow, BrowsingForADirectoryReturnsItOnOkAndFilesStayInert) {
  strcpy_safe(dn_, dir_.path().c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Dirs("Where?", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  GlimObject *l = list();
  ASSERT_NE(l, nullptr);
  int inert = 0;
  for (GlimObject *o = l->children; o != nullptr; o = o->next) {
    // An item without a callback cannot be selected; the three files are a.txt, b.txt and kOdd,
    // since inner.txt lies inside sub.
    if (o->kind == GLIM_KIND_SELECTION_ITEM && o->callback == nullptr) {
      ++inert;
    }
  }
  EXPECT_EQ(inert, 3) << "the three files";
  Glim_fb_select("sub");
  Glim_fb_accept(0);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], dir_.file("sub"));
  // Accepting a directory leaves its parent in dn_ and puts the directory's own name in fn_.
  EXPECT_EQ(std::string(dn_), dir_.path());
  EXPECT_EQ(std::string(fn_), "sub");
}

TEST_F(FbWindow, CancelAndTheKillBoxCloseWithoutCallingBack) {
  strcpy_safe(dn_, dir_.path().c_str(), sizeof dn_);
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  Glim_fb_select("a.txt");
  Glim_fb_cancel();
  EXPECT_EQ(Glim_fbwindow, nullptr);
  EXPECT_EQ(Glim_fbwindow_state, 0);
  EXPECT_EQ(Glim_fb_Selected[0], '\0');

  // The kill box, clicked as a person clicks it.
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  Glim_fb_select("a.txt");
  GlimObject *frame = Glim_fbwindow->parent;
  GlimObject *kill = nullptr;
  // The kill box is a window-frame child drawn as a button; if several match, the loop keeps the
  // last.
  for (GlimObject *o = frame->children; o != nullptr; o = o->next) {
    if (o->kind == GLIM_KIND_WINDOW_FRAME && o->draw_kind == GLIM_DRAW_BUTTON) {
      kill = o;
    }
  }
  ASSERT_NE(kill, nullptr);
  ASSERT_TRUE(x_.ok());
  // Waits up to about two seconds for the window to be mapped, so that the XTest pointer events
  // can reach it.
  for (int i = 0; i < 200 && !x_.viewable(Glimwin); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  testsupport::XInput input(Glimwin);
  ASSERT_TRUE(input.ok());
  const float kx = (kill->xleft + kill->xright) / 2, ky = (kill->ytop + kill->ybottom) / 2;
  GlimUpdateCheck();
  input.move_to_percent(kx, ky);
  // The pointer is moved through the server, so events are pumped until the toolkit's mouse
  // position is within 0.3 units of the kill box centre before clicking.
  ASSERT_TRUE(pump_until(
      [&] { return std::fabs(Glim_MouseX - kx) < 0.3f && std::fabs(Glim_MouseY - ky) < 0.3f; }));
  input.click(1);
  ASSERT_TRUE(pump_until([] { return Glim_fbwindow_state == 0; }));
  EXPECT_EQ(Glim_fbwindow, nullptr);
  EXPECT_EQ(Glim_fb_filename_formbox, nullptr);
  EXPECT_EQ(GlimOuterWindow->children == nullptr ||
                GlimOuterWindow->children->kind != GLIM_KIND_WINDOW_FRAME,
            true)
      << "the window is gone from the tree";
  EXPECT_TRUE(picked.empty());
  // A new browser: one click on the row clicked before does not accept.
  ASSERT_NE(Glim_Browse_Files("Pick", sizeof dn_, dn_, wc_, fn_, on_pick), nullptr);
  // The new browser does not carry the earlier selection, so a single click only selects.
  Glim_fb_select("a.txt");
  EXPECT_TRUE(picked.empty());
}

TEST_F(FbWindow, TheCallersBuffersAreNeverOverrun) {
  // Buffers of 8 bytes, each followed by a guard.
  struct Guarded {
    char buf[8];
    char guard[8];
  };
  Guarded dn{".", "GUARD!!"}, fn{"", "GUARD!!"}, wc{"", "GUARD!!"};
  make_file(dir_.file("longer-than-eight.txt"));
  make_file(dir_.file("ab.txt"));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The working directory becomes the scratch directory, so that "." in dn resolves there and the
  // accepted path can stay relative.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  ASSERT_NE(Glim_Browse_Files("Pick", 8, dn.buf, wc.buf, fn.buf, on_pick), nullptr);
  testing::internal::CaptureStdout();
  Glim_fb_select("longer-than-eight.txt");
  // "longer-than-eight.txt" does not fit the 8-byte buffer (7 characters and the terminator), so
  // the double click is refused with a message and fn is left as it was.
  Glim_fb_select("longer-than-eight.txt");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("GlimError: file browser: the file name 'longer-than-eight.txt' is longer "
                     "than the 7 characters"),
            std::string::npos)
      << out;
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(Glim_fbwindow_state, 1) << "the browser stays open";
  EXPECT_EQ(std::string(fn.buf), "");
  Glim_fb_select("ab.txt");
  Glim_fb_select("ab.txt");
  // The working directory is restored before the ASSERTs, which could return early and leave it
  // changed for later tests.
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], "ab.txt");
  EXPECT_EQ(std::string(fn.buf), "ab.txt");
  // As in the resolve table for "rel.txt" in ".", a "." directory comes back as an empty string.
  EXPECT_EQ(std::string(dn.buf), "");
  for (const Guarded *g : {&dn, &fn, &wc}) {
    EXPECT_EQ(std::string(g->guard), "GUARD!!");
  }
  // A directory longer than the browser's buffer is refused, not cut.
  const std::string long_dir = "/" + std::string(2100, 'd');
  std::vector<char> big(long_dir.begin(), long_dir.end());
  big.push_back('\0');
  testing::internal::CaptureStdout();
  EXPECT_EQ(Glim_Browse_Files("Pick", 4096, big.data(), wc.buf, fn.buf, on_pick), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("longer than 2047 characters; not opened"),
            std::string::npos);
  EXPECT_EQ(std::string(big.data()), long_dir) << "the caller's directory untouched";
}

} // namespace
