// Images: the Netpbm reader on bytes in memory (every form, deep samples,
// bitmaps, bad headers, truncation, the size limit), files read and
// converted through the Netpbm programs under hostile names, resampling to
// square power-of-two textures, images from a matrix, the cache and its
// disposal, and snapshots and movie frames of a real 641 x 481 window.
#include <gtest/gtest.h>

#include "glim_internal.h"
#include "subprocess.h"
#include "x_server.h"
#include "x_window.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using glim::detail::NetpbmImage;
using glim::detail::NetpbmStatus;
using glim::detail::parse_netpbm;

// Copies each character into an unsigned byte, so the vector is exactly as long as the string,
// including any embedded zero bytes.
std::vector<unsigned char> bytes_of(const std::string &s) { return {s.begin(), s.end()}; }

// The reader sees a buffer that ends where the string ends, so any read past the last byte lands
// outside the allocation.
NetpbmStatus parse(const std::string &s, NetpbmImage &img) {
  return parse_netpbm(bytes_of(s), img);
}

// A binary PPM of w x h whose pixel (x, y) is (x, y, x + y) modulo 256.
std::string gradient_ppm(int w, int h) {
  // The header for a 64 x 64 image is "P6\n64 64\n255\n", 13 characters long. The later test
  // strips exactly that many with substr(13).
  std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Masking wraps each channel into one byte, so in a 5000-wide image column 300 has red 44.
      s += static_cast<char>(x & 255);
      s += static_cast<char>(y & 255);
      s += static_cast<char>((x + y) & 255);
    }
  }
  return s;
}

