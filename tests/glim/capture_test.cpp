// capture_test.cpp - test capture and playback: the capture-file reader on
// bytes in memory (good files, each kind of damage, and random bytes), the
// recorder fed by the key and mouse handlers (no display), and the player
// against a real window on a frozen clock, so that its waits take no time.
#include "subprocess.h"
#include "tree_fixture.h"
#include "x_server.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using glim::detail::CaptureElement;
using glim::detail::CaptureReader;

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes exactly and replaces any file already there; binary mode keeps "\r" and NUL
// bytes as given.
void spill(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---- the reader ---------------------------------------------------------------

// What a reader makes of the bytes: the elements one per line, and the
// reports.
struct Reading {
  // One describe() line for each element, in reading order.
  std::string elements;
  // Everything the reader appended to its message string, in order.
  std::string messages;
};

std::string describe(const CaptureElement &e) {
  char buf[200];
  switch (e.tag) {
  case CaptureElement::Tag::Time:
    std::snprintf(buf, sizeof buf, "t %g", e.time);
    break;
  case CaptureElement::Tag::KeyPress:
    std::snprintf(buf, sizeof buf, "press %d", e.code);
    break;
  case CaptureElement::Tag::KeyRelease:
    std::snprintf(buf, sizeof buf, "release %d", e.code);
    break;
  case CaptureElement::Tag::MouseClick:
    std::snprintf(buf, sizeof buf, "click %g %g %d %d", e.x, e.y, e.state, e.button);
    break;
  case CaptureElement::Tag::MouseMove:
    std::snprintf(buf, sizeof buf, "move %g %g %g %g", e.x, e.y, e.dx, e.dy);
    break;
  case CaptureElement::Tag::Pause:
    std::snprintf(buf, sizeof buf, "pause");
    break;
  }
  return std::string(buf) + " @" + std::to_string(e.line) + "\n";
}

// Pulls elements until next() returns an empty optional, while next() appends its reports to
// r.messages.
Reading read_all(std::string_view bytes) {
  CaptureReader reader(bytes);
  Reading r;
  while (const auto e = reader.next(&r.messages)) {
    r.elements += describe(*e);
  }
  return r;
}

// what labels a failing case; bytes is the input; elements and messages are the expected outputs
// of read_all.
struct ReaderCase {
  const char *what;
  std::string bytes;
  std::string elements;
  std::string messages;
};

// Far past the 998-character line limit, yet well under the megabyte that ends a reading.
const std::string kLong(5000, 'x');

const ReaderCase kReaderCases[] = {
    {"every element as the recorder writes it",
     "<t t=\"0.250000\"/>\n<key press=\"97\"/>\n<t t=\"0.500000\"/>\n<key release=\"97\"/>\n"
     "<mouse_move x=\"12.5\" y=\"40\" dx=\"2.5\" dy=\"-1\"/>\n"
     "<mouse_click x=\"50\" y=\"50.25\" state=\"0\" button=\"3\"/>\n"
     "\n<!-- Button Clicked: Apply -->\n\n<pause />\n",
     "t 0.25 @1\npress 97 @2\nt 0.5 @3\nrelease 97 @4\nmove 12.5 40 2.5 -1 @5\n"
     "click 50 50.25 0 3 @6\npause @10\n",
     ""},
    {"an empty file", "", "", ""},
    {"a file of comments only, one of them over three lines",
     "<!-- Button Clicked: Apply -->\n<!-- a comment\n<key press=\"97\"/>\nthat ends here -->\n",
     "", ""},
    {"a mark is an unknown tag and the file goes on",
     "<t t=\"1\"/>\n<mark />\n<key press=\"98\"/>\n", "t 1 @1\npress 98 @3\n",
     "Error: Unknown tag 'mark' in line 2.\n"},
    {"a click without a button attribute is button 1",
     "<mouse_click x=\"10\" y=\"20\" state=\"1\"/>\n", "click 10 20 1 1 @1\n", ""},
    {"several elements on one line, carriage returns, lines without '<'",
     "junk without an element\r\n<t t=\"2\"/><key press=\"10\"/>\r\n\n  <pause />\r\n",
     "t 2 @2\npress 10 @2\npause @4\n", ""},
    {"a key attribute other than press or release does nothing",
     "<key hold=\"97\"/>\n<key press=\"97\"/>\n", "press 97 @2\n", ""},
    {"missing attributes are reported and the element skipped",
     "<mouse_click x=\"1\" state=\"0\"/>\n<mouse_move x=\"1\" y=\"2\" dy=\"3\"/>\n"
     "<mouse_click y=\"1\"/>\n<mouse_move />\n<t />\n<key press/>\n<key press=\"5\"/>\n"
     "<mouse_click x=\"1\" y=\"2\" button=\"1\"/>\n<mouse_move x=\"1\" dx=\"2\"/>\n"
     "<mouse_move x=\"1\" y=\"2\" dx=\"3\"/>\n",
     "press 5 @7\n",
     "Error: expected 'y' attribute but found 'state' on line 1.\n"
     "Error: expected 'dx' attribute but found 'dy' on line 2.\n"
     "Error: expected 'x' attribute but found 'y' on line 3.\n"
     "Error: expected 'x' attribute but found '/' on line 4.\n"
     "Error: bad test time value '' on line 5.\n"
     "Error: bad test key value '' on line 6.\n"
     "Error: expected 'state' attribute but found 'button' on line 8.\n"
     "Error: expected 'y' attribute but found 'dx' on line 9.\n"
     "Error: expected 'dy' attribute but found '/' on line 10.\n"},
    {"values that are no numbers",
     "<t t=\"soon\"/>\n<key press=\"97x\"/>\n<mouse_click x=\"a\" y=\"1\" state=\"0\"/>\n"
     "<mouse_click x=\"1\" y=\"b\" state=\"0\"/>\n<mouse_click x=\"1\" y=\"1\" state=\"up\"/>\n"
     "<mouse_click x=\"1\" y=\"1\" state=\"1\" button=\"left\"/>\n"
     "<mouse_move x=\"1\" y=\"2\" dx=\"nan\" dy=\"0\"/>\n",
     "",
     "Error: bad test time value 'soon' on line 1.\n"
     "Error: bad test key value '97x' on line 2.\n"
     "Error: bad mouse x value 'a' on line 3.\n"
     "Error: bad test mouse y value 'b' on line 4.\n"
     "Error: bad test mouse state value 'up' on line 5.\n"
     "Error: bad test mouse button value 'left' on line 6.\n"
     "Error: bad test mouse value 'nan' on line 7.\n"},
    {"huge numbers",
     "<t t=\"1e999\"/>\n<t t=\"1e9\"/>\n<key press=\"99999999999\"/>\n"
     "<mouse_click x=\"1e30\" y=\"1\" state=\"0\"/>\n"
     "<mouse_click x=\"1\" y=\"1\" state=\"0\" button=\"4294967297\"/>\n"
     "<mouse_move x=\"1\" y=\"2\" dx=\"-1e300\" dy=\"0\"/>\n<t t=\"86400\"/>\n",
     "t 86400 @7\n",
     "Error: bad test time value '1e999' on line 1.\n"
     "Error: bad test time value '1e9' on line 2.\n"
     "Error: bad test key value '99999999999' on line 3.\n"
     "Error: bad mouse x value '1e30' on line 4.\n"
     "Error: bad test mouse button value '4294967297' on line 5.\n"
     "Error: bad test mouse value '-1e300' on line 6.\n"},
    {"a line with a binary byte is skipped whole",
     std::string("<key press=\"97\"/>\x01\n<key press=\"9") + '\0' + "7\"/>\n<key press=\"98\"/>\n",
     "press 98 @3\n",
     "Error: binary byte 0x01 on line 1; line skipped.\n"
     "Error: binary byte 0x00 on line 2; line skipped.\n"},
    {"an endless line is skipped whole and the lines after it are counted right",
     "<key press=\"97\"/>" + kLong + "\n<key press=\"98\"/>\n<key press=\"99\"/>" + kLong,
     "press 98 @2\n",
     "Error: line 1 is longer than 998 characters; line skipped.\n"
     "Error: line 3 is longer than 998 characters; line skipped.\n"},
    {"a line that does not end within a megabyte ends the reading",
     "<key press=\"97\"/>\n" + std::string(size_t{3} << 20, '<') + "\n<key press=\"98\"/>\n",
     "press 97 @1\n", "Error: line 2 does not end; the rest of the file is skipped.\n"},
    {"a comment that never ends swallows the rest",
     "<key press=\"97\"/>\n<!-- open\n<key press=\"98\"/>\n", "press 97 @1\n", ""},
    {"stray separators and brackets", "<<<>>>===\"\"\"\n< >\n<\"t\" t=\"3\"/>\n", "t 3 @3\n", ""},
};

// Each case runs on its own reader; the case's label is printed with any mismatch.
TEST(CaptureReader, ReadsElementsAndReportsAndSkipsWhatCannotBeApplied) {
  for (const ReaderCase &c : kReaderCases) {
    const Reading r = read_all(c.bytes);
    EXPECT_EQ(r.elements, c.elements) << c.what;
    EXPECT_EQ(r.messages, c.messages) << c.what;
  }
}

// A fixed seed makes the 3000 rounds the same on every run. Each input is 0 to 299 bytes, with one
// byte in four fully random and the rest drawn from markup characters and pieces of tag names, so
// that near-elements form. Reaching the check at all shows that the reader stops.
TEST(CaptureReader, RandomBytesAreReadToTheEndWithOnlyErrorReports) {
  std::mt19937 rng(14);
  const std::string alphabet = "<>=\" \t\r\n!-tkeypressmouse_clickxy0123456789.e+";
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(rng() % 300, '\0');
    for (char &c : bytes) {
      c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    const Reading r = read_all(bytes);
    std::istringstream lines(r.messages);
    for (std::string line; std::getline(lines, line);) {
      // rfind from position 0 is a starts-with test: every report must be an error line.
      ASSERT_EQ(line.rfind("Error: ", 0), 0u) << line;
    }
  }
}

// ---- the recorder ---------------------------------------------------------------

// A fresh toolkit in a scratch working directory, where the capture files
// go; the window is taken as 1000 x 800 pixels, with no display.
class Recorder : public FreshTree {
protected:
  // Capture files are written to the working directory, so it moves into the scratch directory. At
  // 1000 x 800 pixels a pixel is 0.1 % across and 0.125 % down. The start time is taken after
  // freezing, so recorded times begin at 0.
  void SetUp() override {
    FreshTree::SetUp();
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    GlimWindowSizeX = 1000;
    GlimWindowSizeY = 800;
    root_ = outer();
    glim::detail::freeze_clock();
    glim_started_time = glim_report_time();
  }
  // The working directory is shared by the whole process, so it is put back after each test.
  void TearDown() override {
    FreshTree::TearDown();
    ASSERT_EQ(::chdir(home_.c_str()), 0);
  }
  // State 0 with button 1 is the press half of a click; the tests send the state-1 half
  // themselves.
  static void press_at(int px, int py) {
    Glim_MousePixX = px;
    Glim_MousePixY = py;
    Glim_handle_mouse_click(0, 1);
  }
  // The contents of a file in the scratch directory, or "" if it cannot be read.
  std::string file(const std::string &name) { return slurp(dir_.file(name)); }

  // Taken when the fixture is constructed, before SetUp changes directory, so that TearDown can
  // return there.
  std::string home_ = std::filesystem::current_path().string();
  testsupport::TempDir dir_;
  GlimObject *root_ = nullptr;
};

void nothing(void *) {}

// Shift is written as key 1000 and Control as 1001. The move at pixel (100, 200) by (25, -8)
// becomes 10 %, 25 % and 2.5, -1. The label "Go--on\nnow" comes out as "Go- -on now", one line
// with no "--" inside the comment. The pause resets the time, so the last line reads 0.125.
TEST_F(Recorder, WritesATimeLineAndALineForEveryEventAndAMarkerForEachClickedButton) {
  GlimMakeButton(root_, "Go--on\nnow", nothing, nullptr, 40, 40, 20, 20);
  testing::internal::CaptureStdout();
  Glim_Start_Capturing_TestFile();
  // A non-null file pointer is how the tests tell that a capture is running.
  ASSERT_NE(glim_test_file, nullptr);
  glim::detail::advance_clock(0.25);
  Glim_handle_key_input(XK_Shift_L);
  Glim_handle_key_input('a');
  glim::detail::advance_clock(0.25);
  Glim_handle_key_release('a');
  Glim_handle_key_release(XK_Shift_L);
  Glim_handle_key_input(XK_Return);
  Glim_MousePixX = 100;
  Glim_MousePixY = 200;
  Glim_handle_mouse_move(25, -8);
  glim::detail::advance_clock(1.0);
  // (500, 400) is 50 %, 50 %, on the button at 40..60; the marker comment follows the release half
  // of the click.
  press_at(500, 400);
  Glim_handle_mouse_click(1, 1);
  press_at(10, 10);
  // The release is written with whatever button number it carries, here 5.
  Glim_handle_mouse_click(1, 5);
  // Control with y and m: a pause and a marker, neither passed on.
  Glim_handle_key_input(XK_Control_L);
  glim::detail::advance_clock(0.5);
  // A return of 1 means the recorder took the key: Control+m writes a mark and Control+y a pause,
  // and neither reaches the application.
  EXPECT_EQ(Glim_handle_key_input('m'), 1);
  EXPECT_EQ(Glim_handle_key_input('y'), 1);
  glim::detail::advance_clock(0.125);
  Glim_handle_key_release(XK_Control_L);
  Glim_Close_TestFile();
  EXPECT_EQ(glim_test_file, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Capturing Glim interactions to 'glim_test_capture.xml'.\n"
            "Inserting marker into capture file.\n"
            "Inserting 'pause' marker into capture file.\n");
  EXPECT_EQ(file("glim_test_capture.xml"),
            "<t t=\"0.250000\"/>\n<key press=\"1000\"/>\n"
            "<t t=\"0.250000\"/>\n<key press=\"97\"/>\n"
            "<t t=\"0.500000\"/>\n<key release=\"97\"/>\n"
            "<t t=\"0.500000\"/>\n<key release=\"1000\"/>\n"
            "<t t=\"0.500000\"/>\n<key press=\"10\"/>\n"
            "<t t=\"0.500000\"/>\n<mouse_move x=\"10\" y=\"25\" dx=\"2.5\" dy=\"-1\"/>\n"
            "<t t=\"1.500000\"/>\n<mouse_click x=\"50\" y=\"50\" state=\"0\" button=\"1\"/>\n"
            "<t t=\"1.500000\"/>\n<mouse_click x=\"50\" y=\"50\" state=\"1\" button=\"1\"/>\n"
            "\n<!-- Button Clicked: Go- -on now -->\n\n"
            "<t t=\"1.500000\"/>\n<mouse_click x=\"1\" y=\"1.25\" state=\"0\" button=\"1\"/>\n"
            "<t t=\"1.500000\"/>\n<mouse_click x=\"1\" y=\"1.25\" state=\"1\" button=\"5\"/>\n"
            "<t t=\"1.500000\"/>\n<key press=\"1001\"/>\n"
            "<t t=\"2.000000\"/>\n<mark />\n"
            "<t t=\"2.000000\"/>\n<pause />\n"
            "<t t=\"0.125000\"/>\n<key release=\"1001\"/>\n")
      << "the pause starts the clock again";
  // What the recorder writes, the reader reads back (the marker is no
  // element of a replay).
  const Reading back = read_all(file("glim_test_capture.xml"));
  EXPECT_EQ(back.messages, "Error: Unknown tag 'mark' in line 27.\n");
  EXPECT_NE(back.elements.find("click 1 1.25 1 5 @23"), std::string::npos) << back.elements;
}

// The 3000-character label is cut to 973 characters: 21 for "<!-- Button Clicked: ", 973, 4 for "
// -->" and the newline make kCaptureMaxLine + 1 bytes, a line that the reader still accepts.
TEST_F(Recorder, AButtonLabelTooLongForALineIsCutSoThatTheCommentStaysReadable) {
  GlimMakeButton(root_, std::string(3000, 'w').c_str(), nothing, nullptr, 0, 0, 50, 50);
  testing::internal::CaptureStdout();
  Glim_Start_Capturing_TestFile();
  // Empties the captured stdout of the start message; only the file is checked.
  testing::internal::GetCapturedStdout();
  press_at(100, 100);
  Glim_handle_mouse_click(1, 1);
  // A key after the long comment, to show that the reader goes on past it.
  Glim_handle_key_input('k');
  Glim_Close_TestFile();
  const std::string bytes = file("glim_test_capture.xml");
  const std::string comment = "<!-- Button Clicked: " + std::string(973, 'w') + " -->\n";
  EXPECT_NE(bytes.find("\n\n" + comment + "\n"), std::string::npos);
  EXPECT_EQ(comment.size(), glim::detail::kCaptureMaxLine + 1);
  const Reading back = read_all(bytes);
  EXPECT_EQ(back.messages, "");
  EXPECT_NE(back.elements.find("press 107"), std::string::npos) << back.elements;
}

// Each Control+b is taken by the recorder, writes nothing itself, and opens the next numbered file
// with the time back at zero. So the 1.5-second waits never appear, each new file starts with the
// 'b' release at 0, and the last one also gets the Control release at 0.25.
TEST_F(Recorder, ControlBThreeTimesSplitsIntoFilesZeroOneAndTwoEachFromTimeZero) {
  testing::internal::CaptureStdout();
  Glim_Start_Capturing_TestFile();
  glim::detail::advance_clock(3.0);
  Glim_handle_key_input(XK_Control_L);
  for (int split = 0; split < 3; ++split) {
    glim::detail::advance_clock(1.5);
    EXPECT_EQ(Glim_handle_key_input('b'), 1) << "taken by the recorder";
    Glim_handle_key_release('b');
  }
  glim::detail::advance_clock(0.25);
  Glim_handle_key_release(XK_Control_L);
  Glim_Close_TestFile();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Capturing Glim interactions to 'glim_test_capture.xml'.\n"
            "Splitting capture to file:  glim_test_capture0.xml\n"
            "Splitting capture to file:  glim_test_capture1.xml\n"
            "Splitting capture to file:  glim_test_capture2.xml\n");
  EXPECT_EQ(file("glim_test_capture.xml"), "<t t=\"3.000000\"/>\n<key press=\"1001\"/>\n");
  EXPECT_EQ(file("glim_test_capture0.xml"), "<t t=\"0.000000\"/>\n<key release=\"98\"/>\n");
  EXPECT_EQ(file("glim_test_capture1.xml"), "<t t=\"0.000000\"/>\n<key release=\"98\"/>\n");
  EXPECT_EQ(file("glim_test_capture2.xml"),
            "<t t=\"0.000000\"/>\n<key release=\"98\"/>\n<t t=\"0.250000\"/>\n"
            "<key release=\"1001\"/>\n");
  // The split counter ends at 3, one for each split.
  EXPECT_EQ(glim_test_capnum, 3);
}

