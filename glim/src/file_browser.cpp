// file_browser.cpp - the file browser: a movable window listing one
// directory (sub-directories first, with size and date), an entry box for
// the name, a filter, an optional menu of other directories, and OK, Filter
// and Cancel. A row clicked twice, OK or Return accepts: a directory is
// entered, a file (or, browsing for directories, a directory) ends the
// dialog through the caller's callback. One browser exists at a time.
//
// What the dialog decides is kept apart from the widgets that show it: the
// listing (fb_listing) and the acceptance (fb_resolve) are plain functions,
// tested without a display.
#include "glim_internal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// set_last_selected writes a second name at Glim_fb_Selected + kNameBuffer. The selection buffer
// therefore holds two names of this size: the last one clicked at the front and the one before it
// behind.
constexpr int kNameBuffer = 2048;   // Glim_fb_dirname, Glim_fb_filename
constexpr int kWildcardChars = 499; // copied into Glim_fb_wildcard
// Words past the eighteenth in a wildcard are ignored.
constexpr int kMaxPatterns = 18;
// fb_listing cuts the listed directory to this length before building stat paths, and fb_resolve
// refuses a longer directory.
constexpr int kStatPathChars = 3999;
// Counted in day_number units. A file dated six months earlier is 6 × 31 = 186 units back and
// shows its time; one dated seven months earlier is 217 units back and shows its year.
constexpr int kRecentDays = 187; // newer entries show the time, older the year

const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The names of the rows now shown: each row's callback parameter points
// into this list, which lives until the next listing.
std::vector<std::unique_ptr<std::string>> &row_names() {
  // Each name is its own heap string, so the pointer a row keeps stays valid while the vector
  // grows and moves its elements.
  static std::vector<std::unique_ptr<std::string>> names;
  return names;
}

// The alternative directories' menu items point into this list.
std::vector<std::unique_ptr<std::string>> &altdir_names() {
  static std::vector<std::unique_ptr<std::string>> names;
  return names;
}

// Months count as 31 days and years as 372. The number rises with the date, and differences are
// only near the true day count. From Feb 28 to Mar 5 it gives (2·31+5) − (1·31+28) = 8.
int day_number(const std::tm &t) { return t.tm_year * 372 + t.tm_mon * 31 + t.tm_mday; }

std::string last_selected() {
  // strnlen keeps the read inside the first name even when that buffer has no terminator.
  return std::string(Glim_fb_Selected, strnlen(Glim_fb_Selected, kNameBuffer - 1));
}

void set_last_selected(const std::string &name) {
  // The old name is moved to the second half before the new one overwrites the first.
  std::memcpy(Glim_fb_Selected + kNameBuffer, Glim_fb_Selected, kNameBuffer);
  strcpy_safe(Glim_fb_Selected, name.c_str(), kNameBuffer);
}

void clear_selection() {
  Glim_fb_Selected[0] = '\0';
  Glim_fb_Selected[kNameBuffer] = '\0';
}

// True when s fits a caller's buffer of Glim_fb_maxlen bytes; else says why not.
bool fits_caller(const std::string &s, const char *what) {
  // A string must be shorter than the buffer to leave room for its terminator. With Glim_fb_maxlen
  // 10, a 9-character name passes and a 10-character one is refused.
  if (static_cast<long>(s.size()) < static_cast<long>(Glim_fb_maxlen)) {
    return true;
  }
  std::printf("GlimError: file browser: the %s '%s' is longer than the %d characters its "
              "buffer holds; not taken.\n",
              what, s.c_str(), Glim_fb_maxlen - 1);
  return false;
}

void copy_to_caller(char *dst, const std::string &s) {
  // A caller may pass no buffer for a part; that part is then not returned.
  if (dst != nullptr) {
    strcpy_safe(dst, s.c_str(), Glim_fb_maxlen);
  }
}

