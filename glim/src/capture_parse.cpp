// capture_parse.cpp - the reader of test capture files: bytes in, checked
// elements and error lines out, nothing else. The player (capture.cpp) pulls
// elements from it and applies them; a fuzz target can feed it any bytes
// from memory. It never holds more than one line of the input.
#include "glim_internal.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

using glim::detail::CaptureElement;

// The most a replayed time stamp may lie ahead: no recorded stretch between
// two pauses lasts a day, and a larger stamp would stall the player.
constexpr double kLongestStretch = 86400.0;
// Pointer positions and movements in window percent: every real event lies
// within a hundred window sizes, and the pixel arithmetic stays in range.
constexpr float kFarthestPosition = 10000.0f;
// A line that goes on past this many bytes is taken for one that never ends.
constexpr size_t kEndlessLine = size_t{1} << 20;

static_assert(glim::detail::kCaptureMaxLine == 998, "the long-line report names the limit");

// What separates words. Lines are read without their line feed; a carriage
// return (of a file that went through another system) separates too.
bool separator(char c) {
  switch (c) {
  case ' ':
  case '\t':
  case '<':
  case '>':
  case '=':
  case '"':
  case '\r':
    return true;
  default:
    return false;
  }
}

// A control byte that no capture line holds (tab and carriage return may).
bool binary_byte(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7f; }

std::optional<int> parse_int(std::string_view w) {
  int v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (w.empty() || ec != std::errc() || end != w.data() + w.size()) {
    return std::nullopt;
  }
  return v;
}

std::optional<double> parse_double(std::string_view w, double limit) {
  double v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (w.empty() || ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) ||
      std::fabs(v) > limit) {
    return std::nullopt;
  }
  return v;
}

// Appends one report: format holds a %s for the word and then, if any, a
// %ld for the line.
void report(std::string *messages, const char *format, std::string_view word, long line) {
  const std::string w(word);
  const int n = std::snprintf(nullptr, 0, format, w.c_str(), line);
  if (n <= 0) {
    return;
  }
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, w.c_str(), line);
  text.resize(static_cast<size_t>(n));
  *messages += text;
}

} // namespace

namespace glim::detail {

CaptureReader::CaptureReader(std::FILE *file) : file_(file), eof_(file == nullptr) {}

CaptureReader::CaptureReader(std::string_view bytes) : bytes_(bytes) {}

int CaptureReader::get_byte() {
  if (file_ != nullptr) {
    return std::getc(file_);
  }
  return byte_pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[byte_pos_++]) : EOF;
}

// Reads one line into the buffer, without its line feed. A line that is too
// long or holds a binary byte is reported and read as empty, so that no part
// of it is taken for an element. False at the end of the input.
bool CaptureReader::read_line(std::string *messages) {
  buf_.clear();
  pos_ = 0;
  if (eof_) {
    return false;
  }
  size_t dropped = 0;
  int binary = -1;
  int c = get_byte();
  if (c == EOF) {
    eof_ = true;
    return false;
  }
  while (c != EOF && c != '\n' && dropped <= kEndlessLine) {
    if (buf_.size() < kCaptureMaxLine) {
      buf_ += static_cast<char>(c);
      if (binary < 0 && binary_byte(static_cast<unsigned char>(c))) {
        binary = c;
      }
    } else {
      ++dropped; // the rest of the line is read and dropped
    }
    c = get_byte();
  }
  if (c == EOF) {
    eof_ = true;
  }
  ++line_;
  if (dropped > kEndlessLine) {
    // No capture file has such a line (a device or a stream of junk, say):
    // reading on could take for ever.
    report(messages, "Error: line %s does not end; the rest of the file is skipped.\n",
           std::to_string(line_), line_);
    buf_.clear();
    eof_ = true;
  } else if (dropped > 0) {
    report(messages, "Error: line %s is longer than 998 characters; line skipped.\n",
           std::to_string(line_), line_);
    buf_.clear();
  } else if (binary >= 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned>(binary));
    report(messages, "Error: binary byte %s on line %ld; line skipped.\n", hex, line_);
    buf_.clear();
  }
  return true;
}