TEST_F(Recorder, FilesThatCannotBeOpenedAreReportedAndCaptureStaysOrGoesOff) {
  // A directory where a capture file should go cannot be opened for writing.
  std::filesystem::create_directory(dir_.file("glim_test_capture.xml"));
  testing::internal::CaptureStdout();
  // Closing with no capture open only warns.
  Glim_Close_TestFile();
  Glim_Start_Capturing_TestFile();
  EXPECT_EQ(glim_test_file, nullptr);
  // With no capture running, a key writes nothing and prints nothing.
  Glim_handle_key_input('a');
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Warning:  Attempt to close test-file, when not open.\n"
            "Glim Error:  Could not open 'glim_test_capture.xml' for writing.\n");
  std::filesystem::remove(dir_.file("glim_test_capture.xml"));

  // A directory with file 1's name makes the second split fail.
  std::filesystem::create_directory(dir_.file("glim_test_capture1.xml"));
  testing::internal::CaptureStdout();
  Glim_Start_Capturing_TestFile();
  // Starting twice only warns; the first capture goes on.
  Glim_Start_Capturing_TestFile();
  Glim_handle_key_input(XK_Control_L);
  Glim_handle_key_input('b'); // to file 0
  Glim_handle_key_input('b'); // file 1 cannot be made: the capture ends, said so
  EXPECT_EQ(glim_test_file, nullptr);
  EXPECT_EQ(Glim_handle_key_input('b'), 0) << "no capture runs: the key is an ordinary key";
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Capturing Glim interactions to 'glim_test_capture.xml'.\n"
            "Glim Warning:  Attempt to open test-file, when already open.\n"
            "Splitting capture to file:  glim_test_capture0.xml\n"
            "Glim Error:  Could not open 'glim_test_capture1.xml' for writing; capture stopped.\n");
  // Nothing reached file 0 before the failed split closed it.
  EXPECT_EQ(file("glim_test_capture0.xml"), "");

  // A capture file that takes no more bytes (a full disk) ends the capture
  // with a message instead of losing events unsaid.
  glim_test_file = std::fopen("/dev/full", "wb");
  ASSERT_NE(glim_test_file, nullptr);
  testing::internal::CaptureStdout();
  Glim_handle_key_input('a');
  Glim_handle_key_input('b');
  // Two keys but one message: once the capture has stopped, the second key writes nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Glim Error:  Could not write to the capture file; capture stopped.\n");
  EXPECT_EQ(glim_test_file, nullptr);
}