// The wildcard's patterns: its words between blanks, tabs and "*".
std::vector<std::string> patterns_of(const char *wildcard) {
  // The wildcard is cut to kWildcardChars before splitting, matching the size of Glim_fb_wildcard.
  std::string copy(wildcard, strnlen(wildcard, kWildcardChars));
  std::vector<char> buffer(copy.begin(), copy.end());
  buffer.push_back('\0');
  // Sized like the whole buffer, so any single word fits.
  std::vector<char> word(buffer.size());
  std::vector<std::string> patterns;
  // Stops at the first empty word or once kMaxPatterns words are collected.
  while (static_cast<int>(patterns.size()) < kMaxPatterns) {
    Glim_next_word(buffer.data(), word.data(), " \t*");
    if (word[0] == '\0') {
      break;
    }
    patterns.emplace_back(word.data());
  }
  return patterns;
}

void row_clicked(void *param) {
  // The name is copied: accepting may list anew, which frees the rows.
  const std::string name = *static_cast<std::string *>(param);
  Glim_fb_select(name.c_str());
}

void altdir_clicked(void *param) {
  // Copied for the same reason as in row_clicked: the listing rebuilt on accepting clears the
  // menu's name store.
  const std::string dir = *static_cast<std::string *>(param);
  Glim_fb_select_and_go(dir.c_str());
}

// OK and Return pass flag 0 to fb_resolve, and a second click on a row passes 1. Browsing for
// directories, flag 0 accepts a directory while 1 enters it.
void ok_pressed(void *) { Glim_fb_accept(0); }
void filter_pressed(void *) { Glim_fb_wildcard_accept(); }
void cancel_pressed(void *) { Glim_fb_cancel(); }
void killed(void *) { Glim_fbkilled(); }
// The box given by the entry box is ignored by Glim_fb_accept2, which reads the entry box itself.
void entry_committed(char *, void *box) { Glim_fb_accept2(static_cast<GlimObject *>(box), 0); }
void wildcard_committed(char *, void *) { Glim_fb_wildcard_accept(); }

void remove_window() {
  // The globals are cleared before the object is removed, so none of them is left naming the
  // removed window or its boxes.
  if (Glim_fbwindow != nullptr) {
    GlimObject *w = Glim_fbwindow;
    Glim_fbwindow = nullptr;
    Glim_fb_filename_formbox = nullptr;
    Glim_fb_wildcard_formbox = nullptr;
    Glim_RemoveObject(w);
  }
}

GlimObject *label(GlimObject *parent, const char *text, float scale, float x, float y) {
  GlimObject *t = GlimMakeTextLabel(parent, text, GlimSetColor(0, 0, 0), scale, 1.0f, x, y);
  if (t != nullptr) {
    t->clip_to_parent = 1;
  }
  return t;
}

