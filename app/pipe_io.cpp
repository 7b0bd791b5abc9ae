// pipe_io.cpp - send_message and the "Pipe In" receiver thread. The thread
// owns fd_in; it only produces events and reads `quit` under the mutex.
#include "pipe_io.h"

#include "event_queue.h"
#include "io_nonblock.h"
#include "shared_data.h"
#include "utils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int RX_TIMEOUT_MS = 500;
// Every wait of the receiver looks at the quit flag this often, so a quit
// ends the thread within this time whatever the peer does.
constexpr int QUIT_CHECK_MS = 100;
// The most the receiver reads with one call.
constexpr int RX_CHUNK = 4096;

// The bytes of fd_in, read as many at a time as are there (up to RX_CHUNK)
// and handed out one by one. Only an empty buffer waits: up to RX_TIMEOUT_MS
// for more input, so the time-out between two bytes of a frame is measured
// whenever the buffer runs dry. The quit flag is looked at after every read
// and every QUIT_CHECK_MS of waiting, never per byte.
class byte_source {
public:
  explicit byte_source(shared_data *sd) : sd_(sd) {}

  // The next byte, or why there is none: a time-out (also when a quit came
  // first, which sets *quit), a hang-up or an error.
  io_wait_result next(unsigned char *c, bool *quit) {
    if (pos_ == len_) {
      const io_wait_result r = fill(quit);
      if (r != io_wait_result::byte) {
        return r;
      }
    }
    *c = buf_[pos_++];
    return io_wait_result::byte;
  }
  bool buffered() const { return pos_ < len_; }
  // Hands the buffered bytes to a framer inside a frame, all at once.
  void fill(rx_framer &framer) { pos_ += framer.fill(buf_ + pos_, len_ - pos_); }
  // Throws away what is buffered; returns how many bytes that was.
  long drop() {
    const long n = len_ - pos_;
    pos_ = len_ = 0;
    return n;
  }

private:
  io_wait_result fill(bool *quit) {
    pos_ = len_ = 0;
    for (int waited = 0; waited < RX_TIMEOUT_MS; waited += QUIT_CHECK_MS) {
      const io_wait_result r = io_wait_read(sd_->fd_in, QUIT_CHECK_MS, buf_, RX_CHUNK, &len_);
      if (r == io_wait_result::byte && quit_requested(sd_)) {
        *quit = true;
        return io_wait_result::timeout;
      }
      if (r != io_wait_result::timeout) {
        return r;
      }
      if (quit_requested(sd_)) {
        *quit = true;
        break;
      }
    }
    return io_wait_result::timeout;
  }

  shared_data *sd_;
  unsigned char buf_[RX_CHUNK];
  int pos_ = 0;
  int len_ = 0;
};

// Pauses RX_TIMEOUT_MS unless a quit comes first; sets *quit then.
void pause_unless_quit(shared_data *sd, bool *quit) {
  for (int waited = 0; waited < RX_TIMEOUT_MS && !*quit; waited += QUIT_CHECK_MS) {
    usleep(QUIT_CHECK_MS * 1000);
    *quit = quit_requested(sd);
  }
}

// The writer has gone away: open the path again and only then drop the old
// descriptor, so bytes a new writer may already have written are kept. A
// fresh read end waits in poll until a writer comes instead of reporting the
// hang-up again and again. False when the path cannot be opened.
bool reopen_input(shared_data *sd) {
  const int fd = sd->path_in != nullptr ? io_open_read(sd->path_in) : -1;
  if (fd == -1) {
    return false;
  }
  io_close(sd->fd_in);
  sd->fd_in = fd;
  return true;
}

// Decoded messages on their way to the queue. They go in one push per
// buffer of input rather than one per frame, so the control thread is woken
// once for all the frames of one read; they are sent before the receiver
// waits for input and before it logs anything, so neither delay nor order
// changes.
class outbox {
public:
  ~outbox() { flush(); }
  void add(message *msg) {
    events_[count_++] = {SOURCE_PIPE_IN, 0, msg};
    if (count_ == CAPACITY) {
      flush();
    }
  }
  void flush() {
    if (count_ > 0) {
      queue_push_many(events_, count_);
      count_ = 0;
    }
  }

private:
  static constexpr int CAPACITY = 8;
  event events_[CAPACITY] = {};
  int count_ = 0;
};