TEST_F(Recorder, TheResetClosesTheCaptureAndPutsThePlaybackStateBack) {
  testing::internal::CaptureStdout();
  Glim_Start_Capturing_TestFile();
  testing::internal::GetCapturedStdout();
  ASSERT_NE(glim_test_file, nullptr);
  // Made-up playback values, set so the reset can be seen putting each one back.
  glim_test_playback = 2;
  glim_test_capnum = 7;
  glim_playtest_pause_window = root_;
  glim::detail::reset_toolkit();
  EXPECT_EQ(glim_test_file, nullptr);
  EXPECT_EQ(glim_test_playback, 0);
  EXPECT_EQ(glim_test_capnum, 0);
  EXPECT_EQ(glim_playtest_pause_window, nullptr);
  GlimWindowSizeX = GlimWindowSizeY = 100;
  // After the reset the key is not recorded, so the file opened before stays empty.
  Glim_handle_key_input('a');
  EXPECT_EQ(file("glim_test_capture.xml"), "") << "nothing written after the reset";
}

// ---- the player -------------------------------------------------------------------

std::vector<std::string> heard;
// -1 until a key comes; after that, the relative time at which the last key arrived.
double key_time = -1;

// Logs the key and its time; returns 1 to report the key as handled.
int on_key(signed char key) {
  heard.push_back("key " + std::to_string(key));
  key_time = glim_report_relative_time();
  return 1;
}
// Logs the click state together with the button number the toolkit reports for it.
void on_click(int state) {
  heard.push_back("click " + std::to_string(state) + " button " +
                  std::to_string(Glim_Get_MouseButton_Clicked()));
}
// Logs the pointer in pixels, which shows how replayed percents turn back into pixels: at 640 x
// 480, 25 % and 50 % give 160 and 240.
void on_move() {
  heard.push_back("move " + std::to_string(Glim_MousePixX) + " " + std::to_string(Glim_MousePixY));
}
void on_button(void *) { heard.push_back("button"); }

