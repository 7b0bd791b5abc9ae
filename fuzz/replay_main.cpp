// replay_main.cpp - the main() of a fuzz target outside libFuzzer: feeds each
// file of the directories (or files) given on the command line to
// LLVMFuzzerTestOneInput once, in name order. A fault in any of them ends
// the run the way the target reports it (an abort, a sanitizer report).
// Files whose names start with a dot are skipped. The first argument is the
// seed corpus, which must not be empty.
#include "fuzz_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs_of(const fs::path &arg) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_regular_file(arg, ec)) {
    files.push_back(arg);
    return files;
  }
  for (const fs::directory_entry &e : fs::directory_iterator(arg, ec)) {
    if (e.is_regular_file() && e.path().filename().string().rfind('.', 0) != 0) {
      files.push_back(e.path());
    }
  }
  if (ec) {
    std::fprintf(stderr, "replay: cannot read %s: %s\n", arg.c_str(), ec.message().c_str());
  }
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS-DIR [REGRESSION-DIR | FILE]...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> files = inputs_of(argv[i]);
    if (i == 1 && files.empty()) {
      std::fprintf(stderr, "replay: the seed corpus %s is empty\n", argv[i]);
      return 1;
    }
    for (const fs::path &f : files) {
      std::ifstream in(f, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "replay: cannot read %s\n", f.c_str());
        return 1;
      }
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("replay: %zu inputs from %s\n", files.size(), argv[i]);
  }
  return 0;
}