void write_file(const std::string &path, const std::string &bytes) {
  // The temporary stream is flushed and closed at the end of the statement. Binary mode writes the
  // bytes unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  // Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// ---- the reader, on bytes ------------------------------------------------------------

TEST(NetpbmReader, ReadsEveryFormIntoRgb) {
  struct Case {
    const char *what;
    std::string bytes;
    std::vector<unsigned char> rgb;
  };
  // The expected bytes show the scaling rule to eight bits. With maxval 15, sample 5 becomes 5 *
  // 255 / 15 = 85. With maxval 1000, sample 500 gives 127.5, which the test expects as 128. In the
  // blank-before-pixels case, the single blank after maxval ends the header, so the following
  // newline (10) is the first sample.
  const Case cases[] = {
      {"P6",
       std::string("P6 2 1 255\n") + std::string("\x01\x02\x03\xff\x80\x00", 6),
       {1, 2, 3, 255, 128, 0}},
      {"P5 grey to three channels",
       std::string("P5\n2 1\n255\n") + "\x10\xf0",
       {16, 16, 16, 240, 240, 240}},
      {"P3 with comments",
       "P3\n# a comment\n2 1 # more\n255\n1 2 3\n# inside\n4 5 6\n",
       {1, 2, 3, 4, 5, 6}},
      {"P2", "P2 3 1 255 0 100 255", {0, 0, 0, 100, 100, 100, 255, 255, 255}},
      {"P6 of maxval 65535: two bytes a sample, big end first",
       std::string("P6 2 1 65535\n") +
           std::string("\xff\xff\x80\x00\x00\x00\x00\x00\x01\x01\x7f\xff", 12),
       {255, 128, 0, 0, 1, 127}},
      {"P2 of maxval 1000", "P2 2 1 1000 1000 500", {255, 255, 255, 128, 128, 128}},
      {"P5 of maxval 15 scaled up",
       std::string("P5 2 1 15 ") + "\x0f\x05",
       {255, 255, 255, 85, 85, 85}},
      {"P6 with a blank, not a newline, before the pixels",
       std::string("P6 1 1 255 ") + "\n\x07\x08",
       {10, 7, 8}},
      {"sample above maxval counts as maxval", "P2 1 1 100 300", {255, 255, 255}},
  };
  for (const Case &c : cases) {
    NetpbmImage img;
    // ASSERT stops at the first form that fails to parse, because its rgb would not be worth
    // comparing.
    ASSERT_EQ(parse(c.bytes, img), NetpbmStatus::Ok) << c.what;
    EXPECT_EQ(img.rgb, c.rgb) << c.what;
  }
}

TEST(NetpbmReader, RefusesWhatItCannotReadWithoutReadingPastTheEnd) {
  struct Case {
    const char *what;
    std::string bytes;
    NetpbmStatus status;
  };
  // Several statuses here are easy to mix up. Width 0 counts as TooLarge, not BadHeader. A 4 x 4
  // P6 needs 48 bytes and gets 47. Maxval 1000 means two bytes per sample, so a 2 x 2 P5 needs 8
  // bytes and gets 7.
  const Case cases[] = {
      {"empty", "", NetpbmStatus::NotNetpbm},
      {"one byte", "P", NetpbmStatus::NotNetpbm},
      {"P7", "P7 1 1 255\n\x01\x02\x03", NetpbmStatus::NotNetpbm},
      {"PNG", "\x89PNG\r\n", NetpbmStatus::NotNetpbm},
      {"P1 bitmap", "P1 1 1 1", NetpbmStatus::Bitmap},
      {"P4 bitmap", "P4 8 1 \x55", NetpbmStatus::Bitmap},
      {"no height", "P6 12", NetpbmStatus::BadHeader},
      {"letters for a size", "P6 a b 255\n", NetpbmStatus::BadHeader},
      {"size past int", "P6 99999999999 1 255\n", NetpbmStatus::BadHeader},
      {"maxval 0", "P6 1 1 0\n\x01\x02\x03", NetpbmStatus::BadHeader},
      {"maxval past 65535", "P6 1 1 70000\n\x01\x02\x03", NetpbmStatus::BadHeader},
      {"no blank after maxval", "P6 1 1 255", NetpbmStatus::Truncated},
      {"width 0", "P6 0 5 255\n", NetpbmStatus::TooLarge},
      {"5001 x 5000", "P6 5001 5000 255\n", NetpbmStatus::TooLarge},
      {"product past 32 bits", "P6 2000000000 2000000000 255\n", NetpbmStatus::TooLarge},
      {"truncated P6", "P6 4 4 255\n" + std::string(47, 'x'), NetpbmStatus::Truncated},
      {"truncated 16-bit P5", "P5 2 2 1000\n" + std::string(7, 'x'), NetpbmStatus::Truncated},
      {"P6 header only", "P6 4 4 255\n", NetpbmStatus::Truncated},
      {"truncated P3", "P3 2 1 255 1 2 3 4", NetpbmStatus::Truncated},
      {"P2 junk sample", "P2 2 1 255 1 x", NetpbmStatus::BadSample},
      {"P2 sample past 65535", "P2 1 1 255 99999999", NetpbmStatus::BadSample},
  };
  for (const Case &c : cases) {
    // The bytes in a buffer of exactly their size, so that a read past the
    // end shows under the address sanitizer.
    std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.end());
    NetpbmImage img;
    EXPECT_EQ(parse_netpbm(exact, img), c.status) << c.what;
    // Every refusal must leave the pixel vector empty. No partial image may be returned.
    EXPECT_TRUE(c.status == NetpbmStatus::Ok || img.rgb.empty()) << c.what;
  }
}

TEST(NetpbmReader, FiveThousandSquareIsTheLargestAccepted) {
  NetpbmImage img;
  ASSERT_EQ(parse(gradient_ppm(5000, 5000), img), NetpbmStatus::Ok);
  EXPECT_EQ(img.width, 5000);
  EXPECT_EQ(img.height, 5000);
  EXPECT_EQ(img.rgb.size(), 5000u * 5000u * 3u);
  // The refused header still fills in width and height, as the two checks after it show.
  EXPECT_EQ(parse("P6 5001 5000 255\n", img), NetpbmStatus::TooLarge);
  EXPECT_EQ(img.width, 5001);
  EXPECT_EQ(img.height, 5000);
}

