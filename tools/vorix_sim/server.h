// server.h - the vorix-sim server: creates and opens the two named pipes,
// answers the client's frames and streams computed signals in chunks, with
// optional one-shot faults for testing the client.
// Command-line parsing is left to main.cpp, the signal itself to ecg_model.h.
#pragma once

#include <cstdint>
#include <string>

namespace vorix_sim {

inline constexpr const char *DEFAULT_IN_PATH = "/tmp/vorix.in";
inline constexpr const char *DEFAULT_OUT_PATH = "/tmp/vorix.out";
inline constexpr int DEFAULT_CHUNK_DELAY_MS = 5;
inline constexpr std::uint64_t DEFAULT_SEED = 1;

// Exit statuses of vorix-sim.
inline constexpr int EXIT_STATUS_OK = 0;
inline constexpr int EXIT_STATUS_FAILURE = 1;
inline constexpr int EXIT_STATUS_USAGE = 2;

// One-shot faults. Each field is the number (from 1) of the computation on
// which that fault fires, or 0 when it is off; stray_bytes and flood count
// connections instead of computations. The chunk faults hit the chunk with cid
// FAULT_CHUNK_ID.
struct fault_plan {
  int wrong_cid = 0;
  int bad_checksum = 0;
  int pause = 0;
  int pause_ms = 0;
  int extra_chunk = 0;
  int early_done = 0;
  int close = 0;
  int restart = 0;
  int stray_bytes = 0;
  // Chunk FAULT_CHUNK_ID of computation `sample` carries sample_value first.
  int sample = 0;
  float sample_value = 0;
  // Counts connections: junk without a pause instead of the greeting.
  int flood = 0;
  // Both pipes closed and reopened after chunk FAULT_CHUNK_ID.
  int vanish = 0;
  // Counts connections: the client's requests are never read (its pipe
  // fills and its writes find no room).
  int deaf = 0;
  // The greeting's text instead of STARTUP_TEXT when not empty (at most
  // STARTUP_TEXT_LEN bytes; shorter is padded with NULs).
  std::string startup_text;
};

inline constexpr int FAULT_CHUNK_ID = 2;

struct server_options {
  std::string in_path = DEFAULT_IN_PATH;
  std::string out_path = DEFAULT_OUT_PATH;
  // Computation k (from 1) uses seed + k - 1: a run is reproducible and yet
  // successive signals differ.
  std::uint64_t seed = DEFAULT_SEED;
  bool once = false;
  int chunk_delay_ms = DEFAULT_CHUNK_DELAY_MS;
  fault_plan faults;
};

// Serves clients until the first one leaves (once) or forever; returns the
// exit status. Logs one line per event on stderr.
int run_server(const server_options &opts);

} // namespace vorix_sim
