// framer_fuzz.cpp - the receiver's framing of the byte stream from vorix.
// The input is a series of reads: a header byte whose low 7 bits give the
// length of the read that follows, and whose top bit says that a pause longer
// than the receiver's time-out comes after it. The framer's frames are
// checked against a plain model of the rule (bytes inside a frame handed over
// in bulk, as the receiver does): the type byte fixes the length,
// bytes that start no frame are dropped, a pause drops an open frame.
#include "fuzz_check.h"
#include "messages.h"
#include "pipe_io.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kLengthMask = 0x7F;
constexpr uint8_t kPauseBit = 0x80;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  rx_framer framer;
  std::vector<uint8_t> model; // the bytes of the open frame
  int model_expected = 0;
  size_t at = 0;
  while (at < size) {
    const uint8_t header = data[at++];
    const size_t n = std::min<size_t>(header & kLengthMask, size - at);
    for (size_t i = 0; i < n; ++i) {
      // Inside a frame the receiver hands over all it has read at once; the
      // frame's last byte always goes through feed().
      if (framer.in_frame()) {
        const int took = framer.fill(data + at + i, static_cast<int>(n - i));
        FUZZ_CHECK(took >= 0 && static_cast<size_t>(took) <= n - i);
        model.insert(model.end(), data + at + i, data + at + i + took);
        FUZZ_CHECK(static_cast<int>(model.size()) < model_expected);
        i += static_cast<size_t>(took);
        if (i == n) {
          break;
        }
      }
      const uint8_t b = data[at + i];
      const rx_framer::status s = framer.feed(b);
      if (model.empty() && !get_message_size(b, &model_expected)) {
        FUZZ_CHECK(s == rx_framer::status::unknown_type);
        FUZZ_CHECK(!framer.in_frame());
        continue;
      }
      model.push_back(b);
      FUZZ_CHECK(model_expected >= 2 && model_expected <= MAX_FRAME_LEN);
      if (static_cast<int>(model.size()) < model_expected) {
        FUZZ_CHECK(s == rx_framer::status::pending);
        FUZZ_CHECK(framer.in_frame());
        FUZZ_CHECK(framer.frame_type() == model[0]);
        continue;
      }
      FUZZ_CHECK(s == rx_framer::status::complete);
      FUZZ_CHECK(framer.frame_type() == model[0]);
      message got{};
      message want{};
      const bool ok = framer.decode(&got);
      FUZZ_CHECK(!framer.in_frame());
      FUZZ_CHECK(ok == parse_message_buf(model.data(), static_cast<int>(model.size()), &want));
      if (ok) {
        FUZZ_CHECK(got.type == model[0]);
        FUZZ_CHECK(std::memcmp(&got.data, &want.data, sizeof got.data) == 0);
      }
      model.clear();
    }
    at += n;
    if (header & kPauseBit) {
      FUZZ_CHECK(framer.timeout() == !model.empty());
      FUZZ_CHECK(!framer.in_frame());
      model.clear();
    }
  }
  return 0;
}
