// server.cpp - the vorix-sim event loop: pipe set-up, framing of the client's
// bytes (type byte decides the length, 500 ms per byte), the answers to each
// request, paced chunk output that stays responsive to MSG_ABORT, reconnection
// and the test faults. The samples come from generate_ecg().
#include "server.h"

#include "ecg_model.h"
#include "messages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vorix_sim {

namespace {

using steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds FRAME_BYTE_TIMEOUT{500};
constexpr milliseconds RESTART_PAUSE{300};
constexpr std::uint8_t VERSION_MAJOR = 1;
constexpr std::uint8_t VERSION_MINOR = 4;
constexpr std::uint8_t VERSION_PATCH = 2;
constexpr char STARTUP_TEXT[] = "vorix-sim";
static_assert(sizeof STARTUP_TEXT - 1 == STARTUP_TEXT_LEN, "startup text is 9 bytes");
// Garbage for --fault-stray-bytes: none of them starts a frame.
constexpr std::uint8_t STRAY_BYTES[] = {0x0A, 0x55, 0xAA, 0xFF};
// --fault-wrong-cid flips the top bit: a cid the client cannot be expecting.
constexpr std::uint8_t WRONG_CID_MASK = 0x80;
constexpr int READ_CHUNK = 4096;
constexpr mode_t FIFO_MODE = 0600;
constexpr int CHUNK_COUNT = (SIGNAL_SAMPLES + CHUNK_SAMPLES - 1) / CHUNK_SAMPLES;

__attribute__((format(printf, 1, 2))) void log_line(const char *fmt, ...) {
  // Room for two paths of PATH_MAX and the words around them.
  char text[8192];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "vorix-sim: %s\n", text);
}

// Owns one file descriptor.
class unique_fd {
public:
  unique_fd() = default;
  ~unique_fd() { reset(); }
  unique_fd(const unique_fd &) = delete;
  unique_fd &operator=(const unique_fd &) = delete;
  int get() const { return fd_; }
  // Closes the descriptor held (if any) and takes fd.
  void reset(int fd = -1) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

private:
  int fd_ = -1;
};

// Refuses a path that exists as anything but a named pipe; returns an exit
// status.
int check_not_other_file(const std::string &path) {
  struct stat st = {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) {
    log_line("'%s' exists and is not a named pipe; not touching it", path.c_str());
    return EXIT_STATUS_USAGE;
  }
  return EXIT_STATUS_OK;
}

// Makes path a named pipe if it is missing; returns an exit status.
int ensure_fifo(const std::string &path) {
  struct stat st = {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISFIFO(st.st_mode)) {
      log_line("'%s' exists and is not a named pipe; not touching it", path.c_str());
      return EXIT_STATUS_USAGE;
    }
    return EXIT_STATUS_OK;
  }
  if (errno != ENOENT) {
    log_line("cannot access '%s': %s", path.c_str(), std::strerror(errno));
    return EXIT_STATUS_FAILURE;
  }
  if (::mkfifo(path.c_str(), FIFO_MODE) == 0) {
    log_line("created named pipe '%s'", path.c_str());
    return EXIT_STATUS_OK;
  }
  if (errno == EEXIST) {
    // Someone else made it in the meantime: check what it is.
    return ensure_fifo(path);
  }
  log_line("cannot create named pipe '%s': %s", path.c_str(), std::strerror(errno));
  return EXIT_STATUS_FAILURE;
}

int ms_until(steady::time_point when, steady::time_point now) {
  if (when <= now) {
    return 0;
  }
  // Round up so that the wake-up is never early.
  return static_cast<int>(std::chrono::ceil<milliseconds>(when - now).count());
}

// Frames the incoming byte stream: the type byte fixes the frame length, and
// each further byte must follow within FRAME_BYTE_TIMEOUT.
class frame_reader {
public:
  // True when byte completes a frame, which frame() then holds.
  bool feed(std::uint8_t byte, steady::time_point now) {
    if (have_ == 0) {
      if (!get_message_size(byte, &expected_)) {
        log_line("dropped byte 0x%02x: not a message type", byte);
        return false;
      }
    }
    buf_[have_++] = byte;
    last_byte_ = now;
    if (have_ == expected_) {
      frame_len_ = have_;
      have_ = 0;
      return true;
    }
    return false;
  }
  bool open() const { return have_ > 0; }
  steady::time_point deadline() const { return last_byte_ + FRAME_BYTE_TIMEOUT; }
  // Drops a frame whose next byte is overdue.
  void expire(steady::time_point now) {
    if (open() && now >= deadline()) {
      log_line("discarded an incomplete frame of type %d (%d of %d bytes, no byte for %d ms)",
               buf_[0], have_, expected_, static_cast<int>(FRAME_BYTE_TIMEOUT.count()));
      have_ = 0;
    }
  }
  void reset() { have_ = 0; }
  const std::uint8_t *frame() const { return buf_; }
  int frame_len() const { return frame_len_; }

private:
  std::uint8_t buf_[MESSAGE_BUF_SIZE] = {};
  int have_ = 0;
  int expected_ = 0;
  int frame_len_ = 0;
  steady::time_point last_byte_{};
};

