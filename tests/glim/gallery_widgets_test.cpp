// gallery_widgets_test.cpp - the gallery's widgets page operated as a person
// operates it: real pointer events from a second X connection (XTest), the
// page's output lines for what its callbacks received, and pixels read back
// where the look is the point (where a knob stands, a selected row's tint,
// the page a tab shows). Each test starts the gallery afresh on this
// process's own X server.
#include "gallery_run.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
  float x(float percent) const { return l + w * percent * 0.01f; }
  float y(float percent) const { return t + h * percent * 0.01f; }
  float cx() const { return x(50); }
  float cy() const { return y(50); }
};

// The layout of the widgets page (examples/gallery/widgets_page.cpp).
const Box kWindow = {0, 0, 100, 100};
const Box kSliders = kWindow.in(2, 2, 46, 30);
const Box kVolume = kSliders.in(4, 35, 70, 10); // 10 % of the panel thick
constexpr float kKnobShare = 0.08f;             // a new knob is 8 % of its track
const Box kLists = kWindow.in(52, 2, 46, 30);
const Box kFruits = kLists.in(4, 12, 34, 80);
const Box kNames = kLists.in(48, 12, 16, 80);
const Box kKinds = kLists.in(64, 12, 14, 80);
const Box kSizes = kLists.in(78, 12, 14, 80);
constexpr int kRows = 5;
const Box kTabs = kWindow.in(2, 36, 46, 40);
constexpr float kTabHeight = 12;
const Box kSquare = kTabs.in(0, kTabHeight, 100, 100 - kTabHeight).in(30, 25, 40, 55);
const Box kEditPanel = kWindow.in(52, 36, 46, 40);
const Box kEditBox = kEditPanel.in(4, 20, 80, 60);
const Box kTextBar = kEditBox.in(101, 0, 6, 100);

const Rgb kKnob = rgb(0.6f, 0.6f, 0.6f);
const Rgb kTrough = rgb(0.3f, 0.3f, 0.3f);
const Rgb kWhite = rgb(1, 1, 1);
const Rgb kSelectedRow = rgb(0.6f, 0.75f, 1.0f);
const Rgb kPageColour[3] = {rgb(0.8f, 0.2f, 0.2f), rgb(0.2f, 0.7f, 0.2f), rgb(0.2f, 0.3f, 0.8f)};

// The centre of row i (from the top) of a list box.
float row_y(const Box &list, float i) { return list.y((i + 0.5f) * 100.0f / kRows); }

class GalleryWidgets : public ::testing::Test, public testsupport::GalleryRun {
protected:
  GalleryWidgets() : GalleryRun(GALLERY_BIN, TEST_OUTPUT_DIR) {}

  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(start({"-page", "widgets"}));
    // The scene is up once the first page's square and a new knob show.
    ASSERT_TRUE(wait_for([](const Snapshot &s) {
      return near(s.at_percent(kSquare.cx(), kSquare.cy()), kPageColour[0], 8) &&
             near(s.at_percent(kVolume.cx(), kVolume.cy()), kKnob, 8);
    })) << "the gallery never drew";
    in().focus();
  }

  void TearDown() override {
    if (HasFailure()) {
      save(std::string("gallery-widgets-") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
  }

  static bool is(const Snapshot &s, float x, float y, const Rgb &want) {
    return near(s.at_percent(x, y), want, 10);
  }
  // A drag with the first button from one point to another, in steps.
  void drag(float x0, float y0, float x1, float y1) {
    in().move_to_percent(x0, y0);
    in().press(1);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
      in().move_to_percent(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    in().release(1);
  }
  // The value of the last "slider NAME v" line, or -1.
  float last_value(const std::string &slider) {
    const std::string out = process().out();
    const std::string key = "slider " + slider + " ";
    const size_t at = out.rfind(key);
    return at == std::string::npos ? -1.0f : std::strtof(out.c_str() + at + key.size(), nullptr);
  }
};

TEST_F(GalleryWidgets, ANewSliderStandsAtHalfAndADragMovesItsKnobAndReportsTheValue) {
  // The knob covers the middle of the track, the trough shows either side.
  const float knob_w = kVolume.w * kKnobShare;
  ASSERT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kVolume.cx(), kVolume.cy(), kKnob) &&
           is(s, kVolume.x(30), kVolume.cy(), kTrough) &&
           is(s, kVolume.x(70), kVolume.cy(), kTrough);
  }));
  const float shift = 8; // percent of the window
  drag(kVolume.cx(), kVolume.cy(), kVolume.cx() + shift, kVolume.cy());
  ASSERT_TRUE(wait_for([&](const Snapshot &) { return last_value("Volume") > 0.5f; }))
      << process().out();
  // The knob moved by the pointer's movement: the value is its new start
  // over the room the track leaves it.
  const float expected = 0.5f + shift / (kVolume.w - knob_w);
  EXPECT_NEAR(last_value("Volume"), expected, 0.02) << process().out();
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kVolume.cx() + shift, kVolume.cy(), kKnob) &&
           is(s, kVolume.cx() - knob_w, kVolume.cy(), kTrough);
  })) << "the knob is drawn where it was dragged";
  save("gallery-widgets-slider-dragged");
  // Past the end it stops flush with it and reports 1.
  drag(kVolume.cx() + shift, kVolume.cy(), 99, kVolume.cy());
  EXPECT_TRUE(line("slider Volume 1.000"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kVolume.x(100) - knob_w * 0.5f, kVolume.cy(), kKnob);
  }));
}

