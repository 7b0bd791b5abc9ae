// browser_page.cpp - the gallery's "browser" page: two buttons that open the
// file browser, one for a file and one for a directory, on the directory
// named by the environment variable GALLERY_BROWSE_DIR (the working
// directory when it is not set). A row clicked twice, OK or Return picks;
// what was picked is printed:
//   picked PATH                a file was picked
//   picked directory PATH      a directory was picked
#include "pages.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBufferSize = 2048;
char dirname[kBufferSize];
char filename[kBufferSize];
char wildcard[kBufferSize];

void on_file(char *path, char *) { std::printf("picked %s\n", path); }
void on_directory(char *path, char *) { std::printf("picked directory %s\n", path); }

// Each browser starts on the page's directory with an empty name and no
// filter.
void start_buffers() {
  const char *dir = std::getenv("GALLERY_BROWSE_DIR");
  strcpy_safe(dirname, dir != nullptr && dir[0] != '\0' ? dir : ".", kBufferSize);
  filename[0] = '\0';
  wildcard[0] = '\0';
}

void pick_file(void *) {
  start_buffers();
  Glim_Browse_Files("Pick a file:", kBufferSize, dirname, wildcard, filename, on_file);
}

void pick_directory(void *) {
  start_buffers();
  Glim_Browse_Dirs("Pick a directory:", kBufferSize, dirname, wildcard, filename, on_directory);
}

} // namespace

void gallery::add_browser_page(GlimObject *outer) {
  GlimObject *backdrop =
      GlimMakePanel(outer, GLIM_PANEL_FLAT, GlimSetColor(0.55f, 0.65f, 0.8f), 0, 0, 100, 100);
  // Left of where the browser opens (it takes the middle of the window).
  GlimMakeButton(backdrop, "Pick a file", pick_file, nullptr, 1, 4, 11, 7);
  GlimMakeButton(backdrop, "Pick a directory", pick_directory, nullptr, 1, 14, 11, 7);
}
