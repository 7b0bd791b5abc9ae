// Frame codec throughput: encoding and decoding a full data chunk, the frame
// the client handles most (six per signal).
#include "messages.h"

#include <benchmark/benchmark.h>

namespace {

// One data frame with all CHUNK_SAMPLES slots in use, so both benchmarks work on a full chunk.
message data_chunk() {
  message m{};
  m.type = MSG_COMPUTE_DATA;
  m.data.data.chunk_id = 1;
  m.data.data.nbr_samples = CHUNK_SAMPLES;
  for (int i = 0; i < CHUNK_SAMPLES; ++i) {
    m.data.data.data[i] = static_cast<float>(i) * 0.01f;
  }
  return m;
}

void BM_EncodeDataChunk(benchmark::State &state) {
  const message m = data_chunk();
  uint8_t buf[MESSAGE_BUF_SIZE];
  int len = 0;
  for (auto _ : state) {
    // DoNotOptimize on the result, with ClobberMemory, keeps the compiler from dropping the call
    // or its writes to buf.
    benchmark::DoNotOptimize(fill_message_buf(&m, buf, sizeof buf, &len));
    benchmark::ClobberMemory();
  }
  // Throughput is counted as MAX_FRAME_LEN bytes per iteration.
  state.SetBytesProcessed(state.iterations() * MAX_FRAME_LEN);
}
BENCHMARK(BM_EncodeDataChunk);

void BM_DecodeDataChunk(benchmark::State &state) {
  const message m = data_chunk();
  uint8_t buf[MESSAGE_BUF_SIZE];
  int len = 0;
  // The frame is encoded once, outside the loop, so only parsing is timed, into the same out each
  // time.
  fill_message_buf(&m, buf, sizeof buf, &len);
  message out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_message_buf(buf, len, &out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * MAX_FRAME_LEN);
}
BENCHMARK(BM_DecodeDataChunk);

} // namespace
