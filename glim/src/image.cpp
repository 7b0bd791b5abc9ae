// image.cpp - the image cache: Netpbm files read from memory, other formats
// through the Netpbm converters (run without a shell, the file on their
// standard input, their output read through a pipe), images from a matrix,
// power-of-two textures, snapshots of the window as PPM files and movie
// frames. Drawing an image rectangle is drawers.cpp's.
#include "glim_internal.h"

#include <GL/gl.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

// The environment the converters are spawned with, so they see this process's PATH and settings.
extern char **environ;

namespace {

using glim::detail::kMaxImagePixels;
using glim::detail::NetpbmImage;
using glim::detail::NetpbmStatus;

// Files and converter output are read into memory up to this size: more
// than the largest image allowed takes in any Netpbm form but the plainest.
constexpr std::size_t kMaxInputBytes = std::size_t{512} << 20;
// Largest side that a matrix image is squared to, whatever the GL limit is.
constexpr int kMatrixSideCap = 2048;
// Texture side assumed when there is no GL context to ask, or the query gives nothing positive.
constexpr int kFallbackMaxTexture = 2048;

// ---- the Netpbm reader ---------------------------------------------------------

class Reader {
public:
  // Reads forward through a byte span without copying it; peek and here assume at_end() is false.
  explicit Reader(std::span<const unsigned char> b) : b_(b) {}
  bool at_end() const { return pos_ >= b_.size(); }
  std::size_t left() const { return b_.size() - pos_; }
  unsigned char peek() const { return b_[pos_]; }
  const unsigned char *here() const { return b_.data() + pos_; }
  void skip(std::size_t n) { pos_ += n; }

  // White space and "#" comment lines.
  void skip_space() {
    // A '#' skips up to the newline but not past it; the next turn takes that newline as white
    // space, and a comment at the very end just reaches at_end().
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

  // Ok sets the value; Missing means a non-digit stands where a number should; End means the bytes
  // ran out first; TooBig means the digits passed the limit.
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
      // The check runs after every digit, so v is at most limit before the next multiply and long
      // long cannot overflow; with limit 65535, "65536" stops as TooBig on its last digit.
      if (v > limit) {
        return Num::TooBig;
      }
      ++pos_;
    }
    *value = v;
    // The value is written only on Ok; on any other result the caller's variable keeps what it
    // had.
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
  // Rounds to nearest: with maxval 15 and v 7, (1785 + 7) / 15 = 119. maxval is never 0 here
  // because parse_netpbm refuses it.
  return static_cast<unsigned char>((v * 255 + maxval / 2) / maxval);
}

// ---- files and converters ---------------------------------------------------------

class Fd {
public:
  // Owns one descriptor and closes it on reset or destruction; -1 means none. Copying is deleted
  // so two owners never close the same number.
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }

private:
  int fd_;
};

enum class ReadResult { Ok, Error, TooLarge };

// Everything the descriptor gives up to kMaxInputBytes.
ReadResult read_all(int fd, std::vector<unsigned char> &out) {
  out.clear();
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is retried rather than counted as a failure.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return ReadResult::Error;
    }
    if (n == 0) {
      return ReadResult::Ok;
    }
    // Checked before appending, so out never grows past kMaxInputBytes.
    if (out.size() + static_cast<std::size_t>(n) > kMaxInputBytes) {
      return ReadResult::TooLarge;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
}

// Runs a Netpbm converter with the open file as its standard input (so the
// file's name never reaches a command line) and collects its standard
// output through a pipe. False when it cannot be started, fails, or writes
// more than kMaxInputBytes.
bool run_converter(const char *program, int input_fd, std::vector<unsigned char> &out) {
  int p[2];
  // Both pipe ends close on exec, so the child keeps only the copies that dup2 puts on descriptors
  // 0 and 1, which do not carry that flag.
  if (::pipe2(p, O_CLOEXEC) != 0) {
    return false;
  }
  Fd read_end(p[0]);
  Fd write_end(p[1]);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    return false;
  }
  posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  char *argv[] = {const_cast<char *>(program), nullptr};
  pid_t pid = -1;
  // posix_spawnp looks the program up along PATH; its only argument is its own name.
  const int rc = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must close before reading, or read_all would never see end
  // of file once the child exits.
  write_end.reset();
  if (rc != 0) {
    return false;
  }
  const ReadResult got = read_all(read_end.get(), out);
  // On an error or overflow the child is killed, so it cannot block forever writing into a pipe
  // that nobody reads.
  if (got != ReadResult::Ok) {
    ::kill(pid, SIGKILL);
  }
  read_end.reset();
  int status = 0;
  // The child is reaped on every path, even after a kill, and the wait is retried when a signal
  // interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return got == ReadResult::Ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The converter a file name asks for by its ending, or null.
