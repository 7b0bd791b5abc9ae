// pipe_io.cpp - send_message and the "Pipe In" receiver thread. The thread
// owns fd_in; it only produces events and reads `quit` under the mutex.
#include "pipe_io.h"

#include "event_queue.h"
#include "io_nonblock.h"
#include "shared_data.h"
#include "utils.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int RX_TIMEOUT_MS = 500;
// Every wait of the receiver looks at the quit flag this often, so a quit
// ends the thread within this time whatever the peer does.
constexpr int QUIT_CHECK_MS = 100;

// Waits up to RX_TIMEOUT_MS for a byte of fd_in. A quit that comes first
// sets *quit and ends the wait as a time-out.
io_wait_result wait_byte(shared_data *sd, unsigned char *c, bool *quit) {
  for (int waited = 0; waited < RX_TIMEOUT_MS; waited += QUIT_CHECK_MS) {
    const io_wait_result r = io_wait_byte(sd->fd_in, QUIT_CHECK_MS, c);
    if (r != io_wait_result::timeout) {
      return r;
    }
    if (quit_requested(sd)) {
      *quit = true;
      break;
    }
  }
  return io_wait_result::timeout;
}

// How long a frame waits for room in vorix's pipe. The sender is the
// control thread, which alone drains the events (vorix's answers and "q"
// among them): a generator that stops reading must not hold it for ever.
constexpr int SEND_ROOM_TIMEOUT_MS = 1000;

// True when a frame can be written without waiting: the pipe has room (a
// free page, more than the longest frame), or the write will fail at once.
// Only the control thread writes, so the room cannot shrink before it does.
bool wait_for_room(int fd, int timeout_ms) {
  pollfd p = {fd, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r != 0;
}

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

void handle_byte(rx_framer &framer, unsigned char c) {
  switch (framer.feed(c)) {
  case rx_framer::status::unknown_type:
    std::fprintf(stderr, "ERROR: Unknown message type has been received 0x%x\n - '%s'", c,
                 printable_bytes(&c, 1).c_str());
    break;
  case rx_framer::status::complete: {
    auto *msg = new (std::nothrow) message{};
    my_assert(msg != nullptr, "pipe_io_rx_thread", __LINE__, "pipe_io");
    const uint8_t type = framer.frame_type();
    if (framer.decode(msg)) {
      queue_push({SOURCE_PIPE_IN, 0, msg});
    } else {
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
  // Once vorix has let a frame time out, later frames do not wait again
  // until it reads: every key would otherwise cost the whole time-out.
  if (!wait_for_room(sd->fd_out, sd->out_stalled ? 0 : SEND_ROOM_TIMEOUT_MS)) {
    std::fprintf(stderr, "ERROR: vorix does not read its pipe: message type %d is not sent\n",
                 msg->type);
    sd->out_stalled = true;
    return false;
  }
  sd->out_stalled = false;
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

  // Whatever vorix wrote before we started is stale: drop it up to the first
  // pause. A peer that never pauses must not keep a quit waiting.
  bool quit = quit_requested(sd);
  long stale = 0;
  while (!quit && wait_byte(sd, &c, &quit) == io_wait_result::byte) {
    ++stale;
    quit = quit_requested(sd);
  }
  if (!quit) {
    std::fprintf(stderr, "DEBUG: Stale input drained (%ld bytes), receiving from vorix\n", stale);
  }

  rx_framer framer;
  bool peer_gone = false;
  while (!quit) {
    const io_wait_result r = wait_byte(sd, &c, &quit);
    if (quit) {
      break;
    }
    if (r == io_wait_result::byte) {
      peer_gone = false;
      handle_byte(framer, c);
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
    if (!quit) {
      quit = quit_requested(sd);
    }
  }

  queue_push({SOURCE_PIPE_IN, EV_QUIT, nullptr});
  std::fprintf(stderr, "INFO: Exit io_rx_thread %ld\n", static_cast<long>(pthread_self()));
  return nullptr;
}
