// interaction_test.cpp - the gallery operated as a person operates it: real
// pointer and key events from a second X connection (XTest), the gallery's
// output lines for what its callbacks received, and pixels read back where
// the look is the point (a pressed button, a toggle or radio that is on, a
// window that moved or went, the selection highlight). Each test starts the
// gallery afresh on this process's own X server.
#include "gallery_run.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::near;
using testsupport::Rgb;
using testsupport::rgb;
using testsupport::Snapshot;

// A box in percent of the gallery window.
struct Box {
  float l, t, w, h;
  // A box given in percent of this one, as the gallery places its widgets.
  Box in(float x, float y, float width, float height) const {
    return {l + w * x * 0.01f, t + h * y * 0.01f, w * width * 0.01f, h * height * 0.01f};
  }
  float cx() const { return l + w * 0.5f; }
  float cy() const { return t + h * 0.5f; }
};

// The layout of the gallery's basics page (examples/gallery/gallery.cpp).
const Box kWindow = {0, 0, 100, 100};
const Box kPanel = kWindow.in(57, 1, 42, 98);
const Box kApply = kPanel.in(4, 2, 44, 9);
const Box kSound = kPanel.in(4, 14, 8 * 0.83f, 4 * 1.33f);
const Box kRadio[3] = {kPanel.in(4, 23, 8 * 0.83f, 4 * 1.33f),
                       kPanel.in(36, 23, 8 * 0.83f, 4 * 1.33f),
                       kPanel.in(68, 23, 8 * 0.83f, 4 * 1.33f)};
const Box kForms = kPanel.in(4, 31, 92, 30);
const Box kFormBox[3] = {kForms.in(28, 8, 68, 22), kForms.in(28, 38, 68, 22),
                         kForms.in(28, 68, 68, 22)}; // Name, City, Code
constexpr int kFormChars = 16;
const Box kEditBox = kPanel.in(4, 64, 92, 26).in(3, 6, 94, 88);
constexpr int kEditRows = 4;
const Box kShowText = kPanel.in(4, 91, 44, 7);
const Box kNotesWindow = {29, 60, 25, 35}; // the movable window, title bar on top

const Rgb kNotesContent = rgb(0.85f, 0.85f, 0.9f);
const Rgb kNotesTitle = rgb(0.2f, 0.2f, 0.6f);

// The upper bevel of a push button is light while it is raised and dark
// while it is pressed.
bool raised(const Snapshot &s, const Box &b) {
  const Rgb c = s.at(static_cast<int>((b.cx() * 0.01f) * s.width),
                     static_cast<int>(b.t * 0.01f * s.height) + 4);
  return c.r > 220 && c.g > 220 && c.b > 220;
}
bool pressed(const Snapshot &s, const Box &b) {
  const Rgb c = s.at(static_cast<int>((b.cx() * 0.01f) * s.width),
                     static_cast<int>(b.t * 0.01f * s.height) + 4);
  return c.r < 130 && c.g < 130 && c.b < 130;
}

