// menus_page_test.cpp - the gallery's menus page operated as a person
// operates it: real pointer events from a second X connection (XTest), the
// gallery's output lines for the callbacks, and pixels read back where the
// look is the point (a drop-down kept inside the window, the highlighted
// row, a grey disabled label, a hover box). Each test starts the gallery
// afresh on this process's own X server.
#include "gallery_run.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using testsupport::near;
using testsupport::Rgb;
using testsupport::rgb;
using testsupport::Snapshot;

// A box in percent of the gallery window.
struct Box {
  float l, t, w, h;
  Box in(float x, float y, float width, float height) const {
    return {l + w * x * 0.01f, t + h * y * 0.01f, w * width * 0.01f, h * height * 0.01f};
  }
  float cx() const { return l + w * 0.5f; }
  float cy() const { return t + h * 0.5f; }
};

// The layout of the page (examples/gallery/menus_page.cpp).
const Box kWindow = {0, 0, 100, 100};
const Box kBar = kWindow.in(0, 0, 100, 5);
const Box kBackdrop = kWindow.in(0, 5, 100, 95);
const Box kFile = kBar.in(1, 10, 8, 80);
const Box kHelp = kBar.in(91, 10, 8, 80);
const Box kArea = kBackdrop.in(5, 47, 90, 50);
const Box kSave = kArea.in(4, 20, 25, 15);
const Box kPrint = kArea.in(36, 20, 25, 15);

// Row k of a menu's drop-down spans these heights: each row is as tall as
// the menu's button and starts 0.8 below it.
float row_top(const Box &menu, int k) { return menu.t + menu.h + 0.8f + menu.h * k; }
float row_bottom(const Box &menu, int k) { return menu.t + menu.h + 0.5f + menu.h * (k + 1); }
float row_y(const Box &menu, int k) { return (row_top(menu, k) + row_bottom(menu, k)) / 2; }
// A submenu's button is its row.
Box row_box(const Box &menu, int k, float l, float w) {
  return {l, row_top(menu, k), w, row_bottom(menu, k) - row_top(menu, k)};
}

const Rgb kBackdropColour = rgb(0.55f, 0.65f, 0.8f);
const Rgb kHighlight = rgb(0.3f, 0.4f, 0.65f);
const Rgb kHoverColour = rgb(1.0f, 1.0f, 0.75f);

// The darkest grey level within a box: a label's ink.
int darkest(const Snapshot &s, float l, float t, float r, float b) {
  int d = 255;
  for (float x = l; x < r; x += 0.05f) {
    for (float y = t; y < b; y += 0.1f) {
      const Rgb c = s.at_percent(x, y);
      d = std::min(d, (c.r + c.g + c.b) / 3);
    }
  }
  return d;
}

class MenusPage : public ::testing::Test, public testsupport::GalleryRun {
protected:
  MenusPage() : GalleryRun(GALLERY_BIN, TEST_OUTPUT_DIR) {}

  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(start({"-page", "menus"}));
    ASSERT_TRUE(wait_for_pixel(50, 30, kBackdropColour)) << "the gallery never drew";
  }

  void TearDown() override {
    if (HasFailure()) {
      save(std::string("menus-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
  }
};

TEST_F(MenusPage, AMenuAtTheRightEdgeDropsDownInsideTheWindowWithAHighlightedRow) {
  // Just left of the window's right edge, in the first row.
  const float edge_x = 99.0f, about_y = row_y(kHelp, 0);
  ASSERT_TRUE(wait_for_pixel(edge_x, about_y, kBackdropColour));
  click_at(kHelp.cx(), kHelp.cy());
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return !near(s.at_percent(edge_x, about_y), kBackdropColour, 8) &&
           !near(s.at_percent(kHelp.l - 2, about_y), kBackdropColour, 8);
  })) << "the column reaches the right edge and starts left of the menu";
  // The pointer on the row lights it up.
  in().move_to_percent(edge_x - 1, row_y(kHelp, 1));
  in().move_to_percent(edge_x, about_y);
  EXPECT_TRUE(wait_for_pixel(edge_x, about_y, kHighlight));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return !near(s.at_percent(edge_x, row_y(kHelp, 1)), kHighlight, 8);
  })) << "only the row under the pointer";
  save("menus-help-open");
  in().click(1);
  ASSERT_TRUE(line("menu About"));
  EXPECT_TRUE(wait_for_pixel(edge_x, about_y, kBackdropColour)) << "closed after the choice";
  EXPECT_EQ(count("menu About"), 1) << process().out();
}