TEST_F(GalleryWidgets, APressInTheTroughPagesTheKnobAnEighthTowardsThePointer) {
  click_at(kVolume.x(10), kVolume.cy());
  ASSERT_TRUE(line("slider Volume 0.375"));
  click_at(kVolume.x(90), kVolume.cy());
  ASSERT_TRUE(line("slider Volume 0.500"));
  click_at(kVolume.x(90), kVolume.cy());
  ASSERT_TRUE(line("slider Volume 0.625"));
  // The knob now starts 0.625 of the room along the track.
  const float knob_w = kVolume.w * kKnobShare;
  const float knob_x = kVolume.l + 0.625f * (kVolume.w - knob_w) + knob_w * 0.5f;
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, knob_x, kVolume.cy(), kKnob) && is(s, kVolume.cx(), kVolume.cy(), kTrough);
  }));
}

TEST_F(GalleryWidgets, ALongListScrollsToItsEndAndShowsTheSelectedRowTinted) {
  // Eight fruits in five rows: a press low in the bar pages by 5/8 twice,
  // to the end, where Honeydew is the last row shown, 0.6 row above the
  // list's bottom.
  const Box bar = {kFruits.l + kFruits.w, kFruits.y(5), kFruits.w * 0.08f, kFruits.h * 0.9f};
  click_at(bar.x(40), bar.y(95));
  click_at(bar.x(40), bar.y(95));
  const float last_row_y = kFruits.y(100 - 0.6f * 100 / kRows - 0.5f * 100 / kRows);
  click_at(kFruits.x(50), last_row_y);
  ASSERT_TRUE(line("list Honeydew"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kFruits.x(96), last_row_y, kSelectedRow) &&
           is(s, kFruits.x(96), last_row_y - kFruits.h / kRows, kWhite);
  })) << "the selected row is tinted, the one above is white";
  save("gallery-widgets-list-end");
  // Another press ends the selection.
  click_at(kFruits.x(50), last_row_y - kFruits.h / kRows);
  ASSERT_TRUE(line("list Grape"));
  EXPECT_TRUE(
      wait_for([&](const Snapshot &s) { return is(s, kFruits.x(96), last_row_y, kWhite); }));
}

TEST_F(GalleryWidgets, SelectingRowThreeOfASlaveMarksTheMasterAndTheOtherSlave) {
  click_at(kKinds.x(85), row_y(kKinds, 3));
  ASSERT_TRUE(line("table d.h"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kKinds.x(90), row_y(kKinds, 3), kSelectedRow) &&
           is(s, kSizes.x(90), row_y(kSizes, 3), kSelectedRow) &&
           is(s, kNames.x(90), row_y(kNames, 3), kSelectedRow) &&
           is(s, kNames.x(90), row_y(kNames, 2), kWhite) &&
           is(s, kSizes.x(90), row_y(kSizes, 4), kWhite);
  })) << "row 3 is marked in all three columns, and only row 3";
  save("gallery-widgets-table-row3");
}

TEST_F(GalleryWidgets, TheWheelScrollsTheTableThroughItsMaster) {
  // The master's bar came last: the wheel scrolls the table one row down.
  in().move_to_percent(50, 90);
  in().click(5);
  // Row 2 (c.cpp) now covers this point, which row 1 (b.png) covered
  // before. The gallery takes the events in the order they were made.
  click_at(kNames.x(80), kNames.y(100.0f / kRows * 1.75f));
  ASSERT_TRUE(line("table c.cpp"));
  EXPECT_EQ(count("table b.png"), 0) << process().out();
}

TEST_F(GalleryWidgets, ATabShowsItsPageAndHidesTheOthers) {
  const float tab_y = kTabs.y(kTabHeight / 2);
  for (int tab : {1, 2, 0}) {
    const char *names[] = {"One", "Two", "Three"};
    click_at(kTabs.x((tab + 0.5f) * 100 / 3), tab_y);
    ASSERT_TRUE(line(std::string("tab ") + names[tab]));
    EXPECT_TRUE(wait_for([&](const Snapshot &s) {
      return is(s, kSquare.cx(), kSquare.cy(), kPageColour[tab]);
    })) << "tab "
        << names[tab];
    if (tab == 1) {
      save("gallery-widgets-tab-two");
    }
  }
}

TEST_F(GalleryWidgets, DraggingTheTextScrollbarKnobScrollsTheEditBox) {
  // Four of twelve lines show: the knob is a third of the bar, at its top.
  const float knob_y = kTextBar.y(5 + 95.0f * 4 / 12 / 2);
  ASSERT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kTextBar.cx(), knob_y, kKnob) && is(s, kTextBar.cx(), kTextBar.y(80), kTrough);
  }));
  drag(kTextBar.cx(), knob_y, kTextBar.cx(), 95);
  EXPECT_TRUE(line("text scroll 1.000"));
  EXPECT_TRUE(line("Scroll text"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return is(s, kTextBar.cx(), kTextBar.y(85), kKnob) && is(s, kTextBar.cx(), knob_y, kTrough);
  }));
  save("gallery-widgets-text-scrolled");
}

} // namespace
