// fontgen.cpp - build-time generator of the outline font tables: reads a
// TrueType font with FreeType and writes the 95 printable ASCII glyphs as
// path strings (M, l, h, v, q, t, z; 2000 units per em; y up) and their
// advances into a C++ source. The toolkit compiles that source; drawing the
// paths is font_outline.cpp's business.
//
// usage: glim_fontgen FONT.ttf OUTPUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;
constexpr int kUnitsPerEm = 2000;
// Coordinates are kept in half units so that the implied on-curve midpoint
// between two off-curve points is exact, and so is the reflected control
// point that a "t" relies on.
constexpr long kSub = 2;
// The toolkit's glyph lists put 0.1 em of pen space before every glyph. The
// generator takes half of it back (shifting the outline left and shortening
// the advance): the outline strips drawn around each glyph make small text
// about a pixel bolder, and the other half keeps such letters apart.
constexpr double kPenGapEm = 0.05;

struct Pt {
  long x = 0; // half units
  long y = 0;
  bool operator==(const Pt &o) const { return x == o.x && y == o.y; }
};

struct Node {
  Pt p;
  bool on = true;
};

// One number in half units, printed as the shortest decimal; a minus sign
// separates it from the previous number, otherwise a blank does.
void put_number(std::string &out, long half, bool first) {
  if (!first && half >= 0)
    out += ' ';
  if (half < 0) {
    out += '-';
    half = -half;
  }
  out += std::to_string(half / kSub);
  if (half % kSub)
    out += ".5";
}

class PathWriter {
public:
  explicit PathWriter(std::string &out) : out_(out) {}

  void move_to(Pt p) {
    out_ += 'M';
    put_number(out_, p.x, true);
    put_number(out_, p.y, false);
    cur_ = p;
    have_ctrl_ = false;
  }

  void line_to(Pt p) {
    long dx = p.x - cur_.x, dy = p.y - cur_.y;
    if (dx == 0 && dy == 0)
      return;
    if (dy == 0) {
      out_ += 'h';
      put_number(out_, dx, true);
    } else if (dx == 0) {
      out_ += 'v';
      put_number(out_, dy, true);
    } else {
      out_ += 'l';
      put_number(out_, dx, true);
      put_number(out_, dy, false);
    }
    cur_ = p;
    have_ctrl_ = false;
  }

  void quad_to(Pt ctrl, Pt p) {
    Pt reflected{2 * cur_.x - last_ctrl_.x, 2 * cur_.y - last_ctrl_.y};
    if (have_ctrl_ && reflected == ctrl) {
      out_ += 't';
      put_number(out_, p.x - cur_.x, true);
      put_number(out_, p.y - cur_.y, false);
    } else {
      out_ += 'q';
      put_number(out_, ctrl.x - cur_.x, true);
      put_number(out_, ctrl.y - cur_.y, false);
      put_number(out_, p.x - cur_.x, false);
      put_number(out_, p.y - cur_.y, false);
    }
    cur_ = p;
    last_ctrl_ = ctrl;
    have_ctrl_ = true;
  }

  void close() { out_ += 'z'; }

private:
  std::string &out_;
  Pt cur_;
  Pt last_ctrl_;
  bool have_ctrl_ = false;
};

Pt midpoint(Pt a, Pt b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Writes one TrueType contour: lines between on-curve points, one quadratic
// per off-curve point, implied on-curve points between two off-curve ones.
// The last segment returns explicitly to the start before the z, so the
// outline strip drawn from the points is closed too.
bool write_contour(std::vector<Node> nodes, std::string &out) {
  if (nodes.size() < 2)
    return true;
  // Midpoints between consecutive off-curve points become explicit on-curve
  // nodes; half units keep them exact only if the points are on the whole
  // grid, which they are.
  std::vector<Node> full;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node &a = nodes[i];
    const Node &b = nodes[(i + 1) % nodes.size()];
    full.push_back(a);
    if (!a.on && !b.on)
      full.push_back({midpoint(a.p, b.p), true});
  }
  size_t start = 0;
  while (start < full.size() && !full[start].on)
    ++start;
  if (start == full.size())
    return false; // cannot happen after the midpoints; kept as a guard
  PathWriter w(out);
  w.move_to(full[start].p);
  const Node *ctrl = nullptr;
  for (size_t k = 1; k <= full.size(); ++k) {
    const Node &n = full[(start + k) % full.size()];
    if (!n.on) {
      ctrl = &n;
      continue;
    }
    if (ctrl)
      w.quad_to(ctrl->p, n.p);
    else
      w.line_to(n.p);
    ctrl = nullptr;
  }
  w.close();
  return true;
}

struct Glyph {
  std::string path;
  double advance = 0.0;
};

bool convert_glyph(FT_Face face, int code, Glyph &g) {
  if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
    std::fprintf(stderr, "fontgen: cannot load the glyph of code %d\n", code);
    return false;
  }
  const double scale = static_cast<double>(kUnitsPerEm) / face->units_per_EM;
  const long shift = std::lround(kPenGapEm * kUnitsPerEm);
  const FT_Outline &ol = face->glyph->outline;
  int first = 0;
  for (int c = 0; c < ol.n_contours; ++c) {
    int last = ol.contours[c];
    std::vector<Node> nodes;
    for (int i = first; i <= last; ++i) {
      int tag = FT_CURVE_TAG(ol.tags[i]);
      if (tag == FT_CURVE_TAG_CUBIC) {
        std::fprintf(stderr, "fontgen: code %d has cubic curves; need a TrueType font\n", code);
        return false;
      }
      long x = std::lround(ol.points[i].x * scale) - shift;
      long y = std::lround(ol.points[i].y * scale);
      nodes.push_back({{x * kSub, y * kSub}, tag == FT_CURVE_TAG_ON});
    }
    if (!write_contour(std::move(nodes), g.path)) {
      std::fprintf(stderr, "fontgen: code %d has a contour without points\n", code);
      return false;
    }
    first = last + 1;
  }
  g.advance = static_cast<double>(face->glyph->advance.x) / face->units_per_EM - kPenGapEm;
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "fontgen: FreeType did not start\n");
    return 1;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(lib, argv[1], 0, &face)) {
    std::fprintf(stderr, "fontgen: cannot open the font %s\n", argv[1]);
    FT_Done_FreeType(lib);
    return 1;
  }
  std::vector<Glyph> glyphs(kLastCode - kFirstCode + 1);
  bool ok = true;
  for (int code = kFirstCode; code <= kLastCode && ok; ++code)
    ok = convert_glyph(face, code, glyphs[code - kFirstCode]);
  std::string family = face->family_name ? face->family_name : "?";
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  if (!ok)
    return 1;

  std::string text;
  text += "// Generated at build time by glim_fontgen from " + family + " (" + argv[1] +
          ").\n// Do not edit; the outline font tables of the toolkit.\n";
  text += "#include \"glim.h\"\n\nconst char *const Glim_SansFont_Paths[95] = {\n";
  for (int code = kFirstCode; code <= kLastCode; ++code)
    text += "    /* " + std::to_string(code) + " */ \"" + glyphs[code - kFirstCode].path + "\",\n";
  text += "};\n\nconst float Glim_SansFont_x_adv[95] = {\n";
  for (int code = kFirstCode; code <= kLastCode; ++code) {
    char num[32];
    std::snprintf(num, sizeof num, "%.4ff", glyphs[code - kFirstCode].advance);
    text += "    /* " + std::to_string(code) + " */ " + num + ",\n";
  }
  text += "};\n";

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
