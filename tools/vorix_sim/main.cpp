// main.cpp - command line of vorix-sim: parses the options, prints the usage
// and hands over to run_server() in server.cpp.
//
// Fault injection, for testing the client. Each fault fires once, on the
// computation number N given after '=' (counted from 1 over the whole run;
// default 1). The chunk faults hit the chunk with cid 2.
//   --fault-wrong-cid[=N]      chunk 2 carries cid 130 (top bit flipped), with
//                              a correct checksum
//   --fault-bad-checksum[=N]   chunk 2 has its checksum byte off by one
//   --fault-pause-ms MS[@N]    chunk 2 is written in two halves MS ms apart
//   --fault-extra-chunk[=N]    one more full chunk (cid 6) after the last one,
//                              then MSG_DONE
//   --fault-early-done[=N]     MSG_DONE right after chunk 0; the computation ends
//   --fault-close[=N]          after MSG_DONE, close the output pipe and exit 0
//   --fault-restart[=N]        after MSG_DONE, close both pipes, wait 300 ms,
//                              reopen them and send MSG_STARTUP again
//   --fault-stray-bytes[=N]    on connection N, write the bytes 0a 55 aa ff
//                              before MSG_STARTUP
//   --fault-sample V[@N]       chunk 2 carries the sample V (a number, inf,
//                              -inf or nan) first
//   --fault-flood[=N]          on connection N, write junk without a pause
//                              instead of MSG_STARTUP until the client leaves
//   --fault-vanish[=N]         after chunk 2, close both pipes, wait 300 ms,
//                              reopen them and send MSG_STARTUP again
//   --fault-startup-text TEXT  MSG_STARTUP carries TEXT (1 to 9 bytes, any
//                              but NUL; padded with NULs) on every connection
#include "messages.h"
#include "server.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace vorix_sim;

constexpr int MAX_DELAY_MS = 60000;

void print_usage() {
  std::printf("Usage: vorix-sim [options]\n"
              "A signal generator that speaks the vorix protocol on two named pipes and\n"
              "computes synthetic heart signals (722 samples in mV at 128 Hz).\n"
              "\n"
              "Options:\n"
              "  --in PATH               pipe to read requests from (default %s)\n"
              "  --out PATH              pipe to write answers to (default %s)\n"
              "                          Missing pipes are created; other files are refused.\n"
              "  --seed N                seed of the first computation; computation k uses\n"
              "                          N + k - 1 (default %llu)\n"
              "  --once                  exit when the client goes away instead of waiting\n"
              "                          for the next one\n"
              "  --chunk-delay-ms N      pause between data chunks, 0 to %d (default %d)\n"
              "  -h, --help              show this help and exit\n"
              "  --version               show the name and version and exit\n"
              "\n"
              "Faults for testing a client; each fires once, on computation N (from 1,\n"
              "default 1). Chunk faults hit the chunk with cid %d.\n"
              "  --fault-wrong-cid[=N]     send that chunk with a wrong cid (top bit flipped)\n"
              "  --fault-bad-checksum[=N]  send that chunk with a wrong checksum byte\n"
              "  --fault-pause-ms MS[@N]   pause MS ms (1 to %d) in the middle of that chunk\n"
              "  --fault-extra-chunk[=N]   send one more chunk after the last, then MSG_DONE\n"
              "  --fault-early-done[=N]    send MSG_DONE right after the first chunk\n"
              "  --fault-close[=N]         after MSG_DONE close the output pipe and exit\n"
              "  --fault-restart[=N]       after MSG_DONE close both pipes, wait a moment,\n"
              "                            reopen them and send MSG_STARTUP again\n"
              "  --fault-stray-bytes[=N]   on connection N write 4 garbage bytes before\n"
              "                            MSG_STARTUP\n"
              "  --fault-sample V[@N]      that chunk carries the sample V first (a number,\n"
              "                            inf, -inf or nan)\n"
              "  --fault-flood[=N]         on connection N write garbage without a pause\n"
              "                            instead of MSG_STARTUP, until the client leaves\n"
              "  --fault-vanish[=N]        after that chunk close both pipes, wait a moment,\n"
              "                            reopen them and send MSG_STARTUP again\n"
              "  --fault-startup-text TEXT greet every client with TEXT (1 to %d bytes, any\n"
              "                            but NUL) instead of \"vorix-sim\"\n"
              "\n"
              "Exit status: 0 normal end, 1 pipe or system failure, 2 bad usage or a path\n"
              "that is not a named pipe.\n",
              DEFAULT_IN_PATH, DEFAULT_OUT_PATH, static_cast<unsigned long long>(DEFAULT_SEED),
              MAX_DELAY_MS, DEFAULT_CHUNK_DELAY_MS, FAULT_CHUNK_ID, MAX_DELAY_MS, STARTUP_TEXT_LEN);
}

template <typename T> bool parse_number(std::string_view text, T min, T max, T &out) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

bool bad_value(std::string_view flag, std::string_view value) {
  std::fprintf(stderr, "vorix-sim: bad value '%.*s' for %.*s (see --help)\n",
               static_cast<int>(value.size()), value.data(), static_cast<int>(flag.size()),
               flag.data());
  return false;
}

// Fault flags that take only an optional computation number.
struct fault_flag {
  std::string_view name;
  int fault_plan::*field;
};