// The player against a real window of 640 x 480 pixels on this process's own
// X server, on a frozen clock, in a scratch working directory.
class Player : public ::testing::Test {
protected:
  // The window is made once per process and reused if a display already exists; at 640 x 480 one
  // percent is 6.4 pixels across and 4.8 pixels down.
  static void SetUpTestSuite() {
    if (Glimdpy == nullptr) {
      ASSERT_FALSE(testsupport::use_private_display().empty()) << "Xvfb did not start";
      GlimInitWindow(640, 480, 0, nullptr);
    }
  }
  // Each test starts from a reset toolkit with the logging callbacks registered, the frozen clock,
  // and the scratch directory as working directory.
  void SetUp() override {
    glim::detail::reset_toolkit();
    ASSERT_NE(GlimOuterWindow, nullptr);
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    heard.clear();
    key_time = -1;
    Glim_Register_Keyboard_Callback(on_key);
    Glim_Register_MouseClick_Callback(on_click);
    Glim_Register_MouseMove_Callback(on_move);
    glim::detail::freeze_clock();
  }
  void TearDown() override {
    glim::detail::reset_toolkit();
    ASSERT_EQ(::chdir(home_.c_str()), 0);
  }
  // Replays the bytes as a capture file; returns what the player printed.
  std::string play(const std::string &bytes) {
    spill(dir_.file("session.xml"), bytes);
    testing::internal::CaptureStdout();
    Glim_Apply_Test_Stimuli(dir_.file("session.xml").c_str());
    return testing::internal::GetCapturedStdout();
  }
  // The line the player prints before it replays a file it could open.
  std::string started() const {
    return "Applying automatic GLIM test stimulus from file '" + dir_.file("session.xml") + "'.\n";
  }

