// The receiver's framing on its own, without pipes or threads: byte
// sequences in, frames, drops and discards out.
#include "messages.h"
#include "pipe_io.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;
// A pause longer than the receiver's time-out.
struct pause {};
using step = std::variant<bytes, pause>;

bytes frame_of(const message &m) {
  bytes buf(MESSAGE_BUF_SIZE);
  int len = 0;
  EXPECT_TRUE(fill_message_buf(&m, buf.data(), MESSAGE_BUF_SIZE, &len));
  buf.resize(static_cast<size_t>(len));
  return buf;
}

message of_type(uint8_t type) {
  message m{};
  m.type = type;
  return m;
}

bytes version_frame() {
  message m = of_type(MSG_VERSION);
  m.data.version = {1, 4, 2};
  return frame_of(m);
}

bytes data_frame(uint8_t count) {
  message m = of_type(MSG_COMPUTE_DATA);
  m.data.data.chunk_id = 3;
  m.data.data.nbr_samples = count;
  for (int i = 0; i < CHUNK_SAMPLES; ++i) {
    m.data.data.data[i] = static_cast<float>(i);
  }
  return frame_of(m);
}

bytes join(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes &p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// What the framer made of the steps, one word per outcome: "junk 0a" for a
// byte that is no message type, "msg 5" for a decoded frame, "corrupt 9" for
// a frame that failed decoding, "cut" for a frame dropped by a pause. With
// bulk, the bytes after each one fed go into an open frame with fill(), as
// the receiver hands over its read buffer.
std::vector<std::string> run(const std::vector<step> &steps, std::vector<message> *decoded,
                             bool bulk = false) {
  rx_framer framer;
  std::vector<std::string> out;
  char word[32];
  for (const step &s : steps) {
    if (std::holds_alternative<pause>(s)) {
      if (framer.timeout()) {
        out.emplace_back("cut");
      }
      continue;
    }
    const bytes &in = std::get<bytes>(s);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const uint8_t b = in[i];
      const rx_framer::status st = framer.feed(b);
      if (bulk && st == rx_framer::status::pending) {
        i += static_cast<std::size_t>(
            framer.fill(in.data() + i + 1, static_cast<int>(in.size() - i - 1)));
        EXPECT_TRUE(framer.in_frame()) << "fill never completes a frame";
      }
      switch (st) {
      case rx_framer::status::unknown_type:
        std::snprintf(word, sizeof word, "junk %02x", b);
        out.emplace_back(word);
        break;
      case rx_framer::status::complete: {
        const int type = framer.frame_type();
        message m{};
        const bool ok = framer.decode(&m);
        std::snprintf(word, sizeof word, "%s %d", ok ? "msg" : "corrupt", type);
        out.emplace_back(word);
        if (ok) {
          decoded->push_back(m);
        }
        EXPECT_FALSE(framer.in_frame());
        break;
      }
      case rx_framer::status::pending:
        EXPECT_TRUE(framer.in_frame());
        break;
      }
    }
  }
  return out;
}

TEST(RxFramer, ByteSequences) {
  const bytes ok = frame_of(of_type(MSG_OK));
  const bytes compute = frame_of(of_type(MSG_COMPUTE));
  bytes bad_data = data_frame(128);
  bad_data.back() ^= 0x01;
  bytes count_129 = data_frame(128);
  count_129[2] = 129; // the count byte, checksum made right again below
  count_129.back() = static_cast<uint8_t>(count_129.back() - 1);
  const bytes data = data_frame(128);

  struct Case {
    const char *what;
    std::vector<step> steps;
    std::vector<std::string> outcome;
  };
  const Case cases[] = {
      {"junk before a frame",
       {join({{0x0A, 0x55, 0xFF}, ok})},
       {"junk 0a", "junk 55", "junk ff", "msg 0"}},
      {"two frames in one chunk", {join({ok, compute})}, {"msg 0", "msg 8"}},
      {"a frame in pieces",
       {bytes(data.begin(), data.begin() + 100), bytes(data.begin() + 100, data.end())},
       {"msg 9"}},
      {"bad checksum, then a good frame", {bytes{0x08, 0xF6}, compute}, {"corrupt 8", "msg 8"}},
      {"long frame with a bad checksum, the next byte starts afresh",
       {join({bad_data, ok})},
       {"corrupt 9", "msg 0"}},
      {"count above 128 with a right checksum", {count_129}, {"corrupt 9"}},
      {"frame cut by a pause", {bytes{MSG_VERSION, 1}, pause{}, version_frame()}, {"cut", "msg 5"}},
      {"a pause between frames cuts nothing", {ok, pause{}, pause{}, ok}, {"msg 0", "msg 0"}},
      {"junk inside a frame is its payload", {bytes{MSG_STARTUP, 0x0A, 0x0A}, pause{}}, {"cut"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<message> decoded;
    EXPECT_EQ(run(c.steps, &decoded), c.outcome);
    std::vector<message> decoded_bulk;
    EXPECT_EQ(run(c.steps, &decoded_bulk, true), c.outcome) << "handed over in bulk";
    ASSERT_EQ(decoded_bulk.size(), decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      EXPECT_EQ(std::memcmp(&decoded[i], &decoded_bulk[i], sizeof(message)), 0);
    }
  }

  // What a decoded frame holds.
  std::vector<message> decoded;
  run({join({version_frame(), data})}, &decoded);
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[0].data.version.major, 1);
  EXPECT_EQ(decoded[0].data.version.minor, 4);
  EXPECT_EQ(decoded[0].data.version.patch, 2);
  EXPECT_EQ(decoded[1].data.data.chunk_id, 3);
  EXPECT_EQ(decoded[1].data.data.nbr_samples, 128);
  EXPECT_EQ(decoded[1].data.data.data[127], 127.0f);
}

} // namespace
