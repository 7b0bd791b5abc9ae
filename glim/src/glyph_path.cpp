// glyph_path.cpp - turns an SVG glyph path into contours of points with the
// curves subdivided. No GL here: font_outline.cpp draws what this returns.
#include "glyph_path.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace glim::detail {

namespace {

// Curve points at t = 0.333 and t = 0.667 (the second uses the same weights
// in reverse order); the end point follows as the third point.
constexpr double kQuadWeights[3] = {0.444889, 0.444222, 0.110889};
constexpr double kCubicWeights[4] = {0.296741, 0.444444, 0.221889, 0.036926};

constexpr int kMaxNumbers = 6; // C: three groups of two

struct CommandShape {
  int groups = 0;
  int per_group = 0;
};

// Argument groups and numbers per group of each command; nullopt-like
// {-1, -1} for a letter that is not a path command.
CommandShape shape_of(char cmd) {
  switch (std::toupper(static_cast<unsigned char>(cmd))) {
  case 'C':
    return {3, 2};
  case 'Q':
  case 'S':
    return {2, 2};
  case 'L':
  case 'M':
  case 'T':
    return {1, 2};
  case 'H':
  case 'V':
    return {1, 1};
  case 'Z':
    return {0, 0};
  default:
    return {-1, -1};
  }
}

PathPoint weighted(const double *w, const PathPoint *p, int count) {
  PathPoint r;
  for (int i = 0; i < count; ++i) {
    r.x += w[i] * p[i].x;
    r.y += w[i] * p[i].y;
  }
  return r;
}

PathPoint reflect(PathPoint about, PathPoint p) { return {2 * about.x - p.x, 2 * about.y - p.y}; }

// Reads one number at text[pos]: optional sign, digits with an optional
// fraction (or a fraction alone), optional exponent. Returns the length read,
// or 0 when the text there is not a number.
std::size_t scan_number(std::string_view text, std::size_t pos, double &value) {
  std::size_t i = pos;
  auto digit = [&](std::size_t k) {
    return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  std::size_t digits = 0;
  while (digit(i)) {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0)
    return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-'))
      ++e;
    if (digit(e)) {
      while (digit(e))
        ++e;
      i = e;
    }
  }
  // from_chars takes no leading '+'.
  std::size_t from = pos + (text[pos] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(text.data() + from, text.data() + i, value);
  if (ec != std::errc() || end != text.data() + i)
    return 0;
  return i - pos;
}

class Interpreter {
public:
  explicit Interpreter(double units_per_em) : upm_(units_per_em) {}

  ParsedPath run(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && result_.ok()) {
      unsigned char c = static_cast<unsigned char>(text[pos]);
      if (std::isspace(c) || c == ',') {
        ++pos;
      } else if (std::isdigit(c) || c == '+' || c == '-' || c == '.') {
        double v = 0.0;
        std::size_t len = scan_number(text, pos, v);
        if (len == 0)
          fail("malformed number", pos);
        else
          take_number(v, pos);
        pos += len == 0 ? 1 : len;
      } else {
        take_command(static_cast<char>(c), pos);
        ++pos;
      }
    }
    if (result_.ok() && cmd_ != 0 && count_ != 0)
      fail(std::string("path ends inside the arguments of '") + cmd_ + "'", text.size());
    return std::move(result_);
  }

private:
  void fail(std::string what, std::size_t at) {
    if (!result_.ok())
      return;
    result_.error = std::move(what);
    result_.error_offset = at;
  }

  void take_command(char c, std::size_t at) {
    CommandShape s = shape_of(c);
    if (s.groups < 0) {
      fail(std::string("unsupported path command '") + c + "'", at);
      return;
    }
    if (cmd_ != 0 && count_ != 0) {
      fail(std::string("'") + cmd_ + "' is missing arguments", at);
      return;
    }
    cmd_ = c;
    shape_ = s;
    count_ = 0;
    if (s.groups == 0)
      execute();
  }

  void take_number(double v, std::size_t at) {
    if (cmd_ == 0 || shape_.groups == 0) {
      fail("number without a command to take it", at);
      return;
    }
    v /= upm_;
    bool relative = std::islower(static_cast<unsigned char>(cmd_)) && !contour_.empty();
    if (relative) {
      int slot = count_ % shape_.per_group;
      char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd_)));
      if (up == 'V' || slot == 1)
        v += cur_.y;
      else
        v += cur_.x;
    }
    // A coordinate the tessellator cannot take (a huge number, or a tiny
    // units per em of a font file) would reach GL as infinity or NaN.
    if (!std::isfinite(v) || std::fabs(v) > kMaxPathCoord) {
      fail("coordinate out of range", at);
      return;
    }
    num_[count_++] = v;
    if (count_ == shape_.groups * shape_.per_group) {
      execute();
      count_ = 0;
    }
  }

  PathPoint arg(int group) const { return {num_[2 * group], num_[2 * group + 1]}; }

  void append(PathPoint p) { contour_.push_back(p); }

  void quad(PathPoint p1, PathPoint p2) {
    const PathPoint p[3] = {cur_, p1, p2};
    const PathPoint r[3] = {p2, p1, cur_};
    append(weighted(kQuadWeights, p, 3));
    append(weighted(kQuadWeights, r, 3));
    append(p2);
    quad_reflect_ = reflect(p2, p1);
    last_kind_ = 'Q';
    cur_ = p2;
  }

  void cubic(PathPoint p1, PathPoint p2, PathPoint p3) {
    const PathPoint p[4] = {cur_, p1, p2, p3};
    const PathPoint r[4] = {p3, p2, p1, cur_};
    append(weighted(kCubicWeights, p, 4));
    append(weighted(kCubicWeights, r, 4));
    append(p3);
    cubic_reflect_ = reflect(p3, p2);
    last_kind_ = 'C';
    cur_ = p3;
  }

  void flush_open_contour() {
    if (contour_.size() > 1)
      result_.contours.push_back({std::move(contour_), false});
    contour_.clear();
  }

  void execute() {
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd_)));
    if (up == 'M') {
      flush_open_contour();
      cur_ = arg(0);
      append(cur_);
      last_kind_ = 0;
      // Further coordinate pairs after a moveto are linetos.
      cmd_ = cmd_ == 'm' ? 'l' : 'L';
      shape_ = shape_of(cmd_);
      return;
    }
    if (contour_.empty())
      return; // nothing to draw from before the first moveto
    char kind = 0;
    switch (up) {
    case 'L':
      cur_ = arg(0);
      append(cur_);
      break;
    case 'H':
      cur_ = {num_[0], cur_.y};
      append(cur_);
      break;
    case 'V':
      cur_ = {cur_.x, num_[0]};
      append(cur_);
      break;
    case 'Q':
      quad(arg(0), arg(1));
      kind = 'Q';
      break;
    case 'T':
      // Without a curve just before, the control point is the current point.
      quad(last_kind_ == 'Q' ? quad_reflect_ : cur_, arg(0));
      kind = 'Q';
      break;
    case 'C':
      cubic(arg(0), arg(1), arg(2));
      kind = 'C';
      break;
    case 'S':
      cubic(last_kind_ == 'C' ? cubic_reflect_ : cur_, arg(0), arg(1));
      kind = 'C';
      break;
    case 'Z': {
      PathPoint first = contour_.front();
      result_.contours.push_back({std::move(contour_), true});
      contour_.assign(1, first);
      cur_ = first;
      break;
    }
    default:
      break;
    }
    last_kind_ = kind;
  }

  double upm_;
  ParsedPath result_;
  std::vector<PathPoint> contour_; // the open contour; empty before any moveto
  PathPoint cur_;
  PathPoint quad_reflect_;
  PathPoint cubic_reflect_;
  char last_kind_ = 0; // 'Q' or 'C' right after a curve, else 0
  char cmd_ = 0;
  CommandShape shape_;
  int count_ = 0;
  double num_[kMaxNumbers] = {};
};

} // namespace

ParsedPath parse_glyph_path(std::string_view path, double units_per_em) {
  if (!(units_per_em > 0.0))
    units_per_em = 1.0;
  return Interpreter(units_per_em).run(path);
}

} // namespace glim::detail