  std::string home_ = std::filesystem::current_path().string();
  testsupport::TempDir dir_;
};

const char kEnded[] = "Ended applying automatic GLIM test stimulus.\n";

// Shift goes down and up around the 'a', so the callback sees 97. The press on the button triggers
// its callback, and the clicks on the panel reach the click callback. The unknown mark is reported
// but does not stop the playback. The last click at 10 % leaves the pointer at 64 pixels.
TEST_F(Player, ReplaysEveryEventThroughTheHandlersAndShowsAnArrowMeanwhile) {
  GlimMakeButton(GlimOuterWindow, "Go", on_button, nullptr, 40, 40, 20, 20);
  GlimMakePanel(GlimOuterWindow, GLIM_PANEL_FLAT, GlimSetColor(1, 1, 1), 0, 0, 20, 20);
  // The head of the child list before playback, to show that the arrow objects are gone again
  // afterwards.
  const GlimObject *first_child = GlimOuterWindow->children;
  const std::string out = play("<t t=\"0.5\"/>\n<key press=\"1000\"/>\n<key press=\"97\"/>\n"
                               "<key release=\"1000\"/>\n"
                               "<mouse_move x=\"25\" y=\"50\" dx=\"2.5\" dy=\"-5\"/>\n"
                               "<mark />\n"
                               "<mouse_click x=\"50\" y=\"50\" state=\"0\" button=\"1\"/>\n"
                               "<mouse_click x=\"50\" y=\"50\" state=\"1\" button=\"1\"/>\n"
                               "<mouse_click x=\"10\" y=\"10\" state=\"0\"/>\n"
                               "<mouse_click x=\"10\" y=\"10\" state=\"1\"/>\n");
  EXPECT_EQ(out, started() + "Error: Unknown tag 'mark' in line 6.\n" + kEnded);
  EXPECT_EQ(heard, (std::vector<std::string>{"key 97", "move 160 240", "button", "click 1 button 1",
                                             "click 0 button 1", "click 1 button 1"}))
      << "the click without a button attribute is button 1";
  EXPECT_EQ(Glim_Get_Shift_Key(), 0) << "Shift went down and up again";
  EXPECT_EQ(Glim_MousePixX, 64);
  EXPECT_EQ(glim_test_playback, 0);
  EXPECT_EQ(GlimOuterWindow->children, first_child) << "the arrow went at the end";
}