GlimObject *browse(const char *prompt, int maxlen, char *dirname, char *wildcard, char *filename,
                   void (*callback)(char *path, char *wildcard), int dirs_only) {
  // The arguments may be the browser's own buffers (the prompt copy among
  // them): copy them before anything is freed or overwritten.
  const std::string prompt_s = prompt != nullptr ? prompt : "";
  const std::string wildcard_s = wildcard != nullptr ? wildcard : "";
  const std::string dir_s = dirname != nullptr ? dirname : ".";
  // Refused because a buffer of fewer than two bytes cannot hold even one character and a
  // terminator.
  if (maxlen < 2) {
    std::printf("GlimError: file browser: buffers of %d bytes hold no name; not opened.\n", maxlen);
    return nullptr;
  }
  if (dir_s.size() >= static_cast<std::size_t>(kNameBuffer)) {
    std::printf("GlimError: file browser: the directory '%s' is longer than %d characters; "
                "not opened.\n",
                dir_s.c_str(), kNameBuffer - 1);
    return nullptr;
  }
  // A long wildcard is only warned about. The strcpy_safe below keeps its first kWildcardChars
  // characters.
  if (wildcard_s.size() > static_cast<std::size_t>(kWildcardChars)) {
    std::printf("Glim Warning: file browser: the wildcard is longer than %d characters; its "
                "first %d are used.\n",
                kWildcardChars, kWildcardChars);
  }
  // The old window goes first. Glim_fb_prompt is freed only after prompt_s has copied the prompt,
  // since the prompt may be that very buffer.
  Glim_fbwindow_state = 0;
  remove_window();
  std::free(Glim_fb_prompt);
  Glim_fb_prompt = strdup(prompt_s.c_str());
  Glim_fb_callback = callback;
  Glim_fb_maxlen = maxlen;
  Glim_fb_dnptr = dirname;
  Glim_fb_fnptr = filename;
  Glim_fb_wcptr = wildcard;
  strcpy_safe(Glim_fb_wildcard, wildcard_s.c_str(), kWildcardChars + 1);
  // Glim_Browse_Files passes 0 here and Glim_Browse_Dirs passes 1.
  Glim_fb_dirsonly = dirs_only;
  // A row clicked in an earlier browser is not half of a double click here.
  clear_selection();
  char dir[kNameBuffer];
  strcpy_safe(dir, dir_s.c_str(), sizeof dir);
  glim_reduce_pathname(dir);
  // The caller's directory is normalised in place when it still fits.
  if (dirname != nullptr && std::strlen(dir) < static_cast<std::size_t>(maxlen)) {
    strcpy_safe(dirname, dir, maxlen);
  }
  return Glim_BrowseFiles0(Glim_fb_prompt, dir, Glim_fb_wildcard,
                           filename != nullptr ? filename : const_cast<char *>(""));
}

} // namespace

namespace glim::detail {

// Returns one row per directory, then one per file, each group sorted by byte order of the name.
// If the directory cannot be opened, it prints an error, sets *opened to false and returns no
// rows.
std::vector<FbRow> fb_listing(const char *dir, const char *wildcard, bool dirs_only,
                              bool allow_files, bool show_dot_files, int today, bool *opened) {
  std::vector<FbRow> rows;
  DIR *d = opendir(dir);
  if (opened != nullptr) {
    *opened = d != nullptr;
  }
  if (d == nullptr) {
    std::printf("Error: Could not open directory '%s'.\n", dir);
    return rows;
  }
  const std::vector<std::string> patterns = patterns_of(wildcard != nullptr ? wildcard : "");
  std::vector<char *> pattern_ptrs;
  for (const std::string &p : patterns) {
    pattern_ptrs.push_back(const_cast<char *>(p.c_str()));
  }
  // The null pointer ends the pattern list handed to glim_wildcard_match.
  pattern_ptrs.push_back(nullptr);

  struct Entry {
    std::string name;
    struct stat st;
    bool stat_ok;
  };
  std::vector<Entry> dirs, files;
  std::string base(dir, strnlen(dir, kStatPathChars));
  while (const dirent *e = readdir(d)) {
    const std::string name = e->d_name;
    // "." is never listed. ".." is always listed, even with dot files hidden. Other names starting
    // with a dot appear only when show_dot_files is set.
    if (name == "." || (name[0] == '.' && !show_dot_files && name != "..")) {
      continue;
    }
    if (glim_ignored_file(name.c_str())) {
      continue;
    }
    Entry entry{name, {}, false};
    // An entry whose stat fails is treated as a file: it must pass the wildcard, and its size and
    // time are shown as 0.
    entry.stat_ok = ::stat((base + "/" + name).c_str(), &entry.st) == 0;
    // Directories bypass the wildcard, so every sub-directory is listed whatever the filter.
    if (entry.stat_ok && S_ISDIR(entry.st.st_mode)) {
      dirs.push_back(std::move(entry));
    } else if (patterns.empty() || glim_wildcard_match(name.c_str(), pattern_ptrs.data())) {
      files.push_back(std::move(entry));
    }
  }
  closedir(d);
  const auto by_name = [](const Entry &a, const Entry &b) { return a.name < b.name; };
  std::sort(dirs.begin(), dirs.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);

  const auto row_of = [&](const Entry &e, bool is_dir) {
    char text[64];
    const long long size = e.stat_ok ? static_cast<long long>(e.st.st_size) : 0;
    int n = std::snprintf(text, sizeof text, is_dir ? "d %8lld  " : "  %8lld  ", size);
    std::tm t{};
    const time_t mtime = e.stat_ok ? e.st.st_mtime : 0;
    localtime_r(&mtime, &t);
    const char *month = "BAD";
    // Out-of-range months print an error and show "BAD" rather than indexing outside kMonths.
    if (t.tm_mon >= 0 && t.tm_mon < 12) {
      month = kMonths[t.tm_mon];
    } else {
      std::printf("ERROR: BAD MONTH %d for file %s/%s\n", t.tm_mon, dir, e.name.c_str());
    }
    char when[32];
    // Within kRecentDays of today the row shows the hour and minutes, otherwise the year.
    if (today - day_number(t) < kRecentDays) {
      char minutes[3];
      glim_format_minutes(t.tm_min, minutes);
      std::snprintf(when, sizeof when, "%2d:%s", t.tm_hour, minutes);
    } else {
      std::snprintf(when, sizeof when, "%d", t.tm_year + 1900);
    }
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%s %2d  %5s  ", month,
                       t.tm_mday, when);
    FbRow row;
    row.text = std::string(text) + e.name;
    row.name = e.name;
    row.is_dir = is_dir;
    // Files can be picked when browsing for files, or when browsing for directories with files
    // allowed. Directories can always be picked.
    row.selectable = is_dir || !dirs_only || allow_files;
    return row;
  };
  for (const Entry &e : dirs) {
    rows.push_back(row_of(e, true));
  }
  for (const Entry &e : files) {
    rows.push_back(row_of(e, false));
  }
  return rows;
}