void handle_byte(rx_framer &framer, outbox &out, unsigned char c) {
  switch (framer.feed(c)) {
  case rx_framer::status::unknown_type:
    out.flush();
    std::fprintf(stderr, "ERROR: Unknown message type has been received 0x%x\n - '%s'", c,
                 printable_bytes(&c, 1).c_str());
    break;
  case rx_framer::status::complete: {
    auto *msg = new (std::nothrow) message{};
    my_assert(msg != nullptr, "pipe_io_rx_thread", __LINE__, "pipe_io");
    const uint8_t type = framer.frame_type();
    if (framer.decode(msg)) {
      out.add(msg);
    } else {
      out.flush();
      std::fprintf(stderr, "ERROR: Cannot parse message type %d\n", type);
      delete msg;
    }
    break;
  }
  case rx_framer::status::pending:
    break;
  }
}

} // namespace

bool send_message(shared_data *sd, const message *msg) {
  uint8_t buf[MESSAGE_BUF_SIZE];
  int len = 0;
  if (!fill_message_buf(msg, buf, sizeof buf, &len)) {
    return false;
  }
  pthread_mutex_lock(&sd->mutex);
  ssize_t written;
  do {
    written = write(sd->fd_out, buf, static_cast<size_t>(len));
  } while (written == -1 && errno == EINTR);
  pthread_mutex_unlock(&sd->mutex);
  return written == len;
}

rx_framer::status rx_framer::feed(uint8_t byte) {
  if (held_ == 0) {
    if (!get_message_size(byte, &expected_)) {
      return status::unknown_type;
    }
    my_assert(expected_ <= MESSAGE_BUF_SIZE, "pipe_io_rx_thread", __LINE__, "pipe_io");
  }
  buf_[held_++] = byte;
  return held_ < expected_ ? status::pending : status::complete;
}

int rx_framer::fill(const uint8_t *p, int n) {
  if (held_ == 0) {
    return 0;
  }
  const int k = std::min(n, expected_ - held_ - 1);
  if (k <= 0) {
    return 0;
  }
  std::memcpy(buf_ + held_, p, static_cast<size_t>(k));
  held_ += k;
  return k;
}

bool rx_framer::decode(message *out) {
  const int len = held_;
  held_ = 0;
  return parse_message_buf(buf_, len, out);
}

bool rx_framer::timeout() {
  const bool was_open = held_ > 0;
  held_ = 0;
  return was_open;
}

void *pipe_io_rx_thread(void *arg) {
  auto *sd = static_cast<shared_data *>(arg);
  unsigned char c;
  byte_source in(sd);

  // Whatever vorix wrote before we started is stale: drop it up to the first
  // pause. A peer that never pauses must not keep a quit waiting.
  bool quit = quit_requested(sd);
  long stale = 0;
  while (!quit && in.next(&c, &quit) == io_wait_result::byte) {
    stale += 1 + in.drop();
  }
  if (!quit) {
    std::fprintf(stderr, "DEBUG: Stale input drained (%ld bytes), receiving from vorix\n", stale);
  }

  rx_framer framer;
  outbox out;
  bool peer_gone = false;
  while (!quit) {
    if (!in.buffered()) {
      out.flush();
    }
    const io_wait_result r = in.next(&c, &quit);
    if (quit) {
      break;
    }
    if (r == io_wait_result::byte) {
      peer_gone = false;
      handle_byte(framer, out, c);
      in.fill(framer);
    } else if (r == io_wait_result::error) {
      std::fprintf(stderr, "ERROR: Cannot receive data from the serial port\n");
      pause_unless_quit(sd, &quit);
    } else {
      if (framer.timeout()) {
        std::fprintf(stderr, "WARN: the packet has not been received discard what has been read\n");
      }
      if (r == io_wait_result::hangup) {
        if (!peer_gone) {
          std::fprintf(stderr, "WARN: vorix has closed its end of the pipe, waiting for it\n");
          peer_gone = true;
        }
        if (!reopen_input(sd)) {
          pause_unless_quit(sd, &quit);
        }
      }
    }
  }

  out.flush();
  queue_push({SOURCE_PIPE_IN, EV_QUIT, nullptr});
  std::fprintf(stderr, "INFO: Exit io_rx_thread %ld\n", static_cast<long>(pthread_self()));
  return nullptr;
}
