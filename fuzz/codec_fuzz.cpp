// codec_fuzz.cpp - the frame decoder and encoder. The input is taken both as
// a frame to decode and as a message record to encode; whatever decodes must
// encode back to the same frame, and whatever encodes must decode back to the
// same record.
#include "fuzz_check.h"
#include "messages.h"

#include <algorithm>
#include <cstring>

namespace {

// Field by field: the padding of the record carries nothing.
bool same_record(const message &a, const message &b) {
  if (a.type != b.type) {
    return false;
  }
  switch (a.type) {
  case MSG_VERSION:
    return std::memcmp(&a.data.version, &b.data.version, sizeof a.data.version) == 0;
  case MSG_STARTUP:
    return std::memcmp(&a.data.startup, &b.data.startup, sizeof a.data.startup) == 0;
  case MSG_SET_SIGNAL:
    return std::memcmp(&a.data.set_signal, &b.data.set_signal, sizeof a.data.set_signal) == 0;
  case MSG_COMPUTE_DATA:
    return a.data.data.chunk_id == b.data.data.chunk_id &&
           a.data.data.nbr_samples == b.data.data.nbr_samples &&
           std::memcmp(a.data.data.data, b.data.data.data,
                       a.data.data.nbr_samples * sizeof(float)) == 0;
  default:
    return true;
  }
}

void decode_then_encode(const uint8_t *data, size_t size) {
  message m{};
  const int len = static_cast<int>(std::min<size_t>(size, 4 * MESSAGE_BUF_SIZE));
  if (!parse_message_buf(data, len, &m)) {
    return;
  }
  int expected = 0;
  FUZZ_CHECK(get_message_size(m.type, &expected));
  FUZZ_CHECK(expected == len);
  FUZZ_CHECK(m.type != MSG_COMPUTE_DATA || m.data.data.nbr_samples <= CHUNK_SAMPLES);

  uint8_t frame[MESSAGE_BUF_SIZE];
  int out_len = 0;
  FUZZ_CHECK(fill_message_buf(&m, frame, sizeof frame, &out_len));
  FUZZ_CHECK(out_len == len);
  // Unused sample slots come back zeroed; everything else byte for byte.
  if (m.type == MSG_COMPUTE_DATA) {
    const int used = 3 + 4 * m.data.data.nbr_samples;
    FUZZ_CHECK(std::memcmp(frame, data, static_cast<size_t>(used)) == 0);
  } else {
    FUZZ_CHECK(std::memcmp(frame, data, static_cast<size_t>(len)) == 0);
  }
  message again{};
  FUZZ_CHECK(parse_message_buf(frame, out_len, &again));
  FUZZ_CHECK(same_record(m, again));
}

void encode_then_decode(const uint8_t *data, size_t size) {
  message m{};
  std::memcpy(&m, data, std::min(size, sizeof m));
  // The buffer size comes from the input too: too small must be refused.
  const int size_asked =
      size > sizeof m ? MESSAGE_BUF_SIZE - (data[sizeof m] & 1) : MESSAGE_BUF_SIZE;
  uint8_t frame[MESSAGE_BUF_SIZE];
  int len = -7;
  const bool ok = fill_message_buf(&m, frame, size_asked, &len);
  if (size_asked < MESSAGE_BUF_SIZE) {
    FUZZ_CHECK(!ok && len == -7);
    return;
  }
  if (!ok) {
    FUZZ_CHECK(m.type >= MSG_NBR_TYPES ||
               (m.type == MSG_COMPUTE_DATA && m.data.data.nbr_samples > CHUNK_SAMPLES));
    return;
  }
  int expected = 0;
  FUZZ_CHECK(get_message_size(m.type, &expected) && expected == len);
  FUZZ_CHECK(len >= 2 && len <= MAX_FRAME_LEN);
  message back{};
  FUZZ_CHECK(parse_message_buf(frame, len, &back));
  FUZZ_CHECK(same_record(m, back));
  // Any one byte changed breaks the checksum.
  frame[data[0] % len] ^= static_cast<uint8_t>(1u << (data[0] % 8));
  FUZZ_CHECK(!parse_message_buf(frame, len, &back));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) {
    // Missing arguments are refused, not followed.
    message m{};
    uint8_t frame[MESSAGE_BUF_SIZE] = {};
    int len = -7;
    FUZZ_CHECK(!parse_message_buf(frame, 0, &m));
    FUZZ_CHECK(!parse_message_buf(nullptr, 2, &m) && !parse_message_buf(frame, 2, nullptr));
    FUZZ_CHECK(!fill_message_buf(nullptr, frame, sizeof frame, &len) && len == -7);
    FUZZ_CHECK(!fill_message_buf(&m, nullptr, sizeof frame, &len) && len == -7);
    FUZZ_CHECK(!fill_message_buf(&m, frame, sizeof frame, nullptr));
    FUZZ_CHECK(!get_message_size(MSG_OK, nullptr));
    return 0;
  }
  decode_then_encode(data, size);
  encode_then_decode(data, size);
  return 0;
}
