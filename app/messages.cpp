// messages.cpp - frame encoding and decoding. Fields are written and read one
// by one at fixed offsets, in the host's (little-endian) byte order.
#include "messages.h"

#include <cstring>

namespace {

constexpr int VERSION_PAYLOAD = 3;
constexpr int SIGNAL_PAYLOAD = 4 * static_cast<int>(sizeof(double));
// cid + count + 128 sample slots, whatever the count.
constexpr int DATA_PAYLOAD = 2 + CHUNK_SAMPLES * static_cast<int>(sizeof(float));

int payload_size(uint8_t type) {
  switch (type) {
  case MSG_VERSION:
    return VERSION_PAYLOAD;
  case MSG_STARTUP:
    return STARTUP_TEXT_LEN;
  case MSG_SET_SIGNAL:
    return SIGNAL_PAYLOAD;
  case MSG_COMPUTE_DATA:
    return DATA_PAYLOAD;
  default:
    return 0;
  }
}

uint8_t byte_sum(const uint8_t *buf, int len) {
  unsigned sum = 0;
  for (int i = 0; i < len; ++i) {
    sum += buf[i];
  }
  return static_cast<uint8_t>(sum);
}

} // namespace

// Frame length is the type byte, the payload and the checksum byte; MSG_COMPUTE_DATA gives 1 + 514
// + 1 = 516, and the payload-less types such as MSG_OK give 2.
bool get_message_size(uint8_t msg_type, int *size) {
  if (msg_type >= MSG_NBR_TYPES || size == nullptr) {
    return false;
  }
  *size = 1 + payload_size(msg_type) + 1;
  return true;
}

bool fill_message_buf(const message *msg, uint8_t *buf, int size, int *len) {
  // The buffer must hold MESSAGE_BUF_SIZE bytes even though the longest frame is 516.
  if (msg == nullptr || buf == nullptr || len == nullptr || size < MESSAGE_BUF_SIZE) {
    return false;
  }
  *len = 0;
  if (msg->type >= MSG_NBR_TYPES) {
    return false;
  }
  const int payload = payload_size(msg->type);
  uint8_t *p = buf + 1;
  switch (msg->type) {
  case MSG_VERSION:
    p[0] = msg->data.version.major;
    p[1] = msg->data.version.minor;
    p[2] = msg->data.version.patch;
    break;
  case MSG_STARTUP:
    std::memcpy(p, msg->data.startup.message, STARTUP_TEXT_LEN);
    break;
  case MSG_SET_SIGNAL: {
    const signal_param &s = msg->data.set_signal;
    const double fields[4] = {s.heart_rate_mean, s.low_freq, s.high_freq, s.freq_ratio};
    std::memcpy(p, fields, sizeof fields);
    break;
  }
  case MSG_COMPUTE_DATA: {
    const msg_compute_data &d = msg->data.data;
    // A count above the record's 128 slots cannot be encoded faithfully.
    if (d.nbr_samples > CHUNK_SAMPLES) {
      return false;
    }
    p[0] = d.chunk_id;
    p[1] = d.nbr_samples;
    // Unused sample slots go out as zero bytes, so a short chunk still fills all 128 slots and its
    // checksum depends only on its data.
    std::memset(p + 2, 0, DATA_PAYLOAD - 2);
    std::memcpy(p + 2, d.data, d.nbr_samples * sizeof(float));
    break;
  }
  default:
    break;
  }
  buf[0] = msg->type;
  // The checksum is the complement of the byte sum, so the whole frame sums to 0xFF modulo 256;
  // e.g. MSG_GET_VERSION (4) gets checksum 0xFB, and 4 + 0xFB = 0xFF.
  buf[1 + payload] = static_cast<uint8_t>(~byte_sum(buf, 1 + payload));
  *len = 1 + payload + 1;
  return true;
}

bool parse_message_buf(const uint8_t *buf, int size, message *msg) {
  if (buf == nullptr || msg == nullptr || size <= 0) {
    return false;
  }
  // The checksum is tested over all size bytes before the type or length is looked at.
  if (byte_sum(buf, size) != 0xFF) {
    return false;
  }
  msg->type = buf[0];
  int expected = 0;
  // A length that differs from the type's fixed frame length is rejected, even with a valid
  // checksum.
  if (!get_message_size(msg->type, &expected) || size != expected) {
    return false;
  }
  const uint8_t *p = buf + 1;
  switch (msg->type) {
  case MSG_VERSION:
    msg->data.version.major = p[0];
    msg->data.version.minor = p[1];
    msg->data.version.patch = p[2];
    break;
  case MSG_STARTUP:
    std::memcpy(msg->data.startup.message, p, STARTUP_TEXT_LEN);
    break;
  case MSG_SET_SIGNAL: {
    double fields[4];
    std::memcpy(fields, p, sizeof fields);
    msg->data.set_signal = {fields[0], fields[1], fields[2], fields[3]};
    break;
  }
  case MSG_COMPUTE_DATA:
    // The record holds 128 samples: a frame claiming more is corrupt.
    if (p[1] > CHUNK_SAMPLES) {
      return false;
    }
    msg->data.data.chunk_id = p[0];
    msg->data.data.nbr_samples = p[1];
    // Only nbr_samples floats are copied; the rest of msg's sample slots keep whatever they held
    // before.
    std::memcpy(msg->data.data.data, p + 2, p[1] * sizeof(float));
    break;
  default:
    break;
  }
  return true;
}