TEST(ImageArithmetic, LadderAndResampling) {
  struct Step {
    int size, texture;
  };
  // The texture side is the smallest power of two at or above the size, never below 32 and capped
  // at 4096. So 33 gives 64 and 5000 gives 4096.
  for (const Step &s : {Step{1, 32}, Step{32, 32}, Step{33, 64}, Step{100, 128}, Step{2048, 2048},
                        Step{2049, 4096}, Step{5000, 4096}}) {
    EXPECT_EQ(glim::detail::texture_ladder(s.size), s.texture) << s.size;
  }
  // 3 wide, 2 high to 4 x 4: rows 0 0 1 1, columns 0 0 1 2.
  const unsigned char src[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 10, 10, 10, 11, 11, 11, 12, 12, 12};
  // Output row i comes from source row i * 2 / 4 and column j from j * 3 / 4, by integer division.
  const std::vector<unsigned char> out = glim::detail::resample_square(src, 3, 2, 4);
  const int want[4][4] = {{0, 0, 1, 2}, {0, 0, 1, 2}, {10, 10, 11, 12}, {10, 10, 11, 12}};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Index (i * 4 + j) * 3 picks the first channel of each output texel, the only one the table
      // checks.
      EXPECT_EQ(out[(i * 4 + j) * 3], want[i][j]) << i << "," << j;
    }
  }
  // Frame numbers are zero-padded to eight digits.
  EXPECT_EQ(glim::detail::movie_frame_name(123), "frame00000123.ppm");
  EXPECT_EQ(glim::detail::movie_frame_name(0), "frame00000000.ppm");
  int w = -1;
  int h = -1;
  const std::vector<unsigned char> none(5 * 2 * 3, 0);
  // With only two rows, the half-size image has no rows at all (compare 481 rows giving 240 in the
  // snapshot test). The call returns nothing and sets the height to 0.
  EXPECT_TRUE(glim::detail::half_size_pixels(none.data(), 5, 2, &w, &h).empty());
  EXPECT_EQ(h, 0);
}

// ---- files, the cache and textures, with a window --------------------------------------

