// run_script_test.cpp - the main job (scripts/run.sh) on a terminal with no
// display: the window is drawn on a private Xvfb that nobody sees, so the job
// keeps a PNG of it current in its output directory and says where at start.
// The test is the person at the terminal (a pseudo-terminal): it asks for a
// signal, finds the picture of it, quits, and finds the picture left behind.
#include "subprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::Subprocess;
using testsupport::TempDir;

// Pixels of the picture that are the plot's red signal line, or -1 when the
// file is no readable picture. netpbm's pngtopnm turns it into a binary PPM.
long red_pixels(const std::string &png) {
  if (!std::filesystem::exists(png)) {
    return -1;
  }
  Subprocess conv({"/usr/bin/env", "pngtopnm", png});
  if (conv.wait(10s) != 0) {
    return -1;
  }
  const std::string ppm = conv.out();
  int width = 0, height = 0, maxval = 0, header = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &header) != 3 ||
      maxval != 255 || width <= 0 || height <= 0) {
    return -1;
  }
  const std::size_t start = static_cast<std::size_t>(header) + 1; // one blank after maxval
  if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3) {
    return -1;
  }
  long red = 0;
  for (std::size_t i = start; i + 2 < ppm.size(); i += 3) {
    const auto r = static_cast<unsigned char>(ppm[i]);
    const auto g = static_cast<unsigned char>(ppm[i + 1]);
    const auto b = static_cast<unsigned char>(ppm[i + 2]);
    red += r > 180 && g < 80 && b < 80;
  }
  return red;
}

// Waits until the picture shows at least `least` red pixels.
bool shows_signal(const std::string &png, long least, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (red_pixels(png) >= least) {
      return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(RunScript, HeadlessTerminalSessionKeepsAPictureOfTheWindow) {
  const std::filesystem::path vessik(VESSIK_BIN);
  const std::string build_dir = vessik.parent_path().parent_path().string();
  const std::string run_sh =
      (std::filesystem::path(TEST_SOURCE_DIR).parent_path() / "scripts" / "run.sh").string();
  TempDir dir;
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // No DISPLAY: the job starts its own Xvfb.
  Subprocess job({run_sh},
                 {"DISPLAY", "VESSIK_RUN_PREPARED=1", "VESSIK_BUILD_DIR=" + build_dir,
                  "VESSIK_OUT_DIR=" + dir.path(), "VORIX_OUT=" + dir.file("vorix.out"),
                  "VORIX_IN=" + dir.file("vorix.in")},
                 slave);
  close(slave);
  const std::string png = dir.file("vessik-window.png");
  ASSERT_TRUE(job.wait_for_out("run: no display: the window is kept as " + png +
                                   ", updated after every plotted signal\n",
                               30s))
      << job.out() << job.err();
  ASSERT_TRUE(job.wait_for_err("DEBUG: Stale input drained", 30s)) << job.err();

  ASSERT_EQ(write(master, "r", 1), 1);
  ASSERT_TRUE(job.wait_for_err("DEBUG: Plot y range", 30s)) << job.err();
  // The signal spans the plot: hundreds of red pixels, not a stray few.
  constexpr long kSignalPixels = 300;
  EXPECT_TRUE(shows_signal(png, kSignalPixels, 30s)) << "red pixels: " << red_pixels(png);

  ASSERT_EQ(write(master, "q", 1), 1);
  EXPECT_EQ(job.wait(30s), 0) << job.err();
  close(master);
  // The last picture stays behind, whole.
  EXPECT_GE(red_pixels(png), kSignalPixels);
  EXPECT_FALSE(std::filesystem::exists(png + ".tmp"));
}

} // namespace