// Turns the entry box's text into an action. Overlong inputs are refused with a message. A
// directory is entered, unless directories are being chosen by OK or Return, in which case it is
// accepted. A non-directory is ignored when only directories may be chosen. Anything else, a
// missing name included, is accepted and split into dir and file.
FbResolution fb_resolve(const char *dirname, const char *entry, bool dirs_only, bool allow_files,
                        int flag) {
  FbResolution r;
  std::string name = entry;
  std::string dir = dirname;
  if (name.size() >= kNameBuffer) {
    r.action = FbAction::refuse;
    r.message = "the name is longer than " + std::to_string(kNameBuffer - 1) + " characters";
    return r;
  }
  char buf[kNameBuffer];
  strcpy_safe(buf, name.c_str(), sizeof buf);
  // An entry of "." drops the listed directory, so the path starts from "." itself.
  if (std::strcmp(buf, ".") == 0) {
    dir.clear();
  }
  if (Glim_EnvironVarFilter(buf) != 0) {
    r.action = FbAction::refuse;
    r.message = "the name is too long once its variables are expanded";
    return r;
  }
  glim_reduce_pathname(buf);
  // An entry that starts with "/" or a drive letter such as "C:" is taken as a full path and
  // replaces the listed directory.
  if (buf[0] == '/' || (buf[0] != '\0' && buf[1] == ':')) {
    dir.clear();
  } else {
    glim_eliminate_leading_dot(buf);
  }
  if (dir.size() > static_cast<std::size_t>(kStatPathChars)) {
    r.action = FbAction::refuse;
    r.message = "the directory is longer than " + std::to_string(kStatPathChars) + " characters";
    return r;
  }
  // Drops a trailing slash so joining gives no "//". The root "/" is kept whole.
  if (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  // An empty box stands for the directory listed itself (not "dir/.",
  // which would grow by "/." with every OK).
  std::string path = dir.empty() ? std::string(buf) : name.empty() ? dir : dir + "/" + buf;
  if (path.size() >= kNameBuffer) {
    r.action = FbAction::refuse;
    r.message = "the path is longer than " + std::to_string(kNameBuffer - 1) + " characters";
    return r;
  }
  char p[kNameBuffer];
  strcpy_safe(p, path.c_str(), sizeof p);
  glim_eliminate_leading_dot(p);
  glim_reduce_pathname(p);
  r.path = p;
  struct stat st {};
  const bool is_dir = ::stat(p, &st) == 0 && S_ISDIR(st.st_mode);
  // With directories being browsed, OK or Return (flag 0) chooses the directory, while a second
  // click on it (flag 1) goes into it.
  if (is_dir && !(dirs_only && flag == 0)) {
    r.action = FbAction::enter;
    return r;
  }
  if (!is_dir && dirs_only && !allow_files) {
    r.action = FbAction::nothing;
    return r;
  }
  r.action = FbAction::accept;
  const std::size_t slash = r.path.rfind('/');
  // Splits at the last slash. "/home/a/b.txt" gives dir "/home/a" and file "b.txt". A path with no
  // slash, or one whose only slash is at the start such as "/b", keeps the whole path as file and
  // leaves dir empty.
  if (slash != std::string::npos && slash > 0) {
    r.dir = r.path.substr(0, slash);
    r.file = r.path.substr(slash + 1);
  } else {
    r.file = r.path;
  }
  return r;
}

// Closes the window and frees everything the browser holds: prompt, alternative directories and
// both name stores.
void reset_file_browser() {
  if (Glim_fbwindow != nullptr) {
    remove_window();
  }
  std::free(Glim_fb_prompt);
  Glim_fb_prompt = nullptr;
  Glim_clear_word_list(&Glim_fb_altdirs);
  row_names().clear();
  altdir_names().clear();
}

} // namespace glim::detail