class Images : public ::testing::Test {
protected:
  // The window is created once per process and shared by every test. Its odd 641 x 481 size makes
  // the half-size snapshot drop a row and a column.
  static void SetUpTestSuite() {
    if (Glimdpy == nullptr) {
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      GlimInitWindow(641, 481, 0, nullptr);
      GlimUpdateCheck();
    }
  }
  // Waits up to 200 x 10 ms for the window to become viewable before any test draws or reads
  // pixels.
  void SetUp() override {
    glim::detail::reset_toolkit();
    ASSERT_TRUE(x_.ok());
    for (int i = 0; i < 200 && !x_.viewable(Glimwin); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(x_.viewable(Glimwin));
    // Converters and snapshots work in the working directory: make it ours.
    ASSERT_NE(getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
    // Files written by bare name and converter output land in the fresh temporary directory.
    // TearDown restores the saved directory.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    // The directory is restored before the reset, so disposal during the reset runs from the
    // original working directory.
    EXPECT_EQ(chdir(saved_cwd_), 0);
    glim::detail::reset_toolkit();
  }

  // Reads a file and returns what the toolkit printed.
  static std::string read_quietly(const std::string &path, GlimImage **image) {
    // The toolkit reports read errors on standard output, so capturing it lets the tests compare
    // the exact message.
    testing::internal::CaptureStdout();
    *image = Glim_Read_Image_File(path.c_str());
    return testing::internal::GetCapturedStdout();
  }

  // Copies the buffer at its stored size (bw x bh), which after resampling is the square texture
  // size, not the image size.
  static std::vector<unsigned char> pixels(const GlimImage *img) {
    int bw = 0;
    int bh = 0;
    // Null pointers skip the outputs the caller does not need.
    Glim_Get_Image_Size(img, nullptr, nullptr, &bw, &bh);
    const unsigned char *p = Glim_Get_Image_Pixels(img);
    // The size_t cast keeps the byte count from overflowing int for large buffers.
    return {p, p + static_cast<size_t>(bw) * bh * 3};
  }

  testsupport::TempDir dir_;
  testsupport::XConnection x_;
  char saved_cwd_[4096] = {};
};

TEST_F(Images, WideImageIsResampledToASquareTexture) {
  write_file(dir_.file("wide.ppm"), gradient_ppm(100, 50));
  GlimImage *img = Glim_Read_Image_File(dir_.file("wide.ppm").c_str());
  ASSERT_NE(img, nullptr);
  int w = 0, h = 0, bw = 0, bh = 0;
  Glim_Get_Image_Size(img, &w, &h, &bw, &bh);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(bw, 128);
  EXPECT_EQ(bh, 128);
  EXPECT_EQ(img->texture_rows, 128);
  EXPECT_EQ(img->texture_columns, 128);
  const std::vector<unsigned char> p = pixels(img);
  // Texel (i, j) of the 128 square comes from source row 50 * i / 128 and column 100 * j / 128.
  // The gradient stores the column in red and the row in green, so (64, 64) reads red 50 and green
  // 25.
  for (int i : {0, 1, 2, 3, 64, 127}) {
    for (int j : {0, 1, 2, 5, 64, 127}) {
      const int row = 50 * i / 128;
      const int col = 100 * j / 128;
      const unsigned char *px = &p[(i * 128 + j) * 3];
      EXPECT_EQ(px[0], col) << i << "," << j;
      EXPECT_EQ(px[1], row) << i << "," << j;
    }
  }
  // The texture holds the same texels, readable back from GL.
  std::vector<unsigned char> texels(128 * 128 * 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(img->texture_id));
  // Packs the read-back rows tightly, so texel (row, col) starts at (row * 128 + col) * 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // Texel row 5, column 100 should hold red 100 * 100 / 128 = 78, green 50 * 5 / 128 = 1, and an
  // opaque alpha of 255.
  EXPECT_EQ(texels[(5 * 128 + 100) * 4], 100 * 100 / 128);
  EXPECT_EQ(texels[(5 * 128 + 100) * 4 + 1], 50 * 5 / 128);
  EXPECT_EQ(texels[(5 * 128 + 100) * 4 + 3], 255);

  // A second read is the cached record. Disposing of it takes it from the
  // panel and the button that show it, which then draw without it.
  EXPECT_EQ(Glim_Read_Image_File(dir_.file("wide.ppm").c_str()), img);
  // Two objects now refer to the cached record: the panel through its image and the button through
  // its icon.
  GlimObject *panel = GlimMakeImagePanel_ImgPtr(GlimOuterWindow, img, 10, 10, 30, 30);
  GlimObject *button = GlimMakeButton(GlimOuterWindow, "", nullptr, nullptr, 50, 10, 30, 30);
  Glim_Set_Button_Icon(button, img);
  // Disposal must clear both references and empty the cache list. The draw below then runs with
  // neither object holding the freed record.
  Glim_Dispose_Image(dir_.file("wide.ppm").c_str());
  EXPECT_EQ(Glim_image_list, nullptr);
  EXPECT_EQ(panel->image, nullptr);
  EXPECT_EQ(button->image, nullptr);
  GlimDrawAll_scene(1);
  testing::internal::CaptureStdout();
  // A second disposal finds nothing in the cache and prints the name exactly as it was given.
  Glim_Dispose_Image("wide.ppm");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim_Dispose_Image: 'wide.ppm' not presently loaded.\n");
}

TEST_F(Images, LadderSizedSquareIsKeptAndUnrealisedReadsAreNotCached) {
  write_file("square.ppm", gradient_ppm(64, 64));
  GlimImage *img = Glim_Read_Image_File("square.ppm");
  ASSERT_NE(img, nullptr);
  int bw = 0;
  Glim_Get_Image_Size(img, nullptr, nullptr, &bw, nullptr);
  EXPECT_EQ(bw, 64);
  EXPECT_EQ(img->texture_rows, 64);
  // A side already on the ladder is kept as is. The pixels equal the file's bytes after its
  // 13-byte header.
  EXPECT_EQ(pixels(img), bytes_of(gradient_ppm(64, 64).substr(13)));

  // With realising turned off, each read returns a new record that is not cached. A missing file
  // still returns null.
  glim_set_realize_image(0);
  GlimImage *a = Glim_Read_Image_File("other.ppm");
  EXPECT_EQ(a, nullptr); // not there
  write_file("other.ppm", gradient_ppm(10, 10));
  a = Glim_Read_Image_File("other.ppm");
  GlimImage *b = Glim_Read_Image_File("other.ppm");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  // The cache head is still the realised square image. The two uncached records are left for the
  // reset to free.
  EXPECT_EQ(Glim_image_list, img); // neither is cached; reset frees them
}

TEST_F(Images, BadFilesGetTheirMessage) {
  write_file("p1.pbm", "P1 2 2 0 1 1 0");
  write_file("p4.pbm", "P4 8 1 \x55");
  write_file("big.ppm", "P6 5001 5000 255\n");
  // One byte short of the 1200 pixel bytes a 20 x 20 P6 needs.
  write_file("cut.ppm", gradient_ppm(20, 20).substr(0, 20 * 20 * 3 - 1));
  // The length is given explicitly because the string begins with a zero byte.
  write_file("junk.bin", std::string("\x00\x13\x7f\xfe junk", 9));
  struct Case {
    const char *file;
    std::string message;
  };
  const Case cases[] = {
      {"p1.pbm", "ERROR: Bad PBM image file 'p1.pbm'.\n"},
      {"p4.pbm", "ERROR: Bad PBM image file 'p4.pbm'.\n"},
      {"big.ppm", "Glim Error: Image size 5001 x 5000 out of range.\n"},
      {"cut.ppm", "Glim Error: Image file 'cut.ppm' is truncated.\n"},
      {"missing.ppm", "ERROR: Could not open 'missing.ppm'.\n"},
      {"junk.bin", "GLIM ERROR: Could not read or convert 'junk.bin'.\n"},
  };
  for (const Case &c : cases) {
    GlimImage *img = nullptr;
    const std::string out = read_quietly(c.file, &img);
    EXPECT_EQ(img, nullptr) << c.file;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.file << ": " << out;
  }
  // No failed read leaves anything in the cache.
  EXPECT_EQ(Glim_image_list, nullptr);
}

TEST_F(Images, DeepSamplesAreScaledToEightBits) {
  std::string ppm = "P6\n2 1\n65535\n";
  // Each sample is written high byte first. 32896 is 0x8080 and scales to 128, and 257 scales to
  // 1.
  for (int v : {65535, 0, 32896, 257, 0, 65535}) {
    ppm += static_cast<char>(v >> 8);
    ppm += static_cast<char>(v & 255);
  }
  write_file("deep.ppm", ppm);
  // Unrealised, so the pixels are read back at 2 x 1 rather than resampled to a texture square.
  glim_set_realize_image(0); // as read, not resampled
  GlimImage *img = Glim_Read_Image_File("deep.ppm");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(pixels(img), (std::vector<unsigned char>{255, 0, 128, 1, 0, 255}));
}

// Runs a Netpbm program on a file and returns what it wrote.
std::string netpbm(const std::string &program, const std::string &input) {
  // The program path and its single argument are passed as separate arguments, with no shell in
  // between. Whatever the program prints to standard output is returned.
  testsupport::Subprocess p({"/usr/bin/" + program, input});
  EXPECT_EQ(p.wait(std::chrono::seconds(30)), 0) << program << ": " << p.err();
  return p.out();
}

// Four 16 x 16 quadrants: red, green / blue, white (JPEG keeps flat blocks).
std::string quadrants_ppm() {
  std::string s = "P6\n32 32\n255\n";
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Picks the quadrant index, so x 20, y 5 gives 0 * 2 + 1 = 1, which is green.
      const int q = (y / 16) * 2 + x / 16;
      const unsigned char c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      s.append(reinterpret_cast<const char *>(c[q]), 3);
    }
  }
  return s;
}