// Reads lines until one holds an element's "<". False at the end.
bool CaptureReader::refill(std::string *messages) {
  while (read_line(messages)) {
    if (buf_.find('<') != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The next word of the buffer; empty when it runs dry. Inside a comment the
// words go on over the following lines (empty only at the end).
std::string_view CaptureReader::word(bool in_comment, std::string *messages) {
  for (;;) {
    while (pos_ < buf_.size() && separator(buf_[pos_])) {
      ++pos_;
    }
    if (pos_ < buf_.size()) {
      break;
    }
    if (!in_comment || !read_line(messages)) {
      return {};
    }
  }
  const size_t start = pos_;
  while (pos_ < buf_.size() && !separator(buf_[pos_])) {
    ++pos_;
  }
  return std::string_view(buf_).substr(start, pos_ - start);
}

// Skips a comment's words up to its closing "--" (or the end).
void CaptureReader::skip_comment(std::string *messages) {
  for (;;) {
    const std::string_view w = word(true, messages);
    if (w.empty() || w == "--") {
      return;
    }
  }
}

std::optional<CaptureElement> CaptureReader::element(std::string_view tag, std::string *messages) {
  CaptureElement e;
  e.line = line_;
  // Reads the next attribute, which must be `name`, as a number within
  // limit; reports it and gives none otherwise.
  auto attribute = [&](const char *name, const char *bad_value, double limit,
                       bool integer) -> std::optional<double> {
    const std::string_view n = word(false, messages);
    if (n != name) {
      const std::string format =
          std::string("Error: expected '") + name + "' attribute but found '%s' on line %ld.\n";
      report(messages, format.c_str(), n, line_);
      return std::nullopt;
    }
    const std::string_view v = word(false, messages);
    std::optional<double> value;
    if (integer) {
      if (const auto i = parse_int(v)) {
        value = *i;
      }
    } else {
      value = parse_double(v, limit);
    }
    if (!value) {
      report(messages, bad_value, v, line_);
    }
    return value;
  };

  if (tag == "t") {
    word(false, messages); // the attribute's name says nothing more
    const std::string_view v = word(false, messages);
    const auto t = parse_double(v, kLongestStretch);
    if (!t) {
      report(messages, "Error: bad test time value '%s' on line %ld.\n", v, line_);
      return std::nullopt;
    }
    e.tag = CaptureElement::Tag::Time;
    e.time = *t;
    return e;
  }
  if (tag == "key") {
    const std::string_view name = word(false, messages);
    const std::string_view v = word(false, messages);
    const auto code = parse_int(v);
    if (!code) {
      report(messages, "Error: bad test key value '%s' on line %ld.\n", v, line_);
      return std::nullopt;
    }
    e.code = *code;
    if (name == "press") {
      e.tag = CaptureElement::Tag::KeyPress;
    } else if (name == "release") {
      e.tag = CaptureElement::Tag::KeyRelease;
    } else {
      return std::nullopt; // some other attribute of a key: nothing to do
    }
    return e;
  }
  if (tag == "mouse_click") {
    const auto x =
        attribute("x", "Error: bad mouse x value '%s' on line %ld.\n", kFarthestPosition, false);
    if (!x) {
      return std::nullopt;
    }
    const auto y = attribute("y", "Error: bad test mouse y value '%s' on line %ld.\n",
                             kFarthestPosition, false);
    if (!y) {
      return std::nullopt;
    }
    const auto state =
        attribute("state", "Error: bad test mouse state value '%s' on line %ld.\n", 0, true);
    if (!state) {
      return std::nullopt;
    }
    e.tag = CaptureElement::Tag::MouseClick;
    e.x = static_cast<float>(*x);
    e.y = static_cast<float>(*y);
    e.state = static_cast<int>(*state);
    if (word(false, messages) == "button") {
      const std::string_view v = word(false, messages);
      const auto button = parse_int(v);
      if (!button) {
        report(messages, "Error: bad test mouse button value '%s' on line %ld.\n", v, line_);
        return std::nullopt;
      }
      e.button = *button;
    }
    return e;
  }
  if (tag == "mouse_move") {
    const char *bad = "Error: bad test mouse value '%s' on line %ld.\n";
    const char *names[] = {"x", "y", "dx", "dy"};
    float *fields[] = {&e.x, &e.y, &e.dx, &e.dy};
    for (int i = 0; i < 4; ++i) {
      const auto v = attribute(names[i], bad, kFarthestPosition, false);
      if (!v) {
        return std::nullopt;
      }
      *fields[i] = static_cast<float>(*v);
    }
    e.tag = CaptureElement::Tag::MouseMove;
    return e;
  }
  if (tag == "pause") {
    e.tag = CaptureElement::Tag::Pause;
    return e;
  }
  if (!tag.empty()) {
    report(messages, "Error: Unknown tag '%s' in line %ld.\n", tag, line_);
  }
  return std::nullopt;
}

std::optional<CaptureElement> CaptureReader::next(std::string *messages) {
  for (;;) {
    if (pos_ >= buf_.size() && !refill(messages)) {
      return std::nullopt;
    }
    std::string_view tag = word(false, messages);
    while (tag == "!--") {
      skip_comment(messages);
      tag = word(false, messages);
    }
    // The tag is a view of the buffer; copy it before anything reads on.
    const std::string t(tag);
    std::optional<CaptureElement> e = element(t, messages);
    // The rest of the element is dropped: on to the next "<" of the line.
    const size_t lt = buf_.find('<', pos_);
    pos_ = lt == std::string::npos ? buf_.size() : lt;
    if (e) {
      return e;
    }
    if (eof_ && pos_ >= buf_.size()) {
      return std::nullopt;
    }
  }
}

} // namespace glim::detail