enum class session_end { client_gone, fault_close, fault_restart, fault_vanish, failure };

// A computation in progress: its samples and the next chunk to send.
struct computation {
  bool active = false;
  int number = 0;
  std::vector<float> samples;
  int next_chunk = 0;
  steady::time_point due{};
};

class server {
public:
  explicit server(const server_options &opts) : opts_(opts) {}
  int run();

private:
  bool open_pipes();
  session_end serve();
  // Writes junk without a pause until the client has gone.
  session_end flood();
  bool read_input(steady::time_point now);
  bool reopen_input();
  void handle_frame(const std::uint8_t *frame, int len, steady::time_point now);
  void start_computation(steady::time_point now);
  // Sends the next chunk, and MSG_DONE after the last; may end the session
  // by a fault.
  bool send_next(steady::time_point now, session_end &end);
  bool send_chunk(int index);
  bool send(const message &msg);
  bool write_frame(const std::uint8_t *bytes, int len);
  bool write_frame_paused(const std::uint8_t *bytes, int len, int pause_ms);
  bool fires(int fault_number) const { return fault_number != 0 && fault_number == comp_.number; }

  const server_options &opts_;
  unique_fd in_;
  unique_fd out_;
  int connections_ = 0;
  int computations_ = 0;
  bool client_gone_ = false;
  signal_param params_ = DEFAULT_SIGNAL_PARAM;
  computation comp_;
  frame_reader reader_;
};

int server::run() {
  std::signal(SIGPIPE, SIG_IGN);
  for (;;) {
    // Both paths are checked before either is created.
    for (const std::string *path : {&opts_.in_path, &opts_.out_path}) {
      if (const int status = check_not_other_file(*path); status != EXIT_STATUS_OK) {
        return status;
      }
    }
    for (const std::string *path : {&opts_.in_path, &opts_.out_path}) {
      if (const int status = ensure_fifo(*path); status != EXIT_STATUS_OK) {
        return status;
      }
    }
    struct stat in_st = {};
    struct stat out_st = {};
    if (::stat(opts_.in_path.c_str(), &in_st) == 0 &&
        ::stat(opts_.out_path.c_str(), &out_st) == 0 && in_st.st_dev == out_st.st_dev &&
        in_st.st_ino == out_st.st_ino) {
      log_line("'%s' and '%s' are the same pipe; the input and the output must differ",
               opts_.in_path.c_str(), opts_.out_path.c_str());
      return EXIT_STATUS_USAGE;
    }
    if (!open_pipes()) {
      return EXIT_STATUS_FAILURE;
    }
    const session_end end = serve();
    switch (end) {
    case session_end::client_gone:
      in_.reset();
      out_.reset();
      log_line("closed both pipes");
      if (opts_.once) {
        log_line("exiting (--once)");
        return EXIT_STATUS_OK;
      }
      break;
    case session_end::fault_close:
      out_.reset();
      log_line("fault: closed the output pipe after computation %d; exiting", comp_.number);
      in_.reset();
      return EXIT_STATUS_OK;
    case session_end::fault_restart:
    case session_end::fault_vanish:
      in_.reset();
      out_.reset();
      log_line("fault: closed both pipes %s computation %d; restarting",
               end == session_end::fault_vanish ? "in the middle of" : "after", comp_.number);
      std::this_thread::sleep_for(RESTART_PAUSE);
      break;
    case session_end::failure:
      return EXIT_STATUS_FAILURE;
    }
  }
}