TEST_F(Images, ConvertersTakeHostileNamesAsNamesOnly) {
  write_file("q.ppm", quadrants_ppm());
  const std::string png = netpbm("pnmtopng", "q.ppm");
  const std::string jpeg = netpbm("pnmtojpeg", "q.ppm");
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  // Names a shell would act on: blanks, quotes, ; and $(...), a leading
  // dash, and no known ending (anytopnm then finds out the type).
  const std::string names[][2] = {
      {"it's \"a\" pic; $(touch pwned1) `touch pwned2`.png", png},
      {"-rf $(touch pwned3).Jpeg", jpeg},
      {"photo; touch pwned4 #.JPG", jpeg},
      {"no ending $(touch pwned5)", png},
  };
  for (const auto &n : names) {
    write_file(n[0], n[1]);
    GlimImage *img = nullptr;
    const std::string out = read_quietly(n[0], &img);
    ASSERT_NE(img, nullptr) << n[0] << ": " << out;
    int w = 0, h = 0;
    Glim_Get_Image_Size(img, &w, &h, nullptr, nullptr);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    const std::vector<unsigned char> p = pixels(img); // 32 x 32 is kept
    // The probes sit four pixels inside each quadrant, away from the border at 16 where lossy
    // coding mixes colours.
    const int probes[4][2] = {{4, 4}, {27, 4}, {4, 27}, {27, 27}};
    const int want[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int q = 0; q < 4; ++q) {
      const unsigned char *px = &p[(probes[q][1] * 32 + probes[q][0]) * 3];
      for (int c = 0; c < 3; ++c) {
        // A tolerance of 12 allows for the JPEG round trip. The PNG files come back exact within
        // it.
        EXPECT_NEAR(px[c], want[q][c], 12) << n[0] << " quadrant " << q;
      }
    }
  }
  // Each name contains a command that would create one of these files. Their absence shows no name
  // was run by a shell.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FALSE(exists("pwned" + std::to_string(i))) << "a command ran";
  }
  // No file of this name may be left in the working directory after the reads.
  EXPECT_FALSE(exists("tmpimg.ppm"));
}

