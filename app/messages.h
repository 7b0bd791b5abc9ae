// messages.h - the wire format between vessik and the vorix signal generator:
// message types, the decoded message record and the frame codec.
// The codec keeps no state and may run on any thread.
#pragma once

#include "signal_param.h"

#include <cstddef>
#include <cstdint>

enum message_type : uint8_t {
  MSG_OK = 0,
  MSG_ERROR = 1,
  MSG_ABORT = 2,
  MSG_DONE = 3,
  MSG_GET_VERSION = 4,
  MSG_VERSION = 5,
  MSG_STARTUP = 6,
  MSG_SET_SIGNAL = 7,
  MSG_COMPUTE = 8,
  MSG_COMPUTE_DATA = 9,
  MSG_NBR_TYPES = 10,
};

inline constexpr int STARTUP_TEXT_LEN = 9;
inline constexpr int CHUNK_SAMPLES = 128;
// Size of a message record and of every buffer that holds a frame.
inline constexpr int MESSAGE_BUF_SIZE = 528;
// The longest frame: MSG_COMPUTE_DATA, type + cid + count + 128 floats + checksum.
inline constexpr int MAX_FRAME_LEN = 516;

struct msg_version {
  uint8_t major;
  uint8_t minor;
  uint8_t patch;
};

struct msg_startup {
  uint8_t message[STARTUP_TEXT_LEN];
};

struct msg_compute_data {
  uint8_t chunk_id;
  uint8_t nbr_samples;
  float data[CHUNK_SAMPLES];
};

struct message {
  uint8_t type;
  union {
    msg_version version;
    msg_startup startup;
    signal_param set_signal;
    msg_compute_data data;
  } data;
};

static_assert(sizeof(message) == MESSAGE_BUF_SIZE, "message record must be 528 bytes");

// Frame length of a message type, checksum included; false for 10..255.
bool get_message_size(uint8_t msg_type, int *size);

// Encodes msg into buf (at least MESSAGE_BUF_SIZE bytes); len gets the frame length.
bool fill_message_buf(const message *msg, uint8_t *buf, int size, int *len);

// Decodes one whole frame of len bytes; checks checksum and exact length.
bool parse_message_buf(const uint8_t *buf, int size, message *msg);