const char *converter_for(const char *filename) {
  // Case is ignored by upper-casing a copy; each pattern is searched anywhere in the name, and
  // JPEG is tried before GIF and PNG.
  std::string upper(filename);
  for (char &c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (upper.find(".JPG") != std::string::npos || upper.find(".JPEG") != std::string::npos) {
    return "jpegtopnm";
  }
  if (upper.find(".GIF") != std::string::npos) {
    return "giftopnm";
  }
  if (upper.find(".PNG") != std::string::npos) {
    return "pngtopnm";
  }
  return nullptr;
}

bool has_netpbm_magic(const std::vector<unsigned char> &b) {
  // The same first test that parse_netpbm makes; here it only decides whether a converter is
  // needed.
  return b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6';
}

// Prints why a parse failed; the caller returns no image.
void report(NetpbmStatus status, const NetpbmImage &img, const char *filename) {
  // One message per status; TooLarge prints the width and height that parse_netpbm stored before
  // rejecting them.
  switch (status) {
  case NetpbmStatus::Ok:
    break;
  case NetpbmStatus::NotNetpbm:
    std::printf("GLIM ERROR: Could not read or convert '%s'.\n", filename);
    break;
  case NetpbmStatus::Bitmap:
    std::printf("ERROR: Bad PBM image file '%s'.\n", filename);
    break;
  case NetpbmStatus::BadHeader:
    std::printf("Glim Error: Bad header in image file '%s'.\n", filename);
    break;
  case NetpbmStatus::TooLarge:
    std::printf("Glim Error: Image size %d x %d out of range.\n", img.width, img.height);
    break;
  case NetpbmStatus::Truncated:
    std::printf("Glim Error: Image file '%s' is truncated.\n", filename);
    break;
  case NetpbmStatus::BadSample:
    std::printf("Glim Error: Bad pixel value in image file '%s'.\n", filename);
    break;
  }
}

// ---- the cache -------------------------------------------------------------------

// Images read while glim_realize_image is 0: not cached and no texture, but
// still the toolkit's to free (Glim_Dispose_Image, reset).
GlimImage *unrealised_images = nullptr;

void delete_gl(GlimImage *img) {
  // A texture is deleted only when one was made and a display exists; uploaded is cleared either
  // way, so the next upload makes a new texture.
  if (img->uploaded && Glimdpy != nullptr) {
    const GLuint tex = static_cast<GLuint>(img->texture_id);
    glDeleteTextures(1, &tex);
  }
  img->uploaded = false;
}

// The caller must already have unlinked the record from its list.
void free_image(GlimImage *img) {
  delete_gl(img);
  if (img->display_list != 0 && Glimdpy != nullptr) {
    glDeleteLists(img->display_list, 1);
  }
  delete img;
}

GlimImage *find_in(GlimImage *list, const char *name) {
  for (GlimImage *i = list; i != nullptr; i = i->next) {
    if (i->name == name) {
      return i;
    }
  }
  return nullptr;
}

bool unlink_from(GlimImage **head, GlimImage *img) {
  // Walks the links rather than the records, so the head itself can be rewritten; false when img
  // is not in the list.
  for (GlimImage **link = head; *link != nullptr; link = &(*link)->next) {
    if (*link == img) {
      *link = img->next;
      return true;
    }
  }
  return false;
}

int max_texture_size() {
  GLint m = 0;
  if (Glimdpy != nullptr) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m);
  }
  return m > 0 ? m : kFallbackMaxTexture;
}

