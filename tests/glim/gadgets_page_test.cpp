// The gallery's gadgets page as a person sees and operates it: the image
// panel and the icon button show their images, the level buttons move the
// meters, the snapshot button writes the window to a file, and the form on
// the layout grid takes typing. Real input events through XTest; pixels
// read back from the window.
#include "gallery_run.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using testsupport::near;
using testsupport::Rgb;
using testsupport::Snapshot;

struct Box {
  float l, t, w, h;
  Box in(float x, float y, float width, float height) const {
    return {l + w * x * 0.01f, t + h * y * 0.01f, w * width * 0.01f, h * height * 0.01f};
  }
  float cx() const { return l + w * 0.5f; }
  float cy() const { return t + h * 0.5f; }
  // A point at fractions fx, fy of the box.
  float x(float fx) const { return l + w * fx; }
  float y(float fy) const { return t + h * fy; }
};

// The page's layout (examples/gallery/gadgets_page.cpp).
const Box kWindow = {0, 0, 100, 100};
const Box kMeters = kWindow.in(1, 1, 56, 55);
const Box kColumn = kMeters.in(45, 3, 8, 75); // LED meter, 10 lamps, lamp k at 5 + 9k
const Box kMore = kMeters.in(84, 60, 14, 12);
const Box kGauge = kMeters.in(2, 3, 40, 90 * 0.85f); // the dial's frame
const Box kBars = kMeters.in(56, 18, 10, 60);        // vertical bar meter
const Box kLamps = kMeters.in(69, 34, 29, 20);       // three lights at x 18, 50, 82
const Box kImages = kWindow.in(1, 57, 56, 42);
const Box kImage = kImages.in(3, 5, 40, 88);
const Box kIcon = kImages.in(48, 5, 20, 40);
const Box kSnapshot = kImages.in(48, 55, 48, 20);
const Box kGrid = kWindow.in(58, 1, 41, 98).in(4, 8, 92, 60);
// Rows of 10 with gaps of 3; a fixed label column of 30, the rest flexible.
const Box kNameField = kGrid.in(32, 0, 68, 10);
const Box kSend = kGrid.in(32, 39, 68, 12);

constexpr auto kPatience = 30s;

const Rgb kQuadrants[4] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {240, 220, 30}};
const Rgb kMagenta = {200, 0, 200};
const Rgb kWhite = {255, 255, 255};
const Rgb kLampLit = testsupport::rgb(0.2f, 1.0f, 0.2f);

// Lamp k of the column, counted from the top.
Rgb lamp(const Snapshot &s, int k) {
  return s.at_percent(kColumn.x(0.49f),
                      kColumn.y((5.0f + 9.0f * static_cast<float>(k) + 3.0f) / 100.0f));
}

// True when a pixel within `radius` pixels of the point (percent of the
// window) is near the colour: thin lines land a pixel either way.
bool seen_near(const Snapshot &s, float x, float y, const Rgb &want, int radius = 3) {
  const int px = static_cast<int>(x * 0.01f * static_cast<float>(s.width));
  const int py = static_cast<int>(y * 0.01f * static_cast<float>(s.height));
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int xx = px + dx;
      const int yy = py + dy;
      if (xx >= 0 && yy >= 0 && xx < s.width && yy < s.height && near(s.at(xx, yy), want, 40)) {
        return true;
      }
    }
  }
  return false;
}

// A point of the dial at a fraction r of the gauge's size from its centre,
// at screen angle a (radians, clockwise from the right).
float dial_x(float r, float a) { return kGauge.x(0.5f + r * std::cos(a)); }
float dial_y(float r, float a) { return kGauge.y(0.5f + r * std::sin(a)); }

bool image_shown(const Snapshot &s) {
  return near(s.at_percent(kImage.x(0.25f), kImage.y(0.25f)), kQuadrants[0], 6) &&
         near(s.at_percent(kImage.x(0.75f), kImage.y(0.25f)), kQuadrants[1], 6) &&
         near(s.at_percent(kImage.x(0.25f), kImage.y(0.75f)), kQuadrants[2], 6) &&
         near(s.at_percent(kImage.x(0.75f), kImage.y(0.75f)), kQuadrants[3], 6);
}

bool icon_shown(const Snapshot &s) {
  return near(s.at_percent(kIcon.cx(), kIcon.cy()), kWhite, 6) &&
         near(s.at_percent(kIcon.x(0.2f), kIcon.y(0.2f)), kMagenta, 6) &&
         near(s.at_percent(kIcon.x(0.8f), kIcon.y(0.8f)), kMagenta, 6);
}

class GadgetsPage : public ::testing::Test, public testsupport::GalleryRun {
protected:
  GadgetsPage() : GalleryRun(GALLERY_BIN, TEST_OUTPUT_DIR) {}

