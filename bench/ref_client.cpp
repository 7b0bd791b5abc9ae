// ref_client.cpp - the reference client of the bench: the least a client of
// vorix-sim has to do, in one thread. Keys on stdin: "r" one signal, "b" a
// range of 21 signals (heart rate 10, 15, ... 110), "q" quit.
//   ref_client READ_PIPE WRITE_PIPE bulk|byte [window]
// bulk reads up to 4 KiB per read call, byte polls and reads one byte at a
// time; with "window" every finished signal is drawn by hand (ref_gl) in a
// window titled "refclient" at x = 640. Prints "INFO: Received signal %d of
// the range 0--20" and "INFO: Signal done" on stderr, as the client does.
#include "messages.h"
#include "ref_gl.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

int fd_in = -1, fd_out = -1;
bool bulk = true;
bool window = false;

std::vector<float> samples;
bool in_range = false;
int range_cur = 0;
double heart_rate = 60;

void send(uint8_t type, const signal_param *p = nullptr) {
  message m{};
  m.type = type;
  if (p != nullptr) {
    m.data.set_signal = *p;
  }
  uint8_t buf[MESSAGE_BUF_SIZE];
  int len = 0;
  fill_message_buf(&m, buf, sizeof buf, &len);
  if (write(fd_out, buf, static_cast<size_t>(len)) != len) {
    std::fprintf(stderr, "ref_client: short write\n");
  }
}

void send_params() {
  signal_param p = DEFAULT_SIGNAL_PARAM;
  p.heart_rate_mean = heart_rate;
  send(MSG_SET_SIGNAL, &p);
}

void draw_signal() {
  if (!window || samples.size() != 722) {
    return;
  }
  refgl::plot_data d;
  d.y = samples;
  const auto [lo, hi] = std::minmax_element(d.y.begin(), d.y.end());
  d.ymin = *lo - 0.5f;
  d.ymax = *hi + 0.5f;
  refgl::draw_frame(d, refgl::quality::plain);
}

void on_message(const message &m) {
  switch (m.type) {
  case MSG_OK:
    if (in_range) {
      samples.clear();
      send(MSG_COMPUTE);
    }
    break;
  case MSG_COMPUTE_DATA:
    samples.insert(samples.end(), m.data.data.data, m.data.data.data + m.data.data.nbr_samples);
    break;
  case MSG_DONE:
    draw_signal();
    if (in_range) {
      std::fprintf(stderr, "INFO: Received signal %d of the range 0--20\n", range_cur);
      if (++range_cur > 20) {
        in_range = false;
      } else {
        heart_rate += 5;
        send_params();
      }
    } else {
      std::fprintf(stderr, "INFO: Signal done\n");
    }
    break;
  default:
    break;
  }
}

// Framing state shared by both readers.
uint8_t frame[MESSAGE_BUF_SIZE];
int held = 0, expected = 0;

void feed(uint8_t b) {
  if (held == 0 && !get_message_size(b, &expected)) {
    return;
  }
  frame[held++] = b;
  if (held == expected) {
    message m{};
    if (parse_message_buf(frame, held, &m)) {
      on_message(m);
    }
    held = 0;
  }
}

bool on_key(char k) {
  if (k == 'q') {
    return false;
  }
  if (k == 'r') {
    samples.clear();
    send(MSG_COMPUTE);
  } else if (k == 'b') {
    in_range = true;
    range_cur = 0;
    heart_rate = 10;
    send_params();
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: ref_client READ_PIPE WRITE_PIPE bulk|byte [window]\n");
    return 2;
  }
  bulk = std::strcmp(argv[3], "bulk") == 0;
  window = argc > 4 && std::strcmp(argv[4], "window") == 0;
  fd_in = open(argv[1], O_RDONLY | O_NONBLOCK);
  fd_out = open(argv[2], O_WRONLY);
  if (fd_in < 0 || fd_out < 0) {
    std::fprintf(stderr, "ref_client: cannot open the pipes\n");
    return 100;
  }
  fcntl(fd_in, F_SETFL, fcntl(fd_in, F_GETFL) & ~O_NONBLOCK);
  if (window && !refgl::open_window("refclient", 640, 480, false, 640)) {
    return 1;
  }
  if (window) {
    refgl::draw_frame(refgl::test_signal(0), refgl::quality::plain);
  }
  std::fprintf(stderr, "INFO: ready\n");
  const int xfd = window ? refgl::connection_fd() : -1;
  uint8_t buf[4096];
  for (;;) {
    pollfd fds[3] = {{fd_in, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {xfd, POLLIN, 0}};
    if (poll(fds, xfd >= 0 ? 3 : 2, -1) < 0 && errno != EINTR) {
      return 1;
    }
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(fd_in, buf, bulk ? sizeof buf : 1);
      for (ssize_t i = 0; i < n; ++i) {
        feed(buf[i]);
      }
    } else if (fds[0].revents & POLLHUP) {
      break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char k = 0;
      if (read(STDIN_FILENO, &k, 1) != 1 || !on_key(k)) {
        break;
      }
    }
    if (xfd >= 0 && (fds[2].revents & POLLIN) && refgl::pump_events()) {
      draw_signal();
    }
  }
  refgl::close_window();
  return 0;
}
