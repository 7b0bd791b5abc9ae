// Frame codec: every type round-trips with its exact length and checksum;
// corrupt, short, long and oversized frames are refused.
#include "messages.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct FrameCase {
  uint8_t type;
  int length;
};

// Each length counts the type byte and the trailing checksum byte. For example, MSG_SET_SIGNAL is
// 1 + 4 doubles (32) + 1 = 34, and the data frame is type, chunk id, count, 128 floats (512) and
// checksum, which gives 516.
const FrameCase kFrames[] = {
    {MSG_OK, 2},          {MSG_ERROR, 2},          {MSG_ABORT, 2},    {MSG_DONE, 2},
    {MSG_GET_VERSION, 2}, {MSG_VERSION, 5},        {MSG_STARTUP, 11}, {MSG_SET_SIGNAL, 34},
    {MSG_COMPUTE, 2},     {MSG_COMPUTE_DATA, 516},
};

// Only types with a payload get values; the rest keep the zeroed payload from `message m{}`. The
// samples run from -7.0 up to 127 * 0.25 - 7 = 24.75.
message sample_message(uint8_t type) {
  message m{};
  m.type = type;
  switch (type) {
  case MSG_VERSION:
    m.data.version = {1, 4, 2};
    break;
  case MSG_STARTUP:
    std::memcpy(m.data.startup.message, "vorix-sim", 9);
    break;
  case MSG_SET_SIGNAL:
    m.data.set_signal = {60.0, 0.1, 0.25, 0.5};
    break;
  case MSG_COMPUTE_DATA:
    m.data.data.chunk_id = 3;
    m.data.data.nbr_samples = 128;
    for (int i = 0; i < 128; ++i) {
      m.data.data.data[i] = static_cast<float>(i) * 0.25f - 7.0f;
    }
    break;
  default:
    break;
  }
  return m;
}

// Encodes into a MESSAGE_BUF_SIZE buffer, then trims it to the length that fill_message_buf
// reports.
std::vector<uint8_t> encode(const message &m) {
  std::vector<uint8_t> buf(MESSAGE_BUF_SIZE);
  int len = -1;
  EXPECT_TRUE(fill_message_buf(&m, buf.data(), static_cast<int>(buf.size()), &len));
  buf.resize(static_cast<size_t>(len));
  return buf;
}

TEST(FrameCodec, EveryTypeRoundTripsWithItsLengthAndChecksum) {
  for (const FrameCase &c : kFrames) {
    SCOPED_TRACE(static_cast<int>(c.type));
    int size = 0;
    ASSERT_TRUE(get_message_size(c.type, &size));
    EXPECT_EQ(size, c.length);

    const message in = sample_message(c.type);
    const std::vector<uint8_t> frame = encode(in);
    ASSERT_EQ(static_cast<int>(frame.size()), c.length);
    EXPECT_EQ(frame[0], c.type);
    // Every byte of a frame, the checksum included, must sum to 255 mod 256. For MSG_OK this is
    // 0x00 + 0xFF, and for MSG_COMPUTE it is 0x08 + 0xF7.
    unsigned sum = 0;
    for (uint8_t b : frame) {
      sum += b;
    }
    EXPECT_EQ(sum % 256, 255u);

    message out{};
    ASSERT_TRUE(parse_message_buf(frame.data(), c.length, &out));
    EXPECT_EQ(out.type, c.type);
    // Compares the first sizeof(signal_param) bytes of the payload union for the three
    // fixed-payload types.
    if (c.type == MSG_SET_SIGNAL || c.type == MSG_VERSION || c.type == MSG_STARTUP) {
      EXPECT_EQ(std::memcmp(&out.data, &in.data, sizeof(signal_param)), 0);
    }
    if (c.type == MSG_COMPUTE_DATA) {
      EXPECT_EQ(out.data.data.chunk_id, 3);
      EXPECT_EQ(out.data.data.nbr_samples, 128);
      EXPECT_EQ(std::memcmp(out.data.data.data, in.data.data.data, 128 * sizeof(float)), 0);
    }
  }
}