bool server::open_pipes() {
  // The input first and without waiting, so that a client that opens its
  // read end first and its write end second never deadlocks with us.
  in_.reset(::open(opts_.in_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in_.get() < 0) {
    log_line("cannot open '%s' for reading: %s", opts_.in_path.c_str(), std::strerror(errno));
    return false;
  }
  log_line("waiting for a client to open '%s'", opts_.out_path.c_str());
  int fd;
  do {
    fd = ::open(opts_.out_path.c_str(), O_WRONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  out_.reset(fd);
  if (out_.get() < 0) {
    log_line("cannot open '%s' for writing: %s", opts_.out_path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat in_st = {};
  struct stat out_st = {};
  if (::fstat(in_.get(), &in_st) != 0 || ::fstat(out_.get(), &out_st) != 0 ||
      !S_ISFIFO(in_st.st_mode) || !S_ISFIFO(out_st.st_mode)) {
    log_line("'%s' or '%s' is no longer a named pipe", opts_.in_path.c_str(),
             opts_.out_path.c_str());
    return false;
  }
  ++connections_;
  log_line("client connected (connection %d)", connections_);
  return true;
}

session_end server::serve() {
  client_gone_ = false;
  params_ = DEFAULT_SIGNAL_PARAM;
  comp_.active = false;
  reader_.reset();

  if (opts_.faults.stray_bytes == connections_) {
    log_line("fault: writing %zu stray bytes before MSG_STARTUP", sizeof STRAY_BYTES);
    if (!write_frame(STRAY_BYTES, sizeof STRAY_BYTES)) {
      return session_end::client_gone;
    }
  }
  if (opts_.faults.flood == connections_) {
    return flood();
  }
  if (opts_.faults.deaf == connections_) {
    log_line("fault: not reading the client's requests on this connection");
  }
  message startup{};
  startup.type = MSG_STARTUP;
  const std::string &text = opts_.faults.startup_text;
  if (text.empty()) {
    std::memcpy(startup.data.startup.message, STARTUP_TEXT, STARTUP_TEXT_LEN);
  } else {
    std::memcpy(startup.data.startup.message, text.data(),
                std::min<std::size_t>(text.size(), STARTUP_TEXT_LEN));
  }
  if (!send(startup)) {
    return session_end::client_gone;
  }
  if (text.empty()) {
    log_line("sent MSG_STARTUP '%s'", STARTUP_TEXT);
  } else {
    log_line("fault: sent MSG_STARTUP with the %zu-byte text given", text.size());
  }

  for (;;) {
    steady::time_point now = steady::now();
    int timeout = -1;
    if (comp_.active) {
      timeout = ms_until(comp_.due, now);
    }
    if (reader_.open()) {
      const int t = ms_until(reader_.deadline(), now);
      timeout = timeout < 0 ? t : std::min(timeout, t);
    }
    // The output is polled for nothing: poll still reports POLLERR once the
    // client has closed its read end, even while we are idle.
    // A deaf generator never looks at its input (poll skips a negative fd).
    const bool deaf = opts_.faults.deaf == connections_;
    pollfd fds[2] = {{deaf ? -1 : in_.get(), POLLIN, 0}, {out_.get(), 0, 0}};
    if (::poll(fds, 2, timeout) < 0) {
      if (errno == EINTR) {
        continue;
      }
      log_line("poll failed: %s", std::strerror(errno));
      return session_end::failure;
    }
    now = steady::now();
    // What the client wrote before it left is read first: its last request
    // (an abort, say) still counts.
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !read_input(now)) {
      return session_end::client_gone;
    }
    if (fds[1].revents & (POLLERR | POLLHUP)) {
      log_line("the client closed its read end");
      return session_end::client_gone;
    }
    if (client_gone_) {
      return session_end::client_gone;
    }
    reader_.expire(now);
    if (comp_.active && now >= comp_.due) {
      session_end end = session_end::client_gone;
      if (!send_next(now, end)) {
        return end;
      }
    }
  }
}

// Reads what is waiting and handles every whole frame; false once the client
// has gone.
session_end server::flood() {
  log_line("fault: flooding the output with junk until the client goes away");
  std::uint8_t junk[READ_CHUNK];
  for (std::size_t i = 0; i < sizeof junk; ++i) {
    junk[i] = STRAY_BYTES[i % sizeof STRAY_BYTES];
  }
  while (write_frame(junk, sizeof junk)) {
  }
  return session_end::client_gone;
}

bool server::reopen_input() {
  // The new descriptor is opened before the old one is closed, so the pipe
  // and the bytes in it stay.
  const int fd = ::open(opts_.in_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    log_line("cannot open '%s' for reading: %s", opts_.in_path.c_str(), std::strerror(errno));
    return false;
  }
  in_.reset(fd);
  return true;
}

bool server::read_input(steady::time_point now) {
  std::uint8_t buf[READ_CHUNK];
  for (;;) {
    const ssize_t n = ::read(in_.get(), buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (reader_.feed(buf[i], now)) {
          handle_frame(reader_.frame(), reader_.frame_len(), now);
          if (client_gone_) {
            return false;
          }
        }
      }
      continue;
    }
    if (n == 0) {
      // Only reached after poll reported the pipe readable: a writer came and
      // has left. That may be this client, or the last client, whose write
      // end closed only after we had opened the input for this session. So
      // the input is reopened (keeping what is buffered) and the session
      // goes on; it ends when the client closes its read end.
      log_line("no client is writing to '%s'; reopened it", opts_.in_path.c_str());
      return reopen_input();
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return true;
    }
    log_line("cannot read '%s': %s", opts_.in_path.c_str(), std::strerror(errno));
    return false;
  }
}

void server::handle_frame(const std::uint8_t *frame, int len, steady::time_point now) {
  message msg{};
  if (!parse_message_buf(frame, len, &msg)) {
    log_line("dropped a corrupt frame of type %d (%d bytes, bad checksum)", frame[0], len);
    return;
  }
  message reply{};
  switch (msg.type) {
  case MSG_GET_VERSION:
    reply.type = MSG_VERSION;
    reply.data.version = {VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH};
    log_line("MSG_GET_VERSION: answering version %d.%d-p%d", VERSION_MAJOR, VERSION_MINOR,
             VERSION_PATCH);
    break;
  case MSG_SET_SIGNAL: {
    const signal_param &p = msg.data.set_signal;
    if (signal_param_valid(p)) {
      params_ = p;
      reply.type = MSG_OK;
      log_line("MSG_SET_SIGNAL: heart rate %g, low %g, high %g, ratio %g: accepted",
               p.heart_rate_mean, p.low_freq, p.high_freq, p.freq_ratio);
    } else {
      reply.type = MSG_ERROR;
      log_line("MSG_SET_SIGNAL: heart rate %g, low %g, high %g, ratio %g: out of limits, "
               "answering MSG_ERROR",
               p.heart_rate_mean, p.low_freq, p.high_freq, p.freq_ratio);
    }
    break;
  }
  case MSG_COMPUTE:
    if (comp_.active) {
      log_line("MSG_COMPUTE during computation %d: answering MSG_ERROR", comp_.number);
      reply.type = MSG_ERROR;
      break;
    }
    start_computation(now);
    return;
  case MSG_ABORT:
    if (comp_.active) {
      comp_.active = false;
      log_line("MSG_ABORT: computation %d stopped after %d of %d chunks", comp_.number,
               comp_.next_chunk, CHUNK_COUNT);
    } else {
      log_line("MSG_ABORT while idle: answering MSG_ABORT");
    }
    reply.type = MSG_ABORT;
    break;
  default:
    log_line("ignored message type %d: the client does not send it", msg.type);
    return;
  }
  send(reply);
}

void server::start_computation(steady::time_point now) {
  comp_.number = ++computations_;
  const std::uint64_t seed = opts_.seed + static_cast<std::uint64_t>(comp_.number - 1);
  comp_.samples = generate_ecg(params_, seed);
  if (comp_.samples.size() != static_cast<std::size_t>(SIGNAL_SAMPLES)) {
    log_line("MSG_COMPUTE: the model gave no signal; answering MSG_ERROR");
    message reply{};
    reply.type = MSG_ERROR;
    send(reply);
    return;
  }
  comp_.next_chunk = 0;
  comp_.due = now;
  comp_.active = true;
  log_line("MSG_COMPUTE: computation %d (heart rate %g, low %g, high %g, ratio %g, seed %llu)",
           comp_.number, params_.heart_rate_mean, params_.low_freq, params_.high_freq,
           params_.freq_ratio, static_cast<unsigned long long>(seed));
}

bool server::send_next(steady::time_point now, session_end &end) {
  const fault_plan &f = opts_.faults;
  const int index = comp_.next_chunk;
  const int last_chunk = fires(f.extra_chunk) ? CHUNK_COUNT : CHUNK_COUNT - 1;
  if (!send_chunk(index)) {
    return false;
  }
  if (index == FAULT_CHUNK_ID && fires(f.vanish)) {
    comp_.active = false;
    end = session_end::fault_vanish;
    return false;
  }
  ++comp_.next_chunk;
  comp_.due = now + milliseconds(opts_.chunk_delay_ms);
  const bool early_done = index == 0 && fires(f.early_done);
  if (index < last_chunk && !early_done) {
    return true;
  }
  if (early_done) {
    log_line("fault: MSG_DONE right after the first chunk");
  }
  // MSG_DONE follows the last chunk at once.
  message done{};
  done.type = MSG_DONE;
  if (!send(done)) {
    return false;
  }
  comp_.active = false;
  log_line("computation %d done: sent MSG_DONE", comp_.number);
  if (fires(f.close)) {
    end = session_end::fault_close;
    return false;
  }
  if (fires(f.restart)) {
    end = session_end::fault_restart;
    return false;
  }
  return true;
}

bool server::send_chunk(int index) {
  const fault_plan &f = opts_.faults;
  if (index == CHUNK_COUNT) {
    log_line("fault: extra chunk after the last one");
  }
  // The extra chunk repeats the start of the signal.
  const int first = index < CHUNK_COUNT ? index * CHUNK_SAMPLES : 0;
  const int count = std::min(CHUNK_SAMPLES, SIGNAL_SAMPLES - first);
  message msg{};
  msg.type = MSG_COMPUTE_DATA;
  msg.data.data.chunk_id = static_cast<std::uint8_t>(index);
  msg.data.data.nbr_samples = static_cast<std::uint8_t>(count);
  std::copy_n(comp_.samples.begin() + first, count, msg.data.data.data);

  const bool fault_chunk = index == FAULT_CHUNK_ID;
  if (fault_chunk && fires(f.sample)) {
    msg.data.data.data[0] = f.sample_value;
    log_line("fault: chunk %d carries the sample %g", index, static_cast<double>(f.sample_value));
  }
  std::uint8_t frame[MESSAGE_BUF_SIZE];
  int len = 0;
  if (!fill_message_buf(&msg, frame, sizeof frame, &len)) {
    log_line("cannot encode chunk %d", index);
    return false;
  }
  if (fault_chunk && fires(f.wrong_cid)) {
    // Keep the checksum right: only the cid is wrong.
    frame[1] ^= WRONG_CID_MASK;
    frame[len - 1] = static_cast<std::uint8_t>(frame[len - 1] - WRONG_CID_MASK);
    log_line("fault: chunk %d goes out with cid %d", index, frame[1]);
  }
  if (fault_chunk && fires(f.bad_checksum)) {
    ++frame[len - 1];
    log_line("fault: chunk %d goes out with a bad checksum", index);
  }
  bool ok;
  if (fault_chunk && fires(f.pause) && f.pause_ms > 0) {
    log_line("fault: pausing %d ms in the middle of chunk %d", f.pause_ms, index);
    ok = write_frame_paused(frame, len, f.pause_ms);
  } else {
    ok = write_frame(frame, len);
  }
  if (ok) {
    log_line("sent chunk cid %d with %d samples", index, count);
  }
  return ok;
}

bool server::send(const message &msg) {
  std::uint8_t frame[MESSAGE_BUF_SIZE];
  int len = 0;
  if (!fill_message_buf(&msg, frame, sizeof frame, &len)) {
    log_line("cannot encode a message of type %d", msg.type);
    return false;
  }
  return write_frame(frame, len);
}

// One write call: frames are shorter than PIPE_BUF, so the write is atomic.
bool server::write_frame(const std::uint8_t *bytes, int len) {
  ssize_t n;
  do {
    n = ::write(out_.get(), bytes, static_cast<std::size_t>(len));
  } while (n < 0 && errno == EINTR);
  if (n == len) {
    return true;
  }
  if (n < 0 && errno == EPIPE) {
    log_line("the client has gone (broken pipe)");
  } else {
    log_line("cannot write to '%s': %s", opts_.out_path.c_str(),
             n < 0 ? std::strerror(errno) : "short write");
  }
  client_gone_ = true;
  return false;
}

bool server::write_frame_paused(const std::uint8_t *bytes, int len, int pause_ms) {
  const int half = len / 2;
  if (!write_frame(bytes, half)) {
    return false;
  }
  std::this_thread::sleep_for(milliseconds(pause_ms));
  return write_frame(bytes + half, len - half);
}

} // namespace

int run_server(const server_options &opts) {
  server s(opts);
  return s.run();
}

} // namespace vorix_sim