TEST_F(Images, MatrixImagesAreSquaredAndRemadeInPlace) {
  const unsigned char rgb[2 * 3 * 3] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6};
  // The second argument is the row count and the third the column count: 2 rows of 3 pixels,
  // resampled to a 4 x 4 texture.
  GlimImage *img = Glim_Make_Image_From_Matrix("m", 2, 3, rgb);
  ASSERT_NE(img, nullptr);
  int w = 0, h = 0, bw = 0, bh = 0;
  Glim_Get_Image_Size(img, &w, &h, &bw, &bh);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(bw, 4);
  EXPECT_EQ(bh, 4);
  const unsigned list = img->display_list;
  EXPECT_NE(list, 0u);

  const std::vector<unsigned char> red(32 * 32 * 3, 200);
  // Remaking an image under the same name returns the same record and reuses its display list. A
  // 32 x 32 image is kept at its size.
  EXPECT_EQ(Glim_Make_Image_From_Matrix("m", 32, 32, red.data()), img);
  EXPECT_EQ(img->display_list, list);
  EXPECT_EQ(pixels(img), red);

  // A refused size leaves the cached image as it was.
  testing::internal::CaptureStdout();
  // The arguments are rows then columns, so 5000 rows of 5001 columns are reported width first as
  // "5001 x 5000" and refused because the width exceeds 5000.
  EXPECT_EQ(Glim_Make_Image_From_Matrix("m", 5000, 5001, red.data()), nullptr);
  EXPECT_EQ(Glim_Make_Image_From_Matrix("m", 0, 4, red.data()), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error: Image size 5001 x 5000 out of range.\n"
            "Glim Error: Image size 4 x 0 out of range.\n");
  // Neither refusal touched the red pixels already stored under "m".
  EXPECT_EQ(pixels(img), red);
}

// Parses a PPM the toolkit wrote.
NetpbmImage load_ppm(const std::string &path) {
  NetpbmImage img;
  EXPECT_EQ(parse_netpbm(bytes_of(read_file(path)), img), NetpbmStatus::Ok) << path;
  return img;
}