// The smallest power of two not below s, starting from 2 and never above cap: s 100 with cap 2048
// gives 128, s 5000 gives 2048, s 1 gives 2.
int power_of_two_at_least(int s, int cap) {
  int n = 2;
  while (n < s && n < cap) {
    n *= 2;
  }
  return std::min(n, cap);
}

// Resamples to a square side n and makes the texture that size.
void make_square(GlimImage *img, int n) {
  // Afterwards the buffer, the texture and the texel count all use side n, so realise copies the
  // whole buffer.
  img->rgb =
      glim::detail::resample_square(img->rgb.data(), img->buffer_width, img->buffer_height, n);
  img->buffer_width = img->buffer_height = n;
  img->texture_rows = img->texture_columns = n;
  img->texel_count = n * n;
}

// Builds the RGBA texels and, when a GL context exists, the texture and
// its display list; without one that waits for the first draw.
void upload(GlimImage *img) {
  // Without a display nothing is made; uploaded stays false, and image_display_list calls this
  // again on the first draw.
  if (Glimdpy == nullptr) {
    return;
  }
  // Deleting the earlier texture first keeps a re-upload from leaking it; the display list number
  // is kept and recompiled.
  delete_gl(img);
  if (img->display_list == 0) {
    img->display_list = glGenLists(1);
  }
  // The unpack alignment is saved, set to 1 for this upload and restored afterwards, so other
  // uploads keep their setting.
  GLint saved_alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  // texture_id now holds the GL texture name, replacing the number that new_record gave it.
  img->texture_id = static_cast<int>(tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img->texture_columns, img->texture_rows, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, img->rgba.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);
  // The list only binds this texture; calling it is how drawing selects the image.
  glNewList(img->display_list, GL_COMPILE);
  glBindTexture(GL_TEXTURE_2D, tex);
  glEndList();
  img->uploaded = true;
}

// The RGBA texels from the RGB buffer, alpha 255, then the texture.
void realise(GlimImage *img) {
  const int rows = img->texture_rows;
  const int cols = img->texture_columns;
  // Zero-filled first, so any texel outside the buffer stays black with alpha 0; the copy covers
  // only where buffer and texture overlap.
  img->rgba.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 4, 0);
  const int copy_rows = std::min(rows, img->buffer_height);
  const int copy_cols = std::min(cols, img->buffer_width);
  for (int r = 0; r < copy_rows; ++r) {
    const unsigned char *src =
        img->rgb.data() + static_cast<std::size_t>(r) * img->buffer_width * 3;
    unsigned char *dst = img->rgba.data() + static_cast<std::size_t>(r) * cols * 4;
    for (int c = 0; c < copy_cols; ++c) {
      dst[4 * c] = src[3 * c];
      dst[4 * c + 1] = src[3 * c + 1];
      dst[4 * c + 2] = src[3 * c + 2];
      dst[4 * c + 3] = 255;
    }
  }
  // realised is set even without a GL context, which is what lets image_display_list upload later.
  img->realised = true;
  upload(img);
}

// Objects that show a disposed image show none from then on, instead of
// drawing from freed memory: every object, hidden ones included.
void forget_image(const GlimImage *img) {
  // An explicit stack walks every tree from each root: each object, its children and its hidden
  // children.
  std::vector<GlimObject *> pending;
  for (GlimObject *top = GlimRootObject; top != nullptr; top = top->next) {
    pending.push_back(top);
  }
  while (!pending.empty()) {
    GlimObject *o = pending.back();
    pending.pop_back();
    if (o->image == img) {
      o->image = nullptr;
    }
    for (GlimObject *c = o->children; c != nullptr; c = c->next) {
      pending.push_back(c);
    }
    for (GlimObject *c = o->hidden_children; c != nullptr; c = c->next) {
      pending.push_back(c);
    }
  }
  ++Glim_Display_Changed;
}

// Texture sides come from texture_ladder (100 becomes 128, 20 becomes 32); texture_id takes the
// next value of the shared counter until upload puts a GL name there.
std::unique_ptr<GlimImage> new_record(const char *name, int width, int height) {
  auto img = std::make_unique<GlimImage>();
  img->name = name;
  img->width = img->buffer_width = width;
  img->height = img->buffer_height = height;
  img->texture_rows = glim::detail::texture_ladder(height);
  img->texture_columns = glim::detail::texture_ladder(width);
  img->texel_count = img->texture_rows * img->texture_columns;
  img->texture_id = GlimTextureNumber++;
  return img;
}

