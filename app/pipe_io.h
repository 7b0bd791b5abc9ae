// pipe_io.h - sending frames to vorix and the receiver thread that frames,
// checks and decodes the bytes coming from it.
#pragma once

#include "messages.h"

#include <cstdint>

struct shared_data;

// Encodes msg and writes the frame to sd->fd_out with one write call, holding
// sd->mutex. True when the whole frame was written.
bool send_message(shared_data *sd, const message *msg);

// The receiver thread body; arg is the shared_data. Returns null.
void *pipe_io_rx_thread(void *arg);

// Byte-at-a-time framing of the incoming stream: the type byte fixes the
// frame length. Pure: no I/O and no logging.
class rx_framer {
public:
  enum class status {
    pending,      // byte taken, frame not complete
    unknown_type, // byte is no message type; dropped
    complete,     // the frame has its full length: decode() it
  };
  status feed(uint8_t byte);
  // Inside a frame: appends up to n bytes of p at once, all but the frame's
  // last byte, which must go through feed(). Returns how many it took.
  int fill(const uint8_t *p, int n);
  // Decodes the complete frame and closes it; false when it is corrupt.
  bool decode(message *out);
  // A pause inside a frame: drops what has been read. True when a frame was open.
  bool timeout();
  bool in_frame() const { return held_ > 0; }
  uint8_t frame_type() const { return buf_[0]; }

private:
  uint8_t buf_[MESSAGE_BUF_SIZE] = {};
  int held_ = 0;
  int expected_ = 0;
};