extern "C" {

GlimObject *Glim_Browse_Files(const char *prompt, int maxlen, char *dirname, char *wildcard,
                              char *filename, void (*callback)(char *path, char *wildcard)) {
  return browse(prompt, maxlen, dirname, wildcard, filename, callback, 0);
}

GlimObject *Glim_Browse_Dirs(const char *prompt, int maxlen, char *dirname, char *wildcard,
                             char *filename, void (*callback)(char *path, char *wildcard)) {
  return browse(prompt, maxlen, dirname, wildcard, filename, callback, 1);
}

// Builds a fresh window listing the directory. It is called both to open the browser and to relist
// after entering a directory or changing the filter. The old window is removed first, and the
// state is set to 1 only once the arguments are checked.
GlimObject *Glim_BrowseFiles0(char *prompt, char *dirname, char *wildcard, char *filename) {
  // The arguments may be the browser's own buffers: copy them first.
  const std::string prompt_s = prompt != nullptr ? prompt : "";
  const std::string wildcard_s(wildcard != nullptr ? wildcard : "",
                               wildcard != nullptr ? strnlen(wildcard, kWildcardChars) : 0);
  const std::string filename_s = filename != nullptr ? filename : "";
  if (dirname != nullptr && std::strlen(dirname) >= static_cast<std::size_t>(kNameBuffer)) {
    std::printf("GlimError: file browser: the directory '%s' is longer than %d characters; "
                "not listed.\n",
                dirname, kNameBuffer - 1);
    return nullptr;
  }
  char dir[kNameBuffer];
  strcpy_safe(dir, dirname != nullptr ? dirname : ".", sizeof dir);

  remove_window();
  Glim_fbwindow_state = 1;
  glim_reduce_pathname(dir);

  float width = glim_fb_width;
  float height = glim_fb_height;
  // A width of zero or less asks for an automatic size. On an 800×600 window, s = √(600/800) ≈
  // 0.866, giving width ≈ 73.6 and height ≈ 92.4 percent, each capped at 95.
  if (glim_fb_width <= 0) {
    const float s = std::sqrt(static_cast<float>(GlimWindowSizeY) /
                              (static_cast<float>(GlimWindowSizeX) + 0.001f));
    width = std::min(85.0f * s, 95.0f);
    height = std::min(80.0f / s, 95.0f);
  }
  const float left = 50.0f - width / 2.0f + glim_fb_hcenter_offset;
  const float top = 50.0f - height / 2.0f + glim_fb_vcenter_offset;
  GlimObject *w = GlimMakeWindow(GLIM_PANEL_SUNKEN, GlimSetColor(0, 0, 1),
                                 GlimSetColor(0.8f, 0.8f, 0.8f), left, top, width, height);
  // If no window could be made, the state goes back to 0 and nothing else is built.
  if (w == nullptr) {
    Glim_fbwindow_state = 0;
    return nullptr;
  }
  Glim_fbwindow = w;
  Glim_SetBorderThickness(w, 0.25f);
  Glim_RegisterWindowKillEventFunction(w, killed, nullptr);

  Glim_Set_Text_Aspect(0.6f);
  const std::string title = std::string("Directory: ") + dir;
  label(w, title.c_str(), 1.6f, 3, 3);
  label(w, "File       Size", 1.1f, 4, 9.25f);
  label(w, "Date", 1.1f, 24, 9.25f);
  label(w, "Name", 1.1f, 41, 9.25f);
  strcpy_safe(Glim_fb_dirname, dir, kNameBuffer);

  // Today's day number is computed only while it is zero. Later listings reuse the stored value.
  if (glim_fb_current_day == 0) {
    const time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    glim_fb_current_day = day_number(t);
  }

  GlimObject *list = Glim_Make_Selection_List(w, 13, 60, 3.5f, 13.25f, 91, 60);
  // The text aspect is a setting shared by the labels that follow. Each group of labels sets the
  // aspect it needs first.
  Glim_Set_Text_Aspect(0.35f);
  const std::vector<glim::detail::FbRow> rows = glim::detail::fb_listing(
      dir, wildcard_s.c_str(), Glim_fb_dirsonly != 0, Glim_fb_allowfiles != 0,
      Glim_fb_showdotfiles != 0, glim_fb_current_day, nullptr);
  // Rows of the previous listing went with the old window, so their names are dropped before new
  // ones are stored.
  row_names().clear();
  for (const glim::detail::FbRow &row : rows) {
    if (row.selectable) {
      row_names().push_back(std::make_unique<std::string>(row.name));
      Glim_Add_Selection_Item(list, row.text.c_str(), row_clicked, row_names().back().get());
    } else {
      // Rows that may not be picked get no callback and no stored name.
      Glim_Add_Selection_Item(list, row.text.c_str(), nullptr, nullptr);
    }
  }

  Glim_Set_Text_Aspect(0.6f);
  label(w, prompt_s.c_str(), 1.6f, 3, 75.5f);
  Glim_Set_Text_Aspect(1.0f);

  float entry_width = 92.0f;
  altdir_names().clear();
  if (Glim_fb_altdirs != nullptr) {
    GlimObject *menu = Glim_Make_Menu(w, "v", 95.5f, 80.5f, 2.5f, 6);
    for (GlimWordList *d = Glim_fb_altdirs; d != nullptr; d = d->next) {
      altdir_names().push_back(std::make_unique<std::string>(d->text));
      Glim_Add_Menu_Item(menu, d->text, altdir_clicked, altdir_names().back().get());
    }
    Glim_Frame_Item(w, menu, 2.0f);
    // The menu button sits at the right end of the entry row, so the entry box is one percent
    // narrower when it is there.
    entry_width = 91.0f;
  }
  GlimObject *entry = GlimMakeTextFormBox(w, filename_s.c_str(), 60, entry_committed, nullptr, 4,
                                          80.5f, entry_width, 6);
  Glim_fb_filename_formbox = entry;
  GlimMakeButton(w, " OK ", ok_pressed, nullptr, 4, 89.75f, 14, 5.5f);

  // Placed by the browser's own width (in percent): between OK and the
  // filter box whatever the window's size.
  Glim_Set_Text_Aspect(0.7f);
  // The x position grows with the square root of the browser's width. At width 73.6 it is about
  // 3.303 × 8.58 ≈ 28.3.
  label(w, "File Types:", 1.2f, 3.3033707865168536f * std::sqrt(width), 91);
  Glim_Set_Text_Aspect(1.0f);
  Glim_fb_wildcard_formbox = GlimMakeTextFormBox(w, wildcard_s.c_str(), 10, wildcard_committed,
                                                 nullptr, 41, 89.75f, 22, 5.5f);
  GlimMakeButton(w, "Filter", filter_pressed, nullptr, 64.75f, 89.75f, 10, 5.5f);
  GlimMakeButton(w, "Cancel ", cancel_pressed, nullptr, 84, 89.75f, 11, 5.5f);
  Glim_Display_Changed++;
  return w;
}

void Glim_fb_select(const char *name) {
  if (name == nullptr) {
    return;
  }
  const std::string n = name;
  // A name that differs from the last click is shown in the entry box and remembered. Only two
  // clicks in a row on the same name accept it.
  if (n != last_selected()) {
    if (Glim_fb_filename_formbox != nullptr) {
      Glim_Modify_Text(Glim_fb_filename_formbox, n.c_str());
    }
    set_last_selected(n);
    return;
  }
  clear_selection(); // a second click on the same row accepts it
  Glim_fb_accept(1);
}

void Glim_fb_select_and_go(const char *dir) {
  if (dir == nullptr) {
    return;
  }
  const std::string d = dir;
  // Accepting reads the entry box: the directory goes there first.
  if (Glim_fb_filename_formbox != nullptr) {
    Glim_Modify_Text(Glim_fb_filename_formbox, d.c_str());
  }
  // Recording the name first makes the following Glim_fb_select see a repeat and accept at once,
  // so a single menu choice goes straight into that directory.
  set_last_selected(d);
  Glim_fb_select(d.c_str());
}

void Glim_fb_accept(int flag) {
  if (Glim_fbwindow == nullptr) {
    return;
  }
  // A buffer larger than the browser's own, so that a longer name is seen
  // (and refused) rather than cut.
  std::vector<char> text(4 * kNameBuffer);
  if (Glim_fb_filename_formbox != nullptr) {
    Glim_Get_Text(Glim_fb_filename_formbox, text.data(), static_cast<int>(text.size()));
  }
  const glim::detail::FbResolution r = glim::detail::fb_resolve(
      Glim_fb_dirname, text.data(), Glim_fb_dirsonly != 0, Glim_fb_allowfiles != 0, flag);
  switch (r.action) {
  case glim::detail::FbAction::refuse:
    std::printf("GlimError: file browser: %s; not taken.\n", r.message.c_str());
    return;
  case glim::detail::FbAction::nothing:
    return;
  case glim::detail::FbAction::enter: {
    if (!fits_caller(r.path, "directory")) {
      return;
    }
    // The old window is closed before the entered directory is stored and listed. Closing also
    // clears the selection, so a click in the old listing is not counted in the new one.
    Glim_fb_cancel();
    // Capped at both the caller's size and the browser's own buffer, though fits_caller has
    // already passed the path.
    strcpy_safe(Glim_fb_dirname, r.path.c_str(), std::min(Glim_fb_maxlen, kNameBuffer));
    Glim_fb_filename[0] = '\0';
    Glim_BrowseFiles0(Glim_fb_prompt, Glim_fb_dirname, Glim_fb_wildcard, Glim_fb_filename);
    return;
  }
  case glim::detail::FbAction::accept:
    break;
  }
  // Each part goes into a caller's buffer of Glim_fb_maxlen bytes: one that
  // does not fit is refused, the browser stays open and nothing is written.
  if (!fits_caller(r.dir, "directory") || !fits_caller(r.file, "file name") ||
      !fits_caller(Glim_fb_wildcard, "wildcard")) {
    return;
  }
  // Every part is checked before anything is written. The window is closed before the callback
  // runs.
  strcpy_safe(Glim_fb_filename, r.file.c_str(), kNameBuffer);
  Glim_fb_cancel();
  copy_to_caller(Glim_fb_fnptr, r.file);
  copy_to_caller(Glim_fb_dnptr, r.dir);
  copy_to_caller(Glim_fb_wcptr, Glim_fb_wildcard);
  if (Glim_fb_callback != nullptr) {
    // The callback gets its own modifiable copy of the path.
    std::vector<char> path(r.path.begin(), r.path.end());
    path.push_back('\0');
    Glim_fb_callback(path.data(), Glim_fb_wildcard);
  }
  Glim_Display_Changed++;
}

void Glim_fb_accept2(GlimObject *, int flag) { Glim_fb_accept(flag); }

void Glim_fb_wildcard_accept(void) {
  if (Glim_fb_wildcard_formbox != nullptr) {
    // 501 bytes, one more than kWildcardChars + 1 bytes, the size that browse copies into
    // Glim_fb_wildcard.
    char text[501];
    Glim_Get_Text(Glim_fb_wildcard_formbox, text, sizeof text);
    strcpy_safe(Glim_fb_wildcard, text, sizeof Glim_fb_wildcard);
  }
  // The entry box's text goes into the new box whole, however long.
  std::vector<char> name(4 * kNameBuffer, '\0');
  if (Glim_fb_filename_formbox != nullptr) {
    Glim_Get_Text(Glim_fb_filename_formbox, name.data(), static_cast<int>(name.size()));
  } else {
    strcpy_safe(name.data(), Glim_fb_filename, static_cast<int>(name.size()));
  }
  // Glim_fb_filename keeps the name only when it fits. The relisting below still gets it whole.
  if (std::strlen(name.data()) < static_cast<std::size_t>(kNameBuffer)) {
    strcpy_safe(Glim_fb_filename, name.data(), kNameBuffer);
  }
  Glim_BrowseFiles0(Glim_fb_prompt, Glim_fb_dirname, Glim_fb_wildcard, name.data());
}

void Glim_fb_cancel(void) {
  // Closing also clears the selection, so the next browser starts without a half double click.
  Glim_fbwindow_state = 0;
  remove_window();
  Glim_Display_Changed++;
  clear_selection();
}

void Glim_fbkilled(void) {
  Glim_fbwindow_state = 0;
  clear_selection();
  // The window goes with its kill box; forget it and its boxes first.
  Glim_fbwindow = nullptr;
  Glim_fb_filename_formbox = nullptr;
  Glim_fb_wildcard_formbox = nullptr;
}

void Glim_fb_clear_last_selected(void) { clear_selection(); }

// The alternative directories appear in the menu from the next listing on.
void Glim_fb_add_optional_dirfile(const char *dir) {
  Glim_add_word_to_end_of_list(&Glim_fb_altdirs, dir);
}

void Glim_fb_clear_optional_dirfiles(void) { Glim_clear_word_list(&Glim_fb_altdirs); }

void Glim_fbrowse_allowfiles(int allow) { Glim_fb_allowfiles = allow; }

void Glim_fbrowse_showdotfiles(int show) { Glim_fb_showdotfiles = show; }

void Glim_fbrowse_size_hint(float width, float height, float hcenter_offset, float vcenter_offset) {
  // A width of zero or less makes Glim_BrowseFiles0 size the window from the screen's shape. The
  // offsets move the window's centre from 50 percent.
  glim_fb_width = width;
  glim_fb_height = height;
  glim_fb_hcenter_offset = hcenter_offset;
  glim_fb_vcenter_offset = vcenter_offset;
}

} // extern "C"