// The Netpbm bytes of a file, natively or through a converter; false after
// a message.
bool image_bytes(const char *filename, std::vector<unsigned char> &bytes) {
  Fd fd(::open(filename, O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    std::printf("ERROR: Could not open '%s'.\n", filename);
    return false;
  }
  if (Glim_verbose) {
    std::printf("READING IMAGE %s\n", filename);
  }
  // A known ending goes straight to its converter, and the file is never read here.
  if (const char *converter = converter_for(filename)) {
    if (!run_converter(converter, fd.get(), bytes)) {
      std::printf("GLIM ERROR: Could not read or convert '%s'.\n", filename);
      return false;
    }
    return true;
  }
  const ReadResult got = read_all(fd.get(), bytes);
  if (got == ReadResult::TooLarge) {
    std::printf("Glim Error: Image file '%s' is too large.\n", filename);
    return false;
  }
  if (got == ReadResult::Error) {
    std::printf("ERROR: Could not open '%s'.\n", filename);
    return false;
  }
  // Only the first two bytes are tested; the parse afterwards judges the rest.
  if (has_netpbm_magic(bytes)) {
    return true;
  }
  // Not Netpbm: anytopnm finds out what it is.
  if (::lseek(fd.get(), 0, SEEK_SET) != 0 || !run_converter("anytopnm", fd.get(), bytes)) {
    std::printf("GLIM ERROR: Could not read or convert '%s'.\n", filename);
    return false;
  }
  return true;
}

// The file a snapshot writes, closed by the destructor.
struct FileCloser {
  // fclose runs when the unique_ptr leaves scope, on every return path of write_ppm.
  void operator()(std::FILE *f) const { std::fclose(f); }
};

bool write_ppm(const char *path, int width, int height, const unsigned char *top_down) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path, "wb"));
  if (!f) {
    std::printf("Glim: Cannot open '%s' for writing.\n", path);
    return false;
  }
  // Binary PPM: width, height, maxval 255, then the rows top to bottom at three bytes per pixel.
  std::fprintf(f.get(), "P6\n%d %d\n255\n", width, height);
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  if (std::fwrite(top_down, 1, n, f.get()) != n) {
    std::printf("Glim: Cannot write '%s'.\n", path);
    return false;
  }
  return true;
}

} // namespace

// ---- the pure parts ----------------------------------------------------------------