// The press is on the title bar; the move of (-1.5625, -2.08333) percent is -10 / 6.4 and -10 /
// 4.8, and the frame's corner moves by the same amounts.
TEST_F(Player, ADragToTheUpperLeftReplaysToTheVeryPixel) {
  // A movable window dragged by its title bar 10 pixels left and 10 up, as
  // the recorder writes it for this 640 x 480 window.
  GlimObject *frame = GlimMakeWindow(GLIM_PANEL_RAISED, GlimSetColor(0, 0, 1),
                                     GlimSetColor(1, 1, 1), 40, 40, 20, 20)
                          ->parent;
  play("<mouse_click x=\"45\" y=\"40.625\" state=\"0\" button=\"1\"/>\n"
       "<mouse_move x=\"43.4375\" y=\"38.5417\" dx=\"-1.5625\" dy=\"-2.08333\"/>\n"
       "<mouse_click x=\"43.4375\" y=\"38.5417\" state=\"1\" button=\"1\"/>\n");
  EXPECT_NEAR(frame->xleft, 40 - 1.5625f, 1e-4f);
  EXPECT_NEAR(frame->ytop, 40 - 2.083333f, 1e-4f);
}

TEST_F(Player, TheArrowFollowsTheReplayedPointer) {
  // While the playback runs the arrow's lines lie on the outer window, raised
  // far above it; the keyboard callback looks at them.
  static std::vector<float> seen;
  seen.clear();
  // A lambda without captures, so it converts to the callback's function pointer; that is why seen
  // is static.
  Glim_Register_Keyboard_Callback([](signed char) {
    for (GlimObject *line : glim::detail::playback_arrow) {
      if (line != nullptr) {
        seen.insert(seen.end(), {line->xleft, line->ytop, line->xright, line->ybottom});
        seen.push_back(line->z - GlimOuterWindow->z);
      }
    }
    return 1;
  });
  play("<key press=\"97\"/>\n<mouse_move x=\"30\" y=\"40\" dx=\"0\" dy=\"0\"/>\n"
       "<key press=\"97\"/>\n");
  // Three arrow lines, each giving four coordinates and a depth, at each of the two keys: 30
  // values.
  ASSERT_EQ(seen.size(), 30u);
  // The three lines share one corner, (49, 49) at first and (29, 39) after the move to (30, 40),
  // and keep their shape; every fifth value, the depth above the outer window, is checked only to
  // be over 399.
  const std::vector<float> want = {
      49, 49, 51,    51,    0, 49, 49, 50, 49.5f, 0, 49, 49, 49.5f, 50, 0,  // where it starts
      29, 39, 30.5f, 40.5f, 0, 29, 39, 30, 39.5f, 0, 29, 39, 29.5f, 40, 0}; // after the move
  for (size_t i = 0; i < want.size(); ++i) {
    if (i % 5 == 4) {
      EXPECT_GT(seen[i], 399.0f) << i;
    } else {
      EXPECT_FLOAT_EQ(seen[i], want[i]) << i;
    }
  }
}