// One gallery on this process's X server, with the input connection and a
// reading connection to its window.
class Gallery : public ::testing::Test, public testsupport::GalleryRun {
protected:
  Gallery() : GalleryRun(GALLERY_BIN, TEST_OUTPUT_DIR) {}

  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(start({}));
    // The scene is up once the Apply button shows raised.
    ASSERT_TRUE(wait_for([](const Snapshot &s) { return raised(s, kApply); }))
        << "the gallery never drew";
    in().focus();
  }

  void TearDown() override {
    if (HasFailure()) {
      save(std::string("gallery-") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
  }

  // A press in a form box that puts the cursor before character `col`.
  void click_form(const Box &box, int col, int button = 1) {
    click_at(form_x(box, col + 1.0f), box.cy(), button);
  }
  // The x of a point `cells` character cells into a form box: the box holds
  // kFormChars + 0.5 cells across.
  static float form_x(const Box &box, float cells) {
    return box.l + box.w * cells / (kFormChars + 0.5f);
  }
};

// A toggle or radio diamond's face is dark while it is on.
bool on(const Snapshot &s, const Box &b) { return s.at_percent(b.cx(), b.cy()).r < 130; }

TEST_F(Gallery, ButtonCallsBackOnceOnThePressAndShowsPressedUntilTheRelease) {
  in().move_to_percent(kApply.cx(), kApply.cy());
  in().press(1);
  ASSERT_TRUE(line("button Apply")) << "the callback runs on the press";
  EXPECT_TRUE(wait_for([](const Snapshot &s) { return pressed(s, kApply); }))
      << "drawn pressed while held";
  save("gallery-button-pressed");
  in().release(1);
  EXPECT_TRUE(wait_for([](const Snapshot &s) { return raised(s, kApply); }))
      << "drawn raised again after the release";
  EXPECT_EQ(count("button Apply"), 1) << process().out();
}

TEST_F(Gallery, ToggleFlipsAndReportsItsStateAndOneRadioOfTheGroupIsOn) {
  click_at(kSound.cx(), kSound.cy());
  ASSERT_TRUE(line("toggle Sound 1"));
  EXPECT_TRUE(wait_for([](const Snapshot &s) { return on(s, kSound); }));
  click_at(kSound.cx(), kSound.cy());
  ASSERT_TRUE(line("toggle Sound 0"));
  EXPECT_TRUE(wait_for([](const Snapshot &s) { return !on(s, kSound); }));

  // A leads the group and starts on; selecting C leaves only C on.
  EXPECT_TRUE(wait_for([](const Snapshot &s) { return on(s, kRadio[0]); }));
  click_at(kRadio[2].cx(), kRadio[2].cy());
  ASSERT_TRUE(line("radio C"));
  EXPECT_TRUE(wait_for([](const Snapshot &s) {
    return !on(s, kRadio[0]) && !on(s, kRadio[1]) && on(s, kRadio[2]);
  }));
  save("gallery-radio-c");
  // A press on the radio that is on does nothing; B then takes over.
  click_at(kRadio[2].cx(), kRadio[2].cy());
  click_at(kRadio[1].cx(), kRadio[1].cy());
  ASSERT_TRUE(line("radio B"));
  EXPECT_EQ(count("radio C"), 1) << process().out();
  EXPECT_TRUE(wait_for([](const Snapshot &s) {
    return !on(s, kRadio[0]) && on(s, kRadio[1]) && !on(s, kRadio[2]);
  }));
}

TEST_F(Gallery, MovableWindowFollowsItsTitleBarAndItsKillBoxClosesIt) {
  const float title_y = kNotesWindow.t + 0.8f; // inside the title bar
  const float content_y = kNotesWindow.t + 0.75f * kNotesWindow.h;
  ASSERT_TRUE(wait_for_pixel(kNotesWindow.l + 12, title_y, kNotesTitle));
  ASSERT_TRUE(wait_for_pixel(kNotesWindow.cx(), content_y, kNotesContent));

  // Drag it 20 % of the height up and 5 % of the width left, in steps.
  const int steps = 4;
  const float dx = -5, dy = -20;
  in().move_to_percent(kNotesWindow.l + 12, title_y);
  in().press(1);
  for (int i = 1; i <= steps; ++i) {
    in().move_to_percent(kNotesWindow.l + 12 + dx * i / steps, title_y + dy * i / steps);
  }
  in().release(1);
  const Box moved = {kNotesWindow.l + dx, kNotesWindow.t + dy, kNotesWindow.w, kNotesWindow.h};
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return near(s.at_percent(moved.l + 12, title_y + dy), kNotesTitle, 8) &&
           near(s.at_percent(moved.cx(), content_y + dy), kNotesContent, 8) &&
           !near(s.at_percent(kNotesWindow.cx(), kNotesWindow.t + kNotesWindow.h - 2),
                 kNotesContent, 8);
  })) << "the title bar, the content and the content's line moved together";
  save("gallery-window-moved");

  // The kill box sits at the right end of the title bar.
  click_at(moved.l + moved.w * 0.945f, title_y + dy - 0.05f);
  ASSERT_TRUE(line("window Notes closed"));
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return !near(s.at_percent(moved.cx(), content_y + dy), kNotesContent, 8) &&
           !near(s.at_percent(moved.l + 12, title_y + dy), kNotesTitle, 8);
  })) << "the window is gone";
}

TEST_F(Gallery, TypingWithShiftGivesCapitalsAndShiftedSymbols) {
  click_form(kFormBox[0], 0);
  ASSERT_TRUE(in().type("Hello, World! #1 (ok) \"a_b\" {x|y} 50% ~ *\n"));
  EXPECT_TRUE(line("form Name: Hello, World! #1 (ok) \"a_b\" {x|y} 50% ~ *"));
}