  void SetUp() override {
    ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
    // The snapshot button writes into the gallery's working directory.
    ASSERT_NO_FATAL_FAILURE(start({"-page", "gadgets"}, {}, dir_.path()));
    ASSERT_TRUE(wait_for(image_shown)) << "the image panel never showed its image";
    in().focus();
  }
  void TearDown() override {
    if (HasFailure()) {
      save(std::string("gadgets-page-") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
  }

  void click_at(const Box &b) { GalleryRun::click_at(b.cx(), b.cy()); }

  testsupport::TempDir dir_;
};

TEST_F(GadgetsPage, ShowsTheImageTheIconAndTheMetersAtTheirLevel) {
  const Snapshot s = grab();
  s.save_ppm(std::string(TEST_OUTPUT_DIR) + "/gallery-gadgets.ppm");
  EXPECT_TRUE(image_shown(s));
  EXPECT_TRUE(icon_shown(s));
  // The dial shows its scale, its colour band and the needle over them: the
  // "50" tick at the top, and at level 40 the needle's red on the band.
  EXPECT_TRUE(seen_near(s, dial_x(0.378f, -1.5708f), dial_y(0.378f, -1.5708f), Rgb{0, 0, 0}))
      << "no tick at the top of the dial";
  const float needle = (0.833f * 40 + 33.4f) * 0.0628318f;
  EXPECT_TRUE(seen_near(s, dial_x(0.15f, needle), dial_y(0.15f, needle), Rgb{204, 0, 51}))
      << "no needle over the band";
  // The band a radian clockwise of the needle, coloured by its angle
  // (counter-clockwise from the right, 0.942477 before the 100 end).
  const float band = needle + 1.0f;
  const float t = 2.0f * 3.14159265f - band + 0.942477f;
  const Rgb band_colour = testsupport::rgb(std::fmin(1.0f, 1.8f * (5.026544f - t) / 5.026544f),
                                           std::fmin(1.0f, 1.8f * t / 5.026544f), 0.0f);
  EXPECT_TRUE(seen_near(s, dial_x(0.15f, band), dial_y(0.15f, band), band_colour))
      << "no colour band on the dial";
  // Level 40: the bar reaches 40 percent (94.5 - 36), the second bar, set
  // by index, covers 0 to 20 in blue; only the first light is on.
  EXPECT_TRUE(
      near(s.at_percent(kBars.cx(), kBars.y(0.65f)), testsupport::rgb(0.1f, 0.6f, 0.1f), 8));
  EXPECT_TRUE(
      near(s.at_percent(kBars.cx(), kBars.y(0.85f)), testsupport::rgb(0.2f, 0.4f, 1.0f), 8));
  EXPECT_FALSE(
      near(s.at_percent(kBars.cx(), kBars.y(0.5f)), testsupport::rgb(0.1f, 0.6f, 0.1f), 8));
  const Rgb off = testsupport::rgb(0.25f, 0.25f, 0.25f);
  for (int i = 0; i < 3; ++i) {
    // Right of the lamp's centre, where the shading leaves its own colour.
    const float x = kLamps.x((18.0f + 32.0f * static_cast<float>(i) + 0.4f * 12.0f) / 100.0f);
    const float y = kLamps.y((50.0f + 0.4f * 12.0f * 0.15f) / 100.0f);
    EXPECT_TRUE(near(s.at_percent(x, y), i == 0 ? kLampLit : off, 8)) << "light " << i;
  }
  // Level 40: the bottom four lamps of the column are lit, the rest dark.
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(near(lamp(s, k), kLampLit, 8), k >= 6) << "lamp " << k << " from the top";
  }
}

TEST_F(GadgetsPage, LevelButtonsMoveTheMeters) {
  click_at(kMore);
  ASSERT_TRUE(line("level 60"));
  EXPECT_TRUE(wait_for([](const Snapshot &s) { return near(lamp(s, 4), kLampLit, 8); }))
      << "the sixth lamp from the bottom lights at 60";
  EXPECT_FALSE(near(lamp(grab(), 3), kLampLit, 8));
}

TEST_F(GadgetsPage, IconAndSnapshotButtonsCallBackAndTheSnapshotIsTheWindow) {
  click_at(kIcon);
  ASSERT_TRUE(line("icon button"));
  click_at(kSnapshot);
  ASSERT_TRUE(line("snapshot gallery-snapshot.ppm"));
  std::ifstream f(dir_.file("gallery-snapshot.ppm"), std::ios::binary);
  std::string magic;
  int w = 0;
  int h = 0;
  int maxval = 0;
  f >> magic >> w >> h >> maxval;
  f.get();
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  // The image's red quadrant in the file, where the window shows it.
  const int x = static_cast<int>(kImage.x(0.25f) * 0.01f * w);
  const int y = static_cast<int>(kImage.y(0.25f) * 0.01f * h);
  f.seekg((static_cast<long>(y) * w + x) * 3, std::ios::cur);
  Rgb c;
  c.r = static_cast<unsigned char>(f.get());
  c.g = static_cast<unsigned char>(f.get());
  c.b = static_cast<unsigned char>(f.get());
  EXPECT_TRUE(near(c, kQuadrants[0], 6)) << testsupport::describe(c);
}

TEST_F(GadgetsPage, GridFormTakesTypingAndItsButtonCallsBack) {
  click_at(kNameField);
  in().type("Ada\n");
  ASSERT_TRUE(line("form Name: Ada"));
  click_at(kSend);
  ASSERT_TRUE(line("button Send"));
}

// The page's images and grid go with the window: under the sanitizers a leak
// would end the process with another status and a report.
TEST_F(GadgetsPage, ClosesOnRequestAndEndsCleanly) {
  click_at(kSnapshot);
  ASSERT_TRUE(line("snapshot gallery-snapshot.ppm"));
  x().send_wm_delete(window());
  EXPECT_EQ(process().wait(kPatience), 0) << process().err();
  EXPECT_EQ(process().err().find("Sanitizer"), std::string::npos) << process().err();
}

} // namespace