TEST(FrameCodec, KnownBytesOnTheWire) {
  EXPECT_EQ(encode(sample_message(MSG_OK)), (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(encode(sample_message(MSG_COMPUTE)), (std::vector<uint8_t>{0x08, 0xF7}));
  // Doubles travel little-endian, unaligned, from offset 1.
  const std::vector<uint8_t> f = encode(sample_message(MSG_SET_SIGNAL));
  double hr;
  std::memcpy(&hr, &f[1], sizeof hr);
  EXPECT_EQ(hr, 60.0);
  // These are the IEEE-754 bytes of 60.0, least significant byte first.
  const uint8_t sixty[8] = {0, 0, 0, 0, 0, 0, 0x4E, 0x40};
  EXPECT_EQ(std::memcmp(&f[1], sixty, 8), 0);
}

TEST(FrameCodec, RejectsBadChecksumAndWrongLength) {
  const uint8_t ok[] = {0x00, 0xFF};
  // These bytes sum to 254, so the checksum rule fails.
  const uint8_t off_by_one[] = {0x00, 0xFE};
  message m{};
  EXPECT_TRUE(parse_message_buf(ok, 2, &m));
  EXPECT_FALSE(parse_message_buf(off_by_one, 2, &m));
  EXPECT_FALSE(parse_message_buf(ok, 0, &m));

  // A data frame of 515 or 517 bytes fails even when its sum is right.
  std::vector<uint8_t> frame = encode(sample_message(MSG_COMPUTE_DATA));
  // Drops the last two bytes and folds them into a new checksum, so the total stays 255 mod 256
  // and only the length is wrong. The longer frame adds 0x00, which also leaves the sum unchanged.
  std::vector<uint8_t> shorter(frame.begin(), frame.end() - 2);
  shorter.push_back(static_cast<uint8_t>(frame[514] + frame[515]));
  std::vector<uint8_t> longer = frame;
  longer.push_back(0x00);
  EXPECT_FALSE(parse_message_buf(shorter.data(), 515, &m));
  EXPECT_FALSE(parse_message_buf(longer.data(), 517, &m));
  EXPECT_TRUE(parse_message_buf(frame.data(), 516, &m));

  // A type byte above 9 with a correct sum is no message.
  const uint8_t unknown[] = {0x0A, 0xF5};
  EXPECT_FALSE(parse_message_buf(unknown, 2, &m));
}

TEST(FrameCodec, CountAbove128IsRefusedNotCopied) {
  std::vector<uint8_t> frame = encode(sample_message(MSG_COMPUTE_DATA));
  // Offset 2 holds the sample count. The loop below re-derives the checksum as the complement of
  // the other bytes, so only the count of 200 > 128 is wrong.
  frame[2] = 200;
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    sum += frame[i];
  }
  frame.back() = static_cast<uint8_t>(~sum);
  message m{};
  EXPECT_FALSE(parse_message_buf(frame.data(), 516, &m));

  message big = sample_message(MSG_COMPUTE_DATA);
  big.data.data.nbr_samples = 129;
  uint8_t buf[MESSAGE_BUF_SIZE];
  int len = 7;
  EXPECT_FALSE(fill_message_buf(&big, buf, sizeof buf, &len));
}

TEST(FrameCodec, EncodingChecksItsArguments) {
  message m = sample_message(MSG_COMPUTE_DATA);
  m.data.data.nbr_samples = 0;
  uint8_t buf[MESSAGE_BUF_SIZE];
  int len = 7;
  // A buffer one byte short of MESSAGE_BUF_SIZE is refused before len is written.
  EXPECT_FALSE(fill_message_buf(&m, buf, MESSAGE_BUF_SIZE - 1, &len));
  EXPECT_EQ(len, 7); // untouched
  EXPECT_FALSE(fill_message_buf(nullptr, buf, MESSAGE_BUF_SIZE, &len));
  EXPECT_FALSE(fill_message_buf(&m, nullptr, MESSAGE_BUF_SIZE, &len));
  EXPECT_TRUE(fill_message_buf(&m, buf, MESSAGE_BUF_SIZE, &len));
  EXPECT_EQ(len, 516); // count 0 still gives a full-size data frame

  // An unknown type fails too, but unlike a short buffer it sets len to 0.
  m.type = 10;
  EXPECT_FALSE(fill_message_buf(&m, buf, MESSAGE_BUF_SIZE, &len));
  EXPECT_EQ(len, 0);
}

TEST(FrameCodec, MessageSizeOfNonTypes) {
  int size = -1;
  // Each non-type must leave size at its -1 starting value.
  for (int t : {10, 11, 128, 255}) {
    EXPECT_FALSE(get_message_size(static_cast<uint8_t>(t), &size)) << t;
  }
  EXPECT_EQ(size, -1);
}

} // namespace