TEST_F(Gallery, BackspaceAtTheStartOfALineJoinsItToTheLineAbove) {
  // The edit box holds "first line\nsecond line"; a press at the left of
  // its second row puts the cursor at the start of that line.
  const float row_h = kEditBox.h / kEditRows;
  click_at(kEditBox.l + 0.3f, kEditBox.t + 1.5f * row_h);
  in().tap(XK_BackSpace);
  ASSERT_TRUE(in().type("+"));
  click_at(kShowText.cx(), kShowText.cy());
  EXPECT_TRUE(line("edit box: first line+second line"));
}

TEST_F(Gallery, TabGoesToTheBoxMadeAfterAndFromTheNewestBackToTheOldest) {
  click_form(kFormBox[0], 0);
  ASSERT_TRUE(in().type("1\n"));
  ASSERT_TRUE(line("form Name: 1"));
  in().tap(XK_Tab);
  ASSERT_TRUE(in().type("2\n"));
  ASSERT_TRUE(line("form City: 2"));
  in().tap(XK_Tab);
  ASSERT_TRUE(in().type("3\n"));
  ASSERT_TRUE(line("form Code: 3"));
  in().tap(XK_Tab);
  ASSERT_TRUE(in().type("4\n"));
  EXPECT_TRUE(line("form Name: 41")) << "back at the oldest, the cursor at its start";
}

TEST_F(Gallery, DraggingSelectsWithAHighlightAndTypingReplacesTheSelection) {
  const Box &box = kFormBox[0];
  click_form(box, 0);
  ASSERT_TRUE(in().type("abcdefgh\n"));
  ASSERT_TRUE(line("form Name: abcdefgh"));
  // Press before "b", drag to after "d", release: "bcd" is selected.
  in().move_to_percent(form_x(box, 2.0f), box.cy());
  in().press(1);
  in().move_to_percent(form_x(box, 3.0f), box.cy());
  in().move_to_percent(form_x(box, 4.5f), box.cy());
  in().release(1);
  // The selected characters are drawn again in blue over the text; the
  // text starts 3 % into the box.
  const float text_left = box.l + 0.03f * box.w;
  const float cell = box.w / (kFormChars + 0.5f);
  auto blue_in = [&](const Snapshot &s, float from, float to) {
    int n = 0;
    for (float x = text_left + from * cell; x < text_left + to * cell; x += 0.05f) {
      for (float y = box.t; y < box.t + box.h; y += 0.1f) {
        // Blue, also where smoothing has mixed it with the grey or the text.
        const Rgb c = s.at_percent(x, y);
        n += c.b - c.r > 60 && c.b - c.g > 60 ? 1 : 0;
      }
    }
    return n;
  };
  EXPECT_TRUE(wait_for([&](const Snapshot &s) {
    return blue_in(s, 1.2f, 3.8f) > 10 && blue_in(s, 0, 0.8f) == 0 && blue_in(s, 4.2f, 8) == 0;
  })) << "only the selected characters are highlighted";
  save("gallery-selection");
  ASSERT_TRUE(in().type("X\n"));
  EXPECT_TRUE(line("form Name: aXefgh"));
  EXPECT_EQ(in().cut_buffer(), "bcd") << "the selection was copied on the release";
}

TEST_F(Gallery, TextCopiedFromOneBoxPastesIntoAnotherWithTheMiddleButton) {
  click_form(kFormBox[1], 0);
  ASSERT_TRUE(in().type("copy me\n"));
  ASSERT_TRUE(line("form City: copy me"));
  in().move_to_percent(form_x(kFormBox[1], 1.0f), kFormBox[1].cy());
  in().press(1);
  in().move_to_percent(form_x(kFormBox[1], 4.5f), kFormBox[1].cy());
  in().release(1);
  click_form(kFormBox[2], 0, 2); // the middle button pastes where it presses
  ASSERT_TRUE(in().type("!\n"));
  EXPECT_TRUE(line("form Code: copy!"));
}

TEST_F(Gallery, TextAnotherClientPutInCutBufferZeroIsPasted) {
  in().store_cut_buffer("from elsewhere");
  click_form(kFormBox[0], 0, 2);
  ASSERT_TRUE(in().type("\n"));
  EXPECT_TRUE(line("form Name: from elsewhere"));
}

TEST_F(Gallery, KeysWithoutAFocusGoToTheApplication) {
  click_at(kPanel.l + 1, kPanel.t + kPanel.h * 0.12f); // the panel, between widgets
  ASSERT_TRUE(line("mouse click state 0"));
  ASSERT_TRUE(in().type("a"));
  EXPECT_TRUE(line("key 97"));
}

} // namespace
