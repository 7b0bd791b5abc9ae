// netpbm.cpp - the Netpbm reader: P2, P3, P5 and P6 from bytes in memory,
// any maximum value up to 65535 (two bytes a sample above 255), every sample
// scaled to 0..255. It never reads outside the bytes it is given, checks the
// size before it makes room for the pixels, and says what is wrong with a
// file it refuses. The image cache (image.cpp) reads files and converter
// output into memory and hands them here.
#include "glim_internal.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace {

using glim::detail::kMaxImagePixels;
using glim::detail::NetpbmImage;
using glim::detail::NetpbmStatus;

class Reader {
public:
  explicit Reader(std::span<const unsigned char> b) : b_(b) {}
  bool at_end() const { return pos_ >= b_.size(); }
  std::size_t left() const { return b_.size() - pos_; }
  unsigned char peek() const { return b_[pos_]; }
  const unsigned char *here() const { return b_.data() + pos_; }
  void skip(std::size_t n) { pos_ += n; }

  // White space and "#" comment lines.
  void skip_space() {
    while (!at_end()) {
      if (std::isspace(peek())) {
        ++pos_;
      } else if (peek() == '#') {
        while (!at_end() && peek() != '\n') {
          ++pos_;
        }
      } else {
        return;
      }
    }
  }

  enum class Num { Ok, Missing, End, TooBig };
  // A decimal number after white space and comments, at most `limit`.
  Num number(long long limit, long long *value) {
    skip_space();
    if (at_end()) {
      return Num::End;
    }
    if (!std::isdigit(peek())) {
      return Num::Missing;
    }
    long long v = 0;
    while (!at_end() && std::isdigit(peek())) {
      v = v * 10 + (peek() - '0');
      if (v > limit) {
        return Num::TooBig;
      }
      ++pos_;
    }
    *value = v;
    return Num::Ok;
  }

private:
  std::span<const unsigned char> b_;
  std::size_t pos_ = 0;
};

// A sample of 0..maxval as 0..255 (values above maxval count as maxval).
unsigned char scale_sample(long long v, long long maxval) {
  v = std::min(v, maxval);
  if (maxval == 255) {
    return static_cast<unsigned char>(v);
  }
  return static_cast<unsigned char>((v * 255 + maxval / 2) / maxval);
}

} // namespace

namespace glim::detail {

NetpbmStatus parse_netpbm(std::span<const unsigned char> bytes, NetpbmImage &out) {
  out = NetpbmImage{};
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') {
    return NetpbmStatus::NotNetpbm;
  }
  const char kind = static_cast<char>(bytes[1]);
  if (kind == '1' || kind == '4') {
    return NetpbmStatus::Bitmap;
  }
  Reader r(bytes.subspan(2));
  constexpr long long kIntMax = 2147483647;
  long long width = 0;
  long long height = 0;
  long long maxval = 0;
  if (r.number(kIntMax, &width) != Reader::Num::Ok ||
      r.number(kIntMax, &height) != Reader::Num::Ok) {
    return NetpbmStatus::BadHeader;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  if (width == 0 || height == 0 || width * height > kMaxImagePixels) {
    return NetpbmStatus::TooLarge;
  }
  if (r.number(65535, &maxval) != Reader::Num::Ok || maxval == 0) {
    return NetpbmStatus::BadHeader;
  }
  const bool binary = kind == '5' || kind == '6';
  const int channels = (kind == '3' || kind == '6') ? 3 : 1;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (!binary && r.left() / static_cast<std::size_t>(channels) < pixels) {
    // Every plain sample takes a byte at least: no room is made for pixels
    // that cannot be there.
    return NetpbmStatus::Truncated;
  }
  if (binary) {
    // Exactly one white-space character ends the header.
    if (r.at_end()) {
      return NetpbmStatus::Truncated;
    }
    if (!std::isspace(r.peek())) {
      return NetpbmStatus::BadHeader;
    }
    r.skip(1);
    const std::size_t sample_bytes = maxval > 255 ? 2 : 1;
    if (r.left() / sample_bytes / static_cast<std::size_t>(channels) < pixels) {
      return NetpbmStatus::Truncated;
    }
  }
  try {
    out.rgb.resize(pixels * 3);
  } catch (const std::bad_alloc &) {
    return NetpbmStatus::TooLarge;
  }
  unsigned char *dst = out.rgb.data();
  if (binary) {
    const unsigned char *src = r.here();
    const bool wide = maxval > 255;
    for (std::size_t p = 0; p < pixels; ++p) {
      unsigned char px[3];
      for (int c = 0; c < channels; ++c) {
        long long v = *src++;
        if (wide) {
          v = (v << 8) | *src++;
        }
        px[c] = scale_sample(v, maxval);
      }
      for (int c = 0; c < 3; ++c) {
        *dst++ = px[channels == 3 ? c : 0];
      }
    }
    return NetpbmStatus::Ok;
  }
  for (std::size_t p = 0; p < pixels; ++p) {
    unsigned char px[3];
    for (int c = 0; c < channels; ++c) {
      long long v = 0;
      const Reader::Num got = r.number(65535, &v);
      if (got != Reader::Num::Ok) {
        out.rgb = {};
        return got == Reader::Num::End ? NetpbmStatus::Truncated : NetpbmStatus::BadSample;
      }
      px[c] = scale_sample(v, maxval);
    }
    for (int c = 0; c < 3; ++c) {
      *dst++ = px[channels == 3 ? c : 0];
    }
  }
  return NetpbmStatus::Ok;
}

} // namespace glim::detail