namespace glim::detail {

NetpbmStatus parse_netpbm(std::span<const unsigned char> bytes, NetpbmImage &out) {
  // Reset first; once the size fields are read, width and height stay set after any later failure,
  // which report uses.
  out = NetpbmImage{};
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') {
    return NetpbmStatus::NotNetpbm;
  }
  const char kind = static_cast<char>(bytes[1]);
  if (kind == '1' || kind == '4') {
    return NetpbmStatus::Bitmap;
  }
  // The Reader starts after the two magic bytes, so numbers may be separated by any white space
  // and comments.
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
  // Each side is at most 2^31-1, so the product fits in long long; a side of 0 also counts as out
  // of range.
  if (width == 0 || height == 0 || width * height > kMaxImagePixels) {
    return NetpbmStatus::TooLarge;
  }
  // maxval may be up to 65535; 0 is refused, which keeps scale_sample from dividing by zero.
  if (r.number(65535, &maxval) != Reader::Num::Ok || maxval == 0) {
    return NetpbmStatus::BadHeader;
  }
  const bool binary = kind == '5' || kind == '6';
  const int channels = (kind == '3' || kind == '6') ? 3 : 1;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (binary) {
    // Exactly one white-space character ends the header.
    if (r.at_end()) {
      return NetpbmStatus::Truncated;
    }
    if (!std::isspace(r.peek())) {
      return NetpbmStatus::BadHeader;
    }
    r.skip(1);
    // Above 255 each sample takes two bytes, high byte first.
    const std::size_t sample_bytes = maxval > 255 ? 2 : 1;
    // Bytes after the raster are ignored; only a shortfall fails. A 2x2 P6 with maxval 65535 needs
    // 4 * 3 * 2 = 24 bytes.
    if (r.left() / sample_bytes / static_cast<std::size_t>(channels) < pixels) {
      return NetpbmStatus::Truncated;
    }
  }
  try {
    // A failed allocation reports TooLarge rather than throwing.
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
      // A gray sample is copied into all three of R, G and B.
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
      // Plain samples may be up to 65535 whatever maxval says; scale_sample clamps values above
      // maxval.
      const Reader::Num got = r.number(65535, &v);
      if (got != Reader::Num::Ok) {
        // The partial pixels are dropped; running out of data reports Truncated, while a non-digit
        // or an oversized value reports BadSample.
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

int texture_ladder(int size) {
  // The smallest of 32, 64, ... 2048 that is not below size, else 4096: 100 gives 128, 3000 gives
  // 4096.
  if (size <= 32) {
    return 32;
  }
  for (int step = 64; step <= 2048; step *= 2) {
    if (step >= size) {
      return step;
    }
  }
  return 4096;
}

std::vector<unsigned char> resample_square(const unsigned char *rgb, int width, int height, int n) {
  std::vector<unsigned char> out(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 3);
  unsigned char *dst = out.data();
  for (int i = 0; i < n; ++i) {
    // Nearest neighbour by integer division: with width 3 and n 4 the columns taken are 0, 0, 1
    // and 2, always below width.
    const long long row = static_cast<long long>(height) * i / n;
    for (int j = 0; j < n; ++j) {
      const long long col = static_cast<long long>(width) * j / n;
      const unsigned char *src = rgb + (row * width + col) * 3;
      *dst++ = src[0];
      *dst++ = src[1];
      *dst++ = src[2];
    }
  }
  return out;
}

std::vector<unsigned char> half_size_pixels(const unsigned char *bottom_up, int width, int height,
                                            int *out_width, int *out_height) {
  *out_width = 0;
  *out_height = 0;
  // Each output pixel needs a full 3x3 block around it, so a side under 3 gives an empty result
  // with zero sizes.
  if (width < 3 || height < 3) {
    return {};
  }
  // Output pixels are centred on odd positions: width 7 gives 3 pixels, at x 1, 3 and 5.
  const int w = (width - 1) / 2;
  const int h = (height - 1) / 2;
  std::vector<unsigned char> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  const auto at = [&](int row, int col, int ch) -> int {
    return bottom_up[(static_cast<std::size_t>(row) * width + col) * 3 + ch];
  };
  unsigned char *dst = out.data();
  for (int r = 0; r < h; ++r) {
    // The input is bottom-up as glReadPixels gives it; starting at height-2 and stepping down
    // makes the output top-down. Height 5 gives rows 3, then 1.
    const int y = height - 2 - 2 * r;
    for (int c = 0; c < w; ++c) {
      const int x = 1 + 2 * c;
      for (int ch = 0; ch < 3; ++ch) {
        // The weights are 1/4 for the centre, 1/8 for each edge neighbour and 1/16 for each
        // corner, summing to 1; each shift truncates.
        const int diagonal = at(y - 1, x - 1, ch) + at(y - 1, x + 1, ch) + at(y + 1, x - 1, ch) +
                             at(y + 1, x + 1, ch);
        const int edge = at(y - 1, x, ch) + at(y + 1, x, ch) + at(y, x - 1, ch) + at(y, x + 1, ch);
        *dst++ = static_cast<unsigned char>(((((diagonal >> 1) + edge) >> 1) + at(y, x, ch)) >> 2);
      }
    }
  }
  *out_width = w;
  *out_height = h;
  return out;
}

std::string movie_frame_name(int number) {
  char name[32];
  // Zero-padded to eight digits, so 5 becomes frame00000005.ppm and the names sort in frame order.
  std::snprintf(name, sizeof name, "frame%08d.ppm", number);
  return name;
}

void reset_images() {
  // Both the cached and the unrealised records are freed, and both lists are left empty.
  for (GlimImage **head : {&Glim_image_list, &unrealised_images}) {
    while (*head != nullptr) {
      GlimImage *img = *head;
      *head = img->next;
      free_image(img);
    }
  }
}

// ---- hooks of panels, buttons, the renderer and the update loop ----

GlimImage *read_image_file(const char *file) { return Glim_Read_Image_File(file); }

// The texture may be made here on first use, which sets fields; hence the const_cast.
unsigned image_display_list(const GlimImage *image) {
  auto *img = const_cast<GlimImage *>(image);
  if (img->realised && !img->uploaded) {
    upload(img); // made before the window's GL context existed
  }
  if (!img->uploaded) {
    // Unrealised: no texture of another image may show in its place.
    glBindTexture(GL_TEXTURE_2D, 0);
    return 0;
  }
  return img->display_list;
}

void start_movie_mode() {
  glim_make_movie = 1;
  // Movie frames use the half-size snapshot.
  glim_snapshot_size = 2;
}

bool movie_mode_on() { return glim_make_movie != 0; }

void snap_movie_frame() { glim_snapmovieframe(); }

} // namespace glim::detail

// ---- the application interface ------------------------------------------------------

GlimImage *Glim_Read_Image_File(const char *filename) {
  if (filename == nullptr) {
    std::printf("ERROR: Could not open '%s'.\n", "");
    return nullptr;
  }
  // Only realised images are cached; an unrealised one is read again on each call.
  if (GlimImage *cached = find_in(Glim_image_list, filename)) {
    return cached;
  }
  std::vector<unsigned char> bytes;
  if (!image_bytes(filename, bytes)) {
    return nullptr;
  }
  NetpbmImage parsed;
  const NetpbmStatus status = glim::detail::parse_netpbm(bytes, parsed);
  if (status != NetpbmStatus::Ok) {
    report(status, parsed, filename);
    return nullptr;
  }
  // Frees the raw file bytes before the RGBA texels are allocated.
  bytes = {};
  std::unique_ptr<GlimImage> img = new_record(filename, parsed.width, parsed.height);
  img->rgb = std::move(parsed.rgb);
  // With glim_realize_image 0 the record keeps only its RGB pixels: no squaring, no texture and no
  // cache entry.
  if (!glim_realize_image) {
    img->next = unrealised_images;
    unrealised_images = img.get();
    return img.release();
  }
  const int m = max_texture_size();
  // Resampled unless already square at its ladder size and within the GL limit: 100x100 has ladder
  // 128, so it becomes 128x128, while 256x256 stays as it is.
  if (img->width != img->height || img->texture_rows != img->height || img->texture_rows > m) {
    make_square(img.get(), power_of_two_at_least(std::max(img->width, img->height), m));
  }
  realise(img.get());
  img->next = Glim_image_list;
  Glim_image_list = img.get();
  return img.release();
}

GlimImage *Glim_Make_Image_From_Matrix(const char *name, int rows, int columns,
                                       const unsigned char *rgb) {
  // The product is taken in long long, so large sides cannot overflow before the limit check.
  if (rows <= 0 || columns <= 0 ||
      static_cast<long long>(rows) * static_cast<long long>(columns) > kMaxImagePixels) {
    std::printf("Glim Error: Image size %d x %d out of range.\n", columns, rows);
    return nullptr;
  }
  if (name == nullptr || rgb == nullptr) {
    std::printf("Glim Error: Glim_Make_Image_From_Matrix needs a name and pixels.\n");
    return nullptr;
  }
  std::unique_ptr<GlimImage> fresh = new_record(name, columns, rows);
  // rgb must hold rows * columns * 3 bytes, one row after another.
  fresh->rgb.assign(rgb,
                    rgb + static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * 3);
  const int m = max_texture_size();
  // The same test as for files, but the squared side is capped by kMatrixSideCap instead of the GL
  // limit.
  if (!(rows == columns && rows == fresh->texture_rows && m >= rows)) {
    make_square(fresh.get(), power_of_two_at_least(std::max(rows, columns), kMatrixSideCap));
  }
  // A name already cached is updated in place, so objects holding the pointer keep a live record.
  GlimImage *img = find_in(Glim_image_list, name);
  if (img != nullptr) {
    // The cached record takes the new pixels and keeps its display list.
    delete_gl(img);
    const unsigned list = img->display_list;
    GlimImage *next = img->next;
    *img = std::move(*fresh);
    img->display_list = list;
    img->next = next;
  } else {
    img = fresh.release();
    img->next = Glim_image_list;
    Glim_image_list = img;
  }
  // Matrix images are realised on every path, whatever glim_realize_image says.
  realise(img);
  return img;
}

void Glim_Dispose_Image(const char *name) {
  for (GlimImage **head : {&Glim_image_list, &unrealised_images}) {
    // The cached list is searched first, then the unrealised one; objects drop their pointer
    // before the record is freed.
    if (GlimImage *img = name != nullptr ? find_in(*head, name) : nullptr) {
      unlink_from(head, img);
      forget_image(img);
      free_image(img);
      return;
    }
  }
  std::printf("Glim_Dispose_Image: '%s' not presently loaded.\n", name != nullptr ? name : "");
}

void Glim_Get_Image_Size(const GlimImage *image, int *width, int *height, int *buffer_width,
                         int *buffer_height) {
  // Any output pointer may be null and is then skipped; a null image reports zeros.
  const auto put = [](int *where, int value) {
    if (where != nullptr) {
      *where = value;
    }
  };
  put(width, image != nullptr ? image->width : 0);
  put(height, image != nullptr ? image->height : 0);
  put(buffer_width, image != nullptr ? image->buffer_width : 0);
  put(buffer_height, image != nullptr ? image->buffer_height : 0);
}

const unsigned char *Glim_Get_Image_Pixels(const GlimImage *image) {
  // The RGB buffer is buffer_width by buffer_height at three bytes per pixel, after any squaring.
  return image != nullptr ? image->rgb.data() : nullptr;
}

int Glim_SnapShot_Size(int size) {
  // Returns the old setting so the caller can restore it; 1 means full size and any other value
  // means half size.
  const int previous = glim_snapshot_size;
  glim_snapshot_size = size;
  return previous;
}

void Glim_Snapshot(const char *path) {
  if (path == nullptr || Glimdpy == nullptr || GlimWindowSizeX <= 0 || GlimWindowSizeY <= 0) {
    std::printf("Glim: Cannot take a snapshot without a window.\n");
    return;
  }
  const int width = GlimWindowSizeX;
  const int height = GlimWindowSizeY;
  std::vector<unsigned char> pixels;
  try {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  } catch (const std::bad_alloc &) {
    std::printf("Glim: Cannot allocate memory.\n");
    return;
  }
  // Each pack parameter is saved, set to 0 (alignment to 1, so rows pack at width * 3 bytes) and
  // restored after the read.
  const GLenum names[6] = {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST,   GL_PACK_ROW_LENGTH,
                           GL_PACK_SKIP_ROWS,  GL_PACK_SKIP_PIXELS, GL_PACK_ALIGNMENT};
  GLint saved[6];
  for (int i = 0; i < 6; ++i) {
    glGetIntegerv(names[i], &saved[i]);
    glPixelStorei(names[i], names[i] == GL_PACK_ALIGNMENT ? 1 : 0);
  }
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  for (int i = 0; i < 6; ++i) {
    glPixelStorei(names[i], saved[i]);
  }
  if (glim_snapshot_size == 1) {
    std::vector<unsigned char> top_down(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
      // Row y of the file is row height-1-y of the bottom-up read, which turns the picture
      // upright.
      std::memcpy(top_down.data() + static_cast<std::size_t>(y) * row,
                  pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    }
    write_ppm(path, width, height, top_down.data());
    return;
  }
  int w = 0;
  int h = 0;
  const std::vector<unsigned char> half =
      glim::detail::half_size_pixels(pixels.data(), width, height, &w, &h);
  if (half.empty()) {
    std::printf("Glim: The window is too small for a half-size snapshot.\n");
    return;
  }
  write_ppm(path, w, h, half.data());
}

void Glim_MakeMovie(int on) { glim_make_movie = on; }

void glim_snapmovieframe(void) {
  const std::string name = glim::detail::movie_frame_name(glim_movieframe);
  // The counter rises before the snapshot, so a snapshot that fails still uses up a number.
  ++glim_movieframe;
  Glim_Snapshot(name.c_str());
}
