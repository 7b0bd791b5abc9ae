// io_nonblock.cpp - pipe opening with O_NONBLOCK cleared after the open, and
// poll-based single-byte reads.
#include "io_nonblock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void clear_nonblock(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    std::fprintf(stderr, "Error in %s(), file %s, line: %d, errno %d\n", "io_open", "io_nonblock",
                 __LINE__, errno);
  }
}

bool is_fifo(const struct stat &st) { return S_ISFIFO(st.st_mode); }

// Keeps fd only when it is a named pipe. A regular file read as the peer's
// stream is read again and again, a device or a directory never behaves like
// a peer, and frames written into a file would overwrite its data.
int keep_if_fifo(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !is_fifo(st)) {
    close(fd);
    errno = ENXIO;
    return -1;
  }
  return fd;
}

} // namespace

int io_open_read(const char *path) {
  int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_SYNC);
  if (fd != -1) {
    fd = keep_if_fifo(fd);
  }
  if (fd != -1) {
    clear_nonblock(fd);
  }
  return fd;
}

int io_open_write(const char *path) {
  // What is not a named pipe is not opened at all (opening a device may act
  // on it); the open itself neither creates nor truncates, and the check on
  // the descriptor settles a path that changed in between.
  struct stat st {};
  if (stat(path, &st) != 0 || !is_fifo(st)) {
    return -1;
  }
  int fd;
  do {
    fd = open(path, O_WRONLY | O_NOCTTY | O_SYNC);
  } while (fd == -1 && errno == EINTR);
  if (fd != -1) {
    fd = keep_if_fifo(fd);
  }
  if (fd != -1) {
    clear_nonblock(fd);
  }
  return fd;
}

void io_close(int fd) {
  if (fd >= 0) {
    close(fd);
  }
}

int io_putc(int fd, char c) { return static_cast<int>(write(fd, &c, 1)); }

int io_getc(int fd) {
  unsigned char c;
  return read(fd, &c, 1) == 1 ? c : -1;
}

io_wait_result io_wait_byte(int fd, int timeout_ms, unsigned char *c) {
  int got = 0;
  return io_wait_read(fd, timeout_ms, c, 1, &got);
}

io_wait_result io_wait_read(int fd, int timeout_ms, unsigned char *buf, int size, int *got) {
  *got = 0;
  pollfd pfd = {fd, POLLIN | POLLRDNORM, 0};
  const int r = poll(&pfd, 1, timeout_ms);
  if (r < 0) {
    return errno == EINTR ? io_wait_result::timeout : io_wait_result::error;
  }
  if (r == 0) {
    return io_wait_result::timeout;
  }
  if (pfd.revents & (POLLIN | POLLRDNORM)) {
    const ssize_t n = read(fd, buf, static_cast<size_t>(size));
    if (n > 0) {
      *got = static_cast<int>(n);
      return io_wait_result::byte;
    }
    if (n < 0 && errno == EINTR) {
      return io_wait_result::timeout;
    }
    return n == 0 ? io_wait_result::hangup : io_wait_result::error;
  }
  if (pfd.revents & POLLHUP) {
    return io_wait_result::hangup;
  }
  return io_wait_result::error;
}

int io_getc_timeout(int fd, int timeout_ms, unsigned char *c) {
  switch (io_wait_byte(fd, timeout_ms, c)) {
  case io_wait_result::byte:
    return 1;
  case io_wait_result::error:
    return -1;
  default:
    return 0;
  }
}