// The key is stamped at 2 s and the timer is due at 1 s; the timer sees key_time still -1 only
// because the player kept refreshing, timers included, while it waited. The second stamp, 1 s, has
// already passed and so causes no wait.
TEST_F(Player, WaitsForEachTimeStampWhileTheDisplayKeepsRefreshing) {
  // A timer due one second in looks at whether the key has come yet: it
  // runs only if the player refreshes the display while it waits.
  static bool key_before_timer = true;
  static int timer_runs = 0;
  timer_runs = 0;
  Glim_Set_Timer(
      [](void *) {
        ++timer_runs;
        key_before_timer = key_time >= 0;
      },
      nullptr, 1.0);
  const std::string out = play("<t t=\"2\"/>\n<key press=\"97\"/>\n<t t=\"1\"/>\n"
                               "<key press=\"98\"/>\n");
  EXPECT_EQ(out, started() + kEnded);
  EXPECT_EQ(timer_runs, 1);
  EXPECT_FALSE(key_before_timer) << "the key waited for its time";
  EXPECT_NEAR(key_time, 2.0, 0.101) << "a time already passed does not wait";
  EXPECT_EQ(heard, (std::vector<std::string>{"key 97", "key 98"}));
}

// Neither file produces an element, and both still get the start and end lines.
TEST_F(Player, EmptyAndCommentOnlyFilesReplayNothing) {
  for (const char *bytes : {"", "<!-- Button Clicked: A -->\n\n<!-- two\nlines -->\n"}) {
    EXPECT_EQ(play(bytes), started() + kEnded);
    EXPECT_TRUE(heard.empty());
  }
}

// A file that cannot be opened gets no start line or end line, and the playback flag is left at 0,
// so the next file plays.
TEST_F(Player, AMissingFileIsReportedAndLeavesThePlayerFreeForTheNextFile) {
  testing::internal::CaptureStdout();
  Glim_Apply_Test_Stimuli("no such file.xml");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error: Cannot open input file 'no such file.xml'.\n");
  EXPECT_EQ(glim_test_playback, 0);
  EXPECT_EQ(play("<key press=\"97\"/>\n"), started() + kEnded);
  EXPECT_EQ(heard, (std::vector<std::string>{"key 97"}));
}

// On Linux a directory opens for reading but the read fails; that gets its own error rather than a
// replay of nothing.
TEST_F(Player, AFileThatCannotBeReadIsReportedNotTakenForAnEmptySession) {
  testing::internal::CaptureStdout();
  Glim_Apply_Test_Stimuli(dir_.path().c_str()); // a directory opens but does not read
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Applying automatic GLIM test stimulus from file '" + dir_.path() + "'.\n" +
                "Error: Cannot read input file '" + dir_.path() + "'.\n" + kEnded);
}

// /dev/zero yields NUL bytes without end, so no line ends within the megabyte limit and the player
// stops.
TEST_F(Player, AnEndlessStreamOfBytesEndsThePlayback) {
  testing::internal::CaptureStdout();
  Glim_Apply_Test_Stimuli("/dev/zero");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Applying automatic GLIM test stimulus from file '/dev/zero'.\n"
            "Error: line 1 does not end; the rest of the file is skipped.\n" +
                std::string(kEnded));
}

// The nested call is refused with a message while the outer playback runs on to its end.
TEST_F(Player, APlaybackStartedDuringAPlaybackIsRefused) {
  Glim_Register_Keyboard_Callback([](signed char) {
    Glim_Apply_Test_Stimuli("other.xml");
    return 1;
  });
  EXPECT_EQ(play("<key press=\"97\"/>\n"),
            started() + "Apply_Test_Stimuli multiply called.\n" + kEnded);
}

