// file_paths_fuzz.cpp - the file browser's path normalisation and $VAR
// expansion on any text, in the browser's 2048-byte buffer. Normalising must
// never lengthen a path (but for "" becoming "."), must be idempotent, and
// must leave no "//", no trailing "/" and no "X/.." pair; expansion must stay
// within the buffer, and leave it untouched when it refuses.
#include "fuzz_check.h"
#include "glim.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool has_reducible_pair(const std::string &p) {
  size_t start = p[0] == '/' ? 1 : 0;
  std::string prev;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) {
      end = p.size();
    }
    const std::string part = p.substr(start, end - start);
    if (part == ".." && !prev.empty() && prev != "..") {
      return true;
    }
    prev = part;
    start = end + 1;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool env_set = [] {
    ::setenv("FZ", "/a/b", 1);
    ::setenv("FZLONG", std::string(1500, 'x').c_str(), 1);
    return true;
  }();
  (void)env_set;
  // The text up to its first NUL, cut to fit the buffer.
  std::string text(reinterpret_cast<const char *>(data), size);
  text.resize(std::strlen(text.c_str()));
  text.resize(std::min<size_t>(text.size(), 2047));

  char buf[2048];
  std::memcpy(buf, text.c_str(), text.size() + 1);
  const std::string before = buf;
  if (Glim_EnvironVarFilter(buf) != 0) {
    FUZZ_CHECK(before == buf);
  }
  FUZZ_CHECK(std::strlen(buf) < sizeof buf);

  const size_t len = std::strlen(buf);
  glim_reduce_pathname(buf);
  const std::string once = buf;
  FUZZ_CHECK(once.size() <= std::max<size_t>(len, 1));
  FUZZ_CHECK(!once.empty());
  FUZZ_CHECK(once.find("//") == std::string::npos);
  FUZZ_CHECK(once.find('\\') == std::string::npos);
  FUZZ_CHECK(once.size() == 1 || once.back() != '/');
  FUZZ_CHECK(!has_reducible_pair(once));
  glim_reduce_pathname(buf);
  FUZZ_CHECK(once == buf);
  return 0;
}