constexpr fault_flag FAULT_FLAGS[] = {
    {"--fault-wrong-cid", &fault_plan::wrong_cid},
    {"--fault-bad-checksum", &fault_plan::bad_checksum},
    {"--fault-extra-chunk", &fault_plan::extra_chunk},
    {"--fault-early-done", &fault_plan::early_done},
    {"--fault-close", &fault_plan::close},
    {"--fault-restart", &fault_plan::restart},
    {"--fault-stray-bytes", &fault_plan::stray_bytes},
    {"--fault-flood", &fault_plan::flood},
    {"--fault-vanish", &fault_plan::vanish},
};

// "V" or "V@N": a float, written as a number, inf, -inf or nan.
bool parse_sample_fault(std::string_view value, fault_plan &faults) {
  const auto at = value.find('@');
  const std::string number(value.substr(0, at));
  char *end = nullptr;
  const float v = number.empty() ? 0.0f : std::strtof(number.c_str(), &end);
  int n = 1;
  if (number.empty() || end != number.c_str() + number.size() ||
      (at != std::string_view::npos &&
       !parse_number(value.substr(at + 1), 1, std::numeric_limits<int>::max(), n))) {
    return false;
  }
  faults.sample = n;
  faults.sample_value = v;
  return true;
}

enum class parse_outcome { run, help, version, error };

parse_outcome parse_args(int argc, char **argv, server_options &opts) {
  constexpr int max_int = std::numeric_limits<int>::max();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      return parse_outcome::help;
    }
    if (arg == "--version") {
      return parse_outcome::version;
    }
    if (arg == "--once") {
      opts.once = true;
      continue;
    }
    // "--flag=value" or "--flag"; valued flags also take the next argument.
    const auto eq = arg.find('=');
    const std::string_view flag = arg.substr(0, eq);
    const bool has_inline = eq != std::string_view::npos;
    const std::string_view inline_value = has_inline ? arg.substr(eq + 1) : std::string_view{};

    bool matched = false;
    for (const fault_flag &ff : FAULT_FLAGS) {
      if (flag == ff.name) {
        int n = 1;
        if (has_inline && !parse_number(inline_value, 1, max_int, n)) {
          return bad_value(flag, inline_value), parse_outcome::error;
        }
        opts.faults.*ff.field = n;
        matched = true;
      }
    }
    if (matched) {
      continue;
    }

    const bool valued = flag == "--in" || flag == "--out" || flag == "--seed" ||
                        flag == "--chunk-delay-ms" || flag == "--fault-pause-ms" ||
                        flag == "--fault-sample" || flag == "--fault-startup-text";
    if (!valued) {
      std::fprintf(stderr, "vorix-sim: unknown option '%s' (see --help)\n", argv[i]);
      return parse_outcome::error;
    }
    std::string_view value;
    if (has_inline) {
      value = inline_value;
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      std::fprintf(stderr, "vorix-sim: option %s needs a value (see --help)\n", argv[i]);
      return parse_outcome::error;
    }

    if (flag == "--in" || flag == "--out") {
      if (value.empty()) {
        return bad_value(flag, value), parse_outcome::error;
      }
      (flag == "--in" ? opts.in_path : opts.out_path) = std::string(value);
    } else if (flag == "--seed") {
      if (!parse_number<std::uint64_t>(value, 0, std::numeric_limits<std::uint64_t>::max(),
                                       opts.seed)) {
        return bad_value(flag, value), parse_outcome::error;
      }
    } else if (flag == "--fault-sample") {
      if (!parse_sample_fault(value, opts.faults)) {
        return bad_value(flag, value), parse_outcome::error;
      }
    } else if (flag == "--fault-startup-text") {
      if (value.empty() || value.size() > STARTUP_TEXT_LEN) {
        return bad_value(flag, value), parse_outcome::error;
      }
      opts.faults.startup_text = std::string(value);
    } else if (flag == "--chunk-delay-ms") {
      if (!parse_number(value, 0, MAX_DELAY_MS, opts.chunk_delay_ms)) {
        return bad_value(flag, value), parse_outcome::error;
      }
    } else {
      // --fault-pause-ms MS[@N]
      const auto at = value.find('@');
      int n = 1;
      if (!parse_number(value.substr(0, at), 1, MAX_DELAY_MS, opts.faults.pause_ms) ||
          (at != std::string_view::npos && !parse_number(value.substr(at + 1), 1, max_int, n))) {
        return bad_value(flag, value), parse_outcome::error;
      }
      opts.faults.pause = n;
    }
  }
  return parse_outcome::run;
}

} // namespace

int main(int argc, char **argv) {
  server_options opts;
  switch (parse_args(argc, argv, opts)) {
  case parse_outcome::help:
    print_usage();
    return EXIT_STATUS_OK;
  case parse_outcome::version:
    std::printf("vorix-sim %s\n", VESSIK_VERSION);
    return EXIT_STATUS_OK;
  case parse_outcome::error:
    return EXIT_STATUS_USAGE;
  case parse_outcome::run:
    break;
  }
  if (opts.in_path == opts.out_path) {
    std::fprintf(stderr, "vorix-sim: --in and --out name the same path '%s'\n",
                 opts.in_path.c_str());
    return EXIT_STATUS_USAGE;
  }
  return run_server(opts);
}
