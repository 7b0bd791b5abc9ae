// browser_page_test.cpp - the gallery's browser page operated as a person
// operates it: real pointer events from a second X connection (XTest) open
// the file browser on a scratch directory and pick a file by clicking its
// row twice, or a directory by its row and OK; the gallery's output lines
// tell what the callback got, pixels tell when the browser is up and gone.
#include "gallery_run.h"
#include "x_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace {

using testsupport::near;
using testsupport::Rgb;
using testsupport::rgb;
using testsupport::Snapshot;

const Rgb kBackdrop = rgb(0.55f, 0.65f, 0.8f);
const Rgb kBrowserGrey = rgb(0.8f, 0.8f, 0.8f);
const Rgb kWhite = rgb(1, 1, 1);
// The page's buttons (examples/gallery/browser_page.cpp).
constexpr float kPickFileX = 6.5f, kPickFileY = 7.5f;
constexpr float kPickDirX = 6.5f, kPickDirY = 17.5f;

// Where the browser puts its list rows and its OK button on a window of
// w x h pixels: the browser is 85 s wide and 80 / s high (s = sqrt(h / w)),
// centred, under a title bar of sqrt(0.008 x height + 0.1) x 550 / h x 4;
// its list takes (3.5, 13.25, 91, 60) of the content in 13 rows, OK
// (4, 89.75, 14, 5.5).
struct Layout {
  float left, top, width, height;
  Layout(int w, int h) {
    const float s = std::sqrt(static_cast<float>(h) / (static_cast<float>(w) + 0.001f));
    width = std::min(85 * s, 95.0f);
    const float full = std::min(80 / s, 95.0f);
    const float bar = std::sqrt(0.008f * full + 0.1f) * (550.0f / static_cast<float>(h)) * 4;
    left = 50 - width / 2;
    top = 50 - full / 2 + bar;
    height = full - bar;
  }
  float x(float p) const { return left + width * p / 100; }
  float y(float p) const { return top + height * p / 100; }
  float row_x() const { return x(3.5f + 91.0f * 0.3f); }
  float row_y(int k) const { return y(13.25f + 60.0f * (k + 0.5f) / 13); }
  float ok_x() const { return x(4 + 7); }
  float ok_y() const { return y(89.75f + 2.75f); }
};

const std::string kOddName = "it's a \"quoted\" name.txt";

class BrowserPage : public ::testing::Test, public testsupport::GalleryRun {
protected:
  BrowserPage() : GalleryRun(GALLERY_BIN, TEST_OUTPUT_DIR) {}

  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    ASSERT_EQ(mkdir(dir_.file("the dir").c_str(), 0755), 0);
    std::ofstream(dir_.file(kOddName)) << "odd\n";
    std::ofstream(dir_.file("zz.txt")) << "last\n";
    ASSERT_NO_FATAL_FAILURE(start({"-page", "browser"}, {"GALLERY_BROWSE_DIR=" + dir_.path()}));
    ASSERT_TRUE(wait_for([](const Snapshot &s) {
      return near(s.at_percent(50, 50), kBackdrop, 8);
    })) << "the gallery never drew";
    layout_ = std::make_unique<Layout>(in().width(), in().height());
  }
  void TearDown() override {
    if (HasFailure()) {
      save(std::string("browser-page-") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
  }

  // Opens the browser with a page button and waits until its list shows.
  void open(float x, float y) {
    click_at(x, y);
    const Layout &l = *layout_;
    ASSERT_TRUE(wait_for([&](const Snapshot &s) {
      return near(s.at_percent(l.x(97), l.y(50)), kBrowserGrey, 8) &&
             near(s.at_percent(l.x(90), l.row_y(12)), kWhite, 8);
    })) << "the browser did not open: "
        << process().out();
  }
  bool closed() {
    return wait_for([&](const Snapshot &s) {
      return near(s.at_percent(layout_->x(90), layout_->row_y(12)), kBackdrop, 8);
    });
  }

  testsupport::TempDir dir_;
  std::unique_ptr<Layout> layout_;
};

// Rows: .., the dir, then the files.
TEST_F(BrowserPage, TwoClicksOnAFileRowPickItWithItsNameIntact) {
  open(kPickFileX, kPickFileY);
  const Layout &l = *layout_;
  // zz.txt, then the odd name twice: only the second click on it picks.
  click_at(l.row_x(), l.row_y(3));
  click_at(l.row_x(), l.row_y(2));
  click_at(l.row_x(), l.row_y(2));
  ASSERT_TRUE(wait_line("picked " + dir_.file(kOddName))) << process().out();
  EXPECT_TRUE(closed()) << "the browser went away";
  EXPECT_EQ(testsupport::count_of(process().out(), "picked"), 1) << process().out();
}

TEST_F(BrowserPage, ADirectoryIsPickedByItsRowAndOkWhileFilesStayInert) {
  open(kPickDirX, kPickDirY);
  const Layout &l = *layout_;
  click_at(l.row_x(), l.row_y(3)); // a file: nothing
  click_at(l.row_x(), l.row_y(3));
  click_at(l.row_x(), l.row_y(1));
  click_at(l.ok_x(), l.ok_y());
  ASSERT_TRUE(wait_line("picked directory " + dir_.file("the dir"))) << process().out();
  EXPECT_TRUE(closed());
  EXPECT_EQ(testsupport::count_of(process().out(), "picked"), 1) << process().out();
}

TEST_F(BrowserPage, TwoClicksOnADirectoryEnterItAndCancelPicksNothing) {
  open(kPickFileX, kPickFileY);
  const Layout &l = *layout_;
  click_at(l.row_x(), l.row_y(1));
  click_at(l.row_x(), l.row_y(1));
  // The directory entered is empty: its list has the parent's row only.
  ASSERT_TRUE(wait_for([&](const Snapshot &s) {
    int dark = 0;
    for (float x = l.x(5); x < l.x(90); x += 0.2f) {
      const Rgb c = s.at_percent(x, l.row_y(1));
      dark += c.r < 100 && c.g < 100 && c.b < 100;
    }
    return dark == 0;
  })) << "the second row emptied";
  // Cancel: (84, 89.75, 11, 5.5) of the content.
  click_at(l.x(89.5f), l.ok_y());
  EXPECT_TRUE(closed());
  EXPECT_EQ(testsupport::count_of(process().out(), "picked"), 0) << process().out();
}

} // namespace