TEST_F(MenusPage, ASubmenuOpensAndItsLeafFiresOnceAndEverythingCloses) {
  click_at(kFile.l + 2, kFile.cy());
  const Box recent = row_box(kFile, 2, kFile.l + 0.5f, 6);
  ASSERT_TRUE(wait_for([&](const Snapshot &s) {
    return !near(s.at_percent(kFile.l + 2, recent.cy()), kBackdropColour, 8);
  })) << "File opened";
  click_at(kFile.l + 2, recent.cy());
  // Its labels are longer than File's, so its column reaches farther right.
  const float notes_y = row_y(recent, 0), beyond_file = 18.0f;
  ASSERT_TRUE(near(grab().at_percent(beyond_file, notes_y), kBackdropColour, 8));
  ASSERT_TRUE(wait_for([&](const Snapshot &s) {
    return !near(s.at_percent(beyond_file, notes_y), kBackdropColour, 8);
  })) << "Recent opened below its row";
  save("menus-submenu-open");
  in().move_to_percent(kFile.l + 3, notes_y);
  in().click(1);
  ASSERT_TRUE(line("menu notes.txt"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return near(s.at_percent(kFile.l + 2, recent.cy()), kBackdropColour, 8) &&
           near(s.at_percent(beyond_file, notes_y), kBackdropColour, 8);
  })) << "both drop-downs closed";
  // A press where the leaf was does nothing now.
  in().click(1);
  click_at(kFile.l + 2, kFile.cy());
  click_at(kFile.l + 2, row_y(kFile, 1));
  ASSERT_TRUE(line("menu Open"));
  EXPECT_EQ(count("menu notes.txt"), 1) << process().out();
}

TEST_F(MenusPage, ADisabledItemIsGreyAndIgnoresClicks) {
  click_at(kFile.l + 2, kFile.cy());
  // Labels start 0.95 into the column; Save is row 3, Open row 1.
  const float l = kFile.l + 1.3f, r = kFile.l + 7;
  auto ink = [&](const Snapshot &s, int k) {
    return darkest(s, l, row_top(kFile, k) + 0.3f, r, row_bottom(kFile, k) - 0.3f);
  };
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    const int save = ink(s, 3), open = ink(s, 1);
    return open < 50 && save > 85 && save < 120;
  })) << "Open is drawn in black, Save in grey";
  save("menus-disabled");
  click_at(kFile.l + 2, row_y(kFile, 3));
  // The menu stayed open: Open is still there to be chosen.
  click_at(kFile.l + 2, row_y(kFile, 1));
  ASSERT_TRUE(line("menu Open"));
  EXPECT_EQ(count("menu Save"), 0) << process().out();
}

TEST_F(MenusPage, AHoverBoxShowsOnARestingPointerAndGoesOnAClick) {
  // The box lies over the button's upper left and reaches over Print.
  const float x = kPrint.l + 1.5f, y = kSave.t + 0.5f;
  ASSERT_FALSE(near(grab().at_percent(x, y), kHoverColour, 8));
  in().move_to_percent(kSave.cx(), kSave.cy());
  EXPECT_TRUE(wait_for_pixel(x, y, kHoverColour)) << "the box appears after the rest time";
  save("menus-hover");
  in().click(1);
  ASSERT_TRUE(line("button Save"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return !near(s.at_percent(x, y), kHoverColour, 8);
  })) << "a click takes it away";
}

} // namespace