TEST_F(Images, SnapshotsFullAndHalfSize) {
  ASSERT_EQ(GlimWindowSizeX, 641);
  ASSERT_EQ(GlimWindowSizeY, 481);
  // Noise stretched over the window, so that neighbours differ.
  std::vector<unsigned char> noise(64 * 64 * 3);
  // A linear congruential sequence. Each byte takes bits 16 to 23 of the running seed, so the
  // noise is the same on every run.
  unsigned seed = 12345;
  for (unsigned char &b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<unsigned char>(seed >> 16);
  }
  GlimImage *img = Glim_Make_Image_From_Matrix("noise", 64, 64, noise.data());
  // Stretches the 64 x 64 noise over the window's upper-left 100 x 100 percent, which is the whole
  // window.
  GlimMakeImagePanel_ImgPtr(GlimOuterWindow, img, 0, 0, 100, 100);
  GlimDrawAll_scene(1);
  // Finishes GL drawing and flushes the connection, so the grab and the snapshot see the same
  // completed frame.
  glFinish();
  XSync(Glimdpy, False);

  EXPECT_EQ(Glim_SnapShot_Size(1), 1);
  Glim_Snapshot("full.ppm");
  const NetpbmImage full = load_ppm("full.ppm");
  ASSERT_EQ(full.width, 641);
  ASSERT_EQ(full.height, 481);
  // The file holds what the window shows, top row first.
  const testsupport::Snapshot shown = x_.grab(Glimwin);
  ASSERT_EQ(shown.width, 641);
  // The probes include the last row (480) and the last column (640), so an off-by-one flip or crop
  // would show.
  for (int y : {0, 7, 240, 480}) {
    for (int x : {0, 9, 320, 640}) {
      const testsupport::Rgb c = shown.at(x, y);
      const unsigned char *f = &full.rgb[(static_cast<size_t>(y) * 641 + x) * 3];
      EXPECT_EQ((std::vector<int>{f[0], f[1], f[2]}), (std::vector<int>{c.r, c.g, c.b}))
          << x << "," << y;
    }
  }

  EXPECT_EQ(Glim_SnapShot_Size(2), 1);
  Glim_Snapshot("half.ppm");
  const NetpbmImage half = load_ppm("half.ppm");
  ASSERT_EQ(half.width, 320);
  ASSERT_EQ(half.height, 240);
  const auto at = [&](int y, int x, int c) {
    return static_cast<int>(full.rgb[(static_cast<size_t>(y) * 641 + x) * 3 + c]);
  };
  int differing_neighbours = 0;
  for (int r = 0; r < 240; ++r) {
    for (int col = 0; col < 320; ++col) {
      // Half-size pixel (r, col) is centred on the odd full-size pixel (1 + 2r, 1 + 2col). Row 239
      // uses rows 478 to 480, the last row of 481.
      const int y = 1 + 2 * r;
      const int x = 1 + 2 * col;
      for (int c = 0; c < 3; ++c) {
        const int diag =
            at(y - 1, x - 1, c) + at(y - 1, x + 1, c) + at(y + 1, x - 1, c) + at(y + 1, x + 1, c);
        const int edge = at(y - 1, x, c) + at(y + 1, x, c) + at(y, x - 1, c) + at(y, x + 1, c);
        // Corners weigh 1/16, edges 1/8 and the centre 1/4, with each shift truncating. For a flat
        // 100: 400 >> 1 = 200, plus 400 gives 600, >> 1 gives 300, plus 100 gives 400, >> 2 gives
        // 100.
        const int want = ((((diag >> 1) + edge) >> 1) + at(y, x, c)) >> 2;
        differing_neighbours += at(y, x, c) != at(y - 1, x - 1, c);
        ASSERT_EQ(half.rgb[(static_cast<size_t>(r) * 320 + col) * 3 + c], want)
            << "row " << r << " column " << col;
      }
    }
  }
  // Without enough differing neighbours, a wrongly centred filter would still match a flat
  // picture.
  EXPECT_GT(differing_neighbours, 1000) << "the picture must not be flat";
}

TEST_F(Images, MovieFramesAreNumberedFilesInTheWorkingDirectory) {
  GlimDrawAll_scene(1);
  Glim_MakeMovie(1);
  // The next frame takes this number. One update pass writes one frame and counts up.
  glim_movieframe = 123;
  GlimUpdateCheck(); // one pass ends with a frame
  EXPECT_TRUE(exists("frame00000123.ppm"));
  EXPECT_EQ(glim_movieframe, 124);
  EXPECT_EQ(load_ppm("frame00000123.ppm").width, 641);
  Glim_MakeMovie(0);
  GlimUpdateCheck();
  // With movie mode off, the pass writes no frame and the counter stays at 124.
  EXPECT_FALSE(exists("frame00000124.ppm"));

  // The start-up option turns movie mode on with half-size frames.
  char program[] = "movie";
  char option[] = "-glim_make_movie";
  char *argv[] = {program, option, nullptr};
  // The option turns movie mode on by itself. The next pass writes frame 124 at half the window
  // size, 320 x 240.
  Glim_AcceptCommandLineArguments(2, argv);
  EXPECT_EQ(glim_make_movie, 1);
  GlimUpdateCheck();
  const NetpbmImage frame = load_ppm("frame00000124.ppm");
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
}

} // namespace