// The playback waits 0.5 s, pauses until the timer at 3 s clicks Resume, then waits 1 s from the
// resume: about 4 s in all on the frozen clock.
TEST_F(Player, APauseWaitsForTheResumeButtonAndTimesThenCountFromTheResume) {
  // Three seconds into the pause a timer looks at the pause window and
  // presses and releases its Resume button through the mouse handler.
  static std::string window;
  window.clear();
  Glim_Set_Timer(
      [](void *) {
        GlimObject *frame = glim_playtest_pause_window;
        if (frame == nullptr || frame->children == nullptr) {
          window = "no pause window";
          return;
        }
        GlimObject *content = frame->children;
        // The content area is found by its kind among the frame's children.
        while (content != nullptr && content->kind != GLIM_KIND_WINDOW_CONTENT) {
          content = content->next;
        }
        GlimObject *resume = nullptr;
        // The Resume button is the last button in the content; any text objects are noted on the
        // way.
        for (GlimObject *o = content != nullptr ? content->children : nullptr; o != nullptr;
             o = o->next) {
          if (o->kind == GLIM_KIND_BUTTON) {
            resume = o;
          } else if (o->draw_kind == GLIM_DRAW_TEXT) {
            window += std::string("text '") + o->text + "' ";
          }
        }
        if (resume == nullptr) {
          window += "no button";
          return;
        }
        char look[200];
        std::snprintf(look, sizeof look, "title %g %g %g panel %g %g %g at %g %g width %g ",
                      frame->color[0], frame->color[1], frame->color[2], content->color[0],
                      content->color[1], content->color[2], frame->xleft, frame->ytop,
                      frame->xright - frame->xleft);
        window += look;
        window += std::string("button '") + resume->children->text + "'";
        // The button's centre in percent is turned into pixels at 6.4 and 4.8 per percent, then
        // pressed and released.
        Glim_MousePixX = static_cast<int>((resume->xleft + resume->xright) * 0.5f * 6.4f);
        Glim_MousePixY = static_cast<int>((resume->ytop + resume->ybottom) * 0.5f * 4.8f);
        Glim_handle_mouse_click(0, 1);
        Glim_handle_mouse_click(1, 1);
      },
      nullptr, 3.0);
  // Clock time before the playback, to measure how long the replay and pause took in all.
  const double start = glim_report_time();
  const std::string out = play("<t t=\"0.5\"/>\n<pause />\n<t t=\"1\"/>\n<key press=\"97\"/>\n");
  EXPECT_EQ(out, started() + "Script Pausing\nResuming.\n" + kEnded);
  EXPECT_EQ(window, "text 'Script Paused.' title 0 0 1 panel 0.8 0.8 0.8 at 20 20 width 50 "
                    "button 'Resume  '");
  EXPECT_EQ(glim_playtest_pause_window, nullptr);
  EXPECT_NEAR(key_time, 1.0, 0.101) << "the time after a pause counts from the resume";
  EXPECT_NEAR(glim_report_time() - start, 4.0, 0.25);
  // The Resume release reaches the click callback as a state-1 click before the key.
  EXPECT_EQ(heard, (std::vector<std::string>{"click 1 button 1", "key 97"}));
}

// 1e308 fits in a double but is still rejected as a time. The 100000 '<' line is over 998
// characters but under a megabyte, so only that line is skipped. Only the key on the last line
// plays.
TEST_F(Player, ADamagedFileIsReportedLineByLineAndTheRestStillPlays) {
  const std::string bytes = std::string("<t t=\"1e308\"/>\n<key press=\"97\"/>\x02\n") +
                            "<mouse_move x=\"1e30\" y=\"0\" dx=\"0\" dy=\"0\"/>\n" +
                            "<mouse_click x=\"5\" state=\"0\"/>\n" + std::string(100000, '<') +
                            "\n<key press=\"98\"/>\n";
  const std::string out = play(bytes);
  EXPECT_EQ(out, started() +
                     "Error: bad test time value '1e308' on line 1.\n"
                     "Error: binary byte 0x02 on line 2; line skipped.\n"
                     "Error: bad test mouse value '1e30' on line 3.\n"
                     "Error: expected 'y' attribute but found 'state' on line 4.\n"
                     "Error: line 5 is longer than 998 characters; line skipped.\n" +
                     kEnded);
  EXPECT_EQ(heard, (std::vector<std::string>{"key 98"}));
}

// The key callback removes the outer window, on which the arrow lines lie. The move that follows
// and the end of the playback must cope without them, and every arrow slot ends up null.
TEST_F(Player, AnApplicationThatClearsTheWindowDuringPlaybackLosesTheArrowSafely) {
  Glim_Register_Keyboard_Callback([](signed char) {
    Glim_RemoveObject(GlimOuterWindow);
    return 1;
  });
  EXPECT_EQ(play("<key press=\"97\"/>\n<mouse_move x=\"30\" y=\"40\" dx=\"1\" dy=\"1\"/>\n"),
            started() + kEnded);
  for (GlimObject *line : glim::detail::playback_arrow) {
    EXPECT_EQ(line, nullptr);
  }
}

} // namespace
