// driver.cpp - vessik-bench: measures the client and the toolkit side by side
// with small reference programs of our own, several interleaved runs per
// row, and prints the medians and their ratios. Needs an X server with GLX
// (scripts/bench.sh provides one). Speed is checked here, never in tests.
#include "event_queue.h"
#include "messages.h"
#include "pipe_io.h"
#include "shared_data.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clk = std::chrono::steady_clock;

double secs_since(clk::time_point t0) {
  return std::chrono::duration<double>(clk::now() - t0).count();
}

// v is taken by value, so sorting leaves the caller's samples alone. An even count averages the
// two middle values: {3,1,4,2} sorts to 1,2,3,4 and gives 2.5. Empty input gives 0.
double median(std::vector<double> v) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Nearest rank on a sorted copy, index round(p*(n-1)). For example, p 0.95 over 11 samples gives
// 9.5, rounded to 10, the maximum. The min keeps p above 1 inside the vector.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// This is the directory of the bench binary; every other program the bench runs is looked up in
// it.
std::string bin_dir;
// Samples per row. --runs sets it, and it is never below 1.
int runs = 5;

// ---- child processes ----

class Child {
public:
  // Runs argv[0] with standard input, output and error each on a new pipe. argv[0] must be a path,
  // since execv does no PATH search. Any pipe failure ends the bench with status 1.
  explicit Child(const std::vector<std::string> &argv) {
    int in[2], err[2], out[2];
    if (pipe(in) != 0 || pipe(err) != 0 || pipe(out) != 0) {
      std::perror("pipe");
      std::exit(1);
    }
    // The time is taken before fork, so started() includes the fork and exec time of the child.
    started_ = clk::now();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      // After dup2 the originals are closed, so the child keeps only fds 0 to 2 of these pipes. If
      // it still held in[1], its standard input would never reach end of input.
      for (int fd : {in[0], in[1], err[0], err[1], out[0], out[1]}) {
        close(fd);
      }
      std::vector<char *> args;
      for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
      }
      args.push_back(nullptr);
      execv(args[0], args.data());
      // Reached only when execv fails. _exit skips the atexit handlers and the stdio buffers the
      // child copied from the parent.
      _exit(127);
    }
    // The parent keeps the write end of the child's input and the read ends of its two outputs.
    close(in[0]);
    close(err[1]);
    close(out[1]);
    in_ = in[1];
    err_ = err[0];
    out_ = out[0];
    // Nonblocking reads let wait_line wait with a time-out and let drain_other empty a pipe
    // without stalling.
    fcntl(err_, F_SETFL, O_NONBLOCK);
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  // Destruction kills and reaps the child.
  ~Child() { stop(); }
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  clk::time_point started() const { return started_; }
  int pid() const { return pid_; }
  void key(char c) {
    if (write(in_, &c, 1) != 1) {
      std::fprintf(stderr, "bench: key not sent\n");
    }
  }
  // Waits for the count-th line (from now) of stderr (or stdout) containing
  // text; false on time-out.
  bool wait_line(const std::string &text, double timeout_s, int count = 1, bool on_stdout = false) {
    const auto t0 = clk::now();
    int seen = 0;
    // Partial lines are kept per stream between calls. A line split across reads, or one read past
    // the line that matched, is still there for the next call.
    std::string &part = on_stdout ? out_part_ : err_part_;
    const int fd = on_stdout ? out_ : err_;
    while (secs_since(t0) < timeout_s) {
      std::size_t nl;
      while ((nl = part.find('\n')) != std::string::npos) {
        // A line counts when text appears anywhere in it.
        const bool hit =
            part.compare(0, nl, text) == 0 || part.substr(0, nl).find(text) != std::string::npos;
        // Every line looked at is dropped, hit or not, so count applies only to lines not seen
        // before.
        part.erase(0, nl + 1);
        if (hit && ++seen >= count) {
          return true;
        }
      }
      pollfd p = {fd, POLLIN, 0};
      // Waits at most 50 ms, so the time-out is checked about that often even while the child is
      // silent.
      poll(&p, 1, 50);
      char buf[65536];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        part.append(buf, static_cast<std::size_t>(n));
      }
      // The other stream is emptied every round, so a child blocked writing to it cannot hold back
      // the line being waited for.
      drain_other(on_stdout);
    }
    return false;
  }
  // Keeps the pipe the bench does not wait on from filling up.
  void drain_other(bool on_stdout) {
    char buf[65536];
    const int fd = on_stdout ? err_ : out_;
    // Reads until the nonblocking pipe is empty or closed.
    while (read(fd, buf, sizeof buf) > 0) {
    }
  }
  void stop() {
    if (pid_ > 0) {
      // SIGKILL gives the child no chance to clean up, and waitpid reaps it. Setting pid_ to -1
      // turns a second stop into a no-op.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      close(in_);
      close(err_);
      close(out_);
    }
  }
  // Resident memory in KiB.
  long rss_kb() const {
    // Takes the VmRSS line of the proc status file. The result is -1 when the file cannot be
    // opened or has no such line.
    FILE *f = std::fopen(("/proc/" + std::to_string(pid_) + "/status").c_str(), "r");
    long kb = -1;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
      if (std::strncmp(line, "VmRSS:", 6) == 0) {
        // atol skips the blanks after the field name and stops at the unit.
        kb = std::atol(line + 6);
      }
    }
    if (f != nullptr) {
      std::fclose(f);
    }
    return kb;
  }
  // CPU time of all threads in seconds (scheduler statistics, ns resolution).
  double cpu_seconds() const {
    // Adds the first field of each thread's schedstat, its running time in nanoseconds, so every
    // thread of the process counts.
    const std::string dir = "/proc/" + std::to_string(pid_) + "/task";
    double total = 0;
    DIR *d = opendir(dir.c_str());
    while (d != nullptr) {
      dirent *e = readdir(d);
      if (e == nullptr) {
        break;
      }
      // Skips the . and .. entries.
      if (e->d_name[0] == '.') {
        continue;
      }
      FILE *f = std::fopen((dir + "/" + e->d_name + "/schedstat").c_str(), "r");
      unsigned long long ns = 0;
      if (f != nullptr && std::fscanf(f, "%llu", &ns) == 1) {
        total += static_cast<double>(ns) * 1e-9;
      }
      if (f != nullptr) {
        std::fclose(f);
      }
    }
    if (d != nullptr) {
      closedir(d);
    }
    return total;
  }

private:
  pid_t pid_ = -1;
  int in_ = -1, err_ = -1, out_ = -1;
  std::string err_part_, out_part_;
  clk::time_point started_;
};

// vorix-sim without chunk delay in a scratch directory, and one client on it.
class Session {
public:
  Session() {
    char tmpl[] = "/tmp/vessik-bench-XXXXXX";
    // mkdtemp replaces the X's and creates the directory; both pipe paths live inside it.
    dir_ = mkdtemp(tmpl);
    in_ = dir_ + "/vorix.in";
    out_ = dir_ + "/vorix.out";
    sim_ = std::make_unique<Child>(std::vector<std::string>{bin_dir + "/vorix-sim", "--in", in_,
                                                            "--out", out_, "--seed", "7", "--once",
                                                            "--chunk-delay-ms", "0"});
    struct stat st {};
    // Waits up to 500 × 10 ms = 5 s for both paths to exist before a client opens them. After that
    // it goes on anyway.
    for (int i = 0; i < 500; ++i) {
      if (stat(in_.c_str(), &st) == 0 && stat(out_.c_str(), &st) == 0) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Session() {
    // The client is stopped first, then the simulator, and only then are the pipes and the
    // directory removed.
    client_.reset();
    sim_.reset();
    unlink(in_.c_str());
    unlink(out_.c_str());
    rmdir(dir_.c_str());
  }
  // ours: vessik; else ref_client with the given mode words.
  Child &start(bool ours, const std::vector<std::string> &ref_mode = {}) {
    std::vector<std::string> argv;
    if (ours) {
      // Both kinds of client read out_ and write in_, the order of vessik's read-pipe and
      // write-pipe arguments.
      argv = {bin_dir + "/vessik", out_, in_};
    } else {
      argv = {bin_dir + "/ref_client", out_, in_};
      argv.insert(argv.end(), ref_mode.begin(), ref_mode.end());
    }
    client_ = std::make_unique<Child>(argv);
    // A client counts as started when its start-up log line appears. After 10 s without it, a
    // warning is printed and the child is returned anyway.
    const bool ok = ours ? client_->wait_line("Stale input drained", 10)
                         : client_->wait_line("INFO: ready", 10);
    if (!ok) {
      std::fprintf(stderr, "bench: client did not start\n");
    }
    return *client_;
  }
  Child &client() { return *client_; }

private:
  std::string dir_, in_, out_;
  std::unique_ptr<Child> sim_, client_;
};

// ---- looking at the X server ----

Display *xdpy = nullptr;

// Returning 0 keeps Xlib's default handler, which ends the program, away from errors such as a
// window vanishing between a tree query and a fetch.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// Depth-first search from w for the first window whose name equals name exactly; 0 when there is
// none.
Window find_window(Window w, const char *name) {
  char *n = nullptr;
  if (XFetchName(xdpy, w, &n) && n != nullptr) {
    const bool hit = std::strcmp(n, name) == 0;
    XFree(n);
    if (hit) {
      return w;
    }
  }
  Window root, parent, *kids = nullptr;
  unsigned nkids = 0;
  Window found = 0;
  if (XQueryTree(xdpy, w, &root, &parent, &kids, &nkids)) {
    for (unsigned i = 0; i < nkids && found == 0; ++i) {
      found = find_window(kids[i], name);
    }
    if (kids != nullptr) {
      XFree(kids);
    }
  }
  return found;
}

struct rgb {
  int r, g, b;
};

// The pixels of a column strip of the window, top to bottom.
std::vector<rgb> column(Window w, int x, int y0, int h) {
  std::vector<rgb> px;
  // A one-pixel-wide strip read back from the server. The vector is empty when XGetImage fails.
  XImage *img = XGetImage(xdpy, w, x, y0, 1, static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (img == nullptr) {
    return px;
  }
  for (int y = 0; y < h; ++y) {
    const unsigned long p = XGetPixel(img, 0, y);
    // Each channel is taken as 8 bits at bit 16, 8 and 0.
    px.push_back({static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                  static_cast<int>(p & 255)});
  }
  XDestroyImage(img);
  return px;
}

// Where the trace crosses a few columns of the plot area: the positions of
// red pixels. Changes when a new signal reaches the screen.
std::vector<int> trace_signature(Window w) {
  std::vector<int> sig;
  for (int x : {140, 230, 320, 410, 500, 590}) {
    const std::vector<rgb> c = column(w, x, 45, 360);
    for (std::size_t y = 0; y < c.size(); ++y) {
      if (c[y].r > 100 && c[y].g < 90 && c[y].b < 90) {
        // Each red pixel becomes x*1000 + row: row 17 in column 230 gives 230017. Rows are below
        // 360, so codes from different columns never collide.
        sig.push_back(x * 1000 + static_cast<int>(y));
      }
    }
  }
  return sig;
}

bool frame_visible(Window w) {
  // True when the short strip holds a yellowish pixel: red and green above 150, blue below 100.
  for (const rgb &p : column(w, 320, 30, 25)) {
    if (p.r > 150 && p.g > 150 && p.b < 100) {
      return true;
    }
  }
  return false;
}

// ---- rows ----

struct row {
  std::string what, unit;
  double ours, ref;
  bool higher_better;
  std::string target, note;
};
std::vector<row> table;

void print_row(const row &r) {
  // The ratio is 0 when the reference is 0, instead of a division by zero.
  const double ratio = r.ref > 0 ? r.ours / r.ref : 0;
  std::printf("%-44s ours %10.2f %-6s ref %10.2f %-6s ratio %6.2fx  (target %s)%s%s\n",
              r.what.c_str(), r.ours, r.unit.c_str(), r.ref, r.unit.c_str(), ratio,
              r.target.c_str(), r.note.empty() ? "" : "  ", r.note.c_str());
  // Each row is flushed, so results appear while later rows still run, even when stdout is a pipe.
  std::fflush(stdout);
}

void add(row r) {
  print_row(r);
  table.push_back(std::move(r));
}

// Receiver: frames per second through a pipe, measured for about `seconds`.
std::vector<uint8_t> data_frame() {
  message m{};
  m.type = MSG_COMPUTE_DATA;
  m.data.data.nbr_samples = CHUNK_SAMPLES;
  for (int i = 0; i < CHUNK_SAMPLES; ++i) {
    m.data.data.data[i] = static_cast<float>(i) * 0.01f;
  }
  std::vector<uint8_t> buf(MESSAGE_BUF_SIZE);
  int len = 0;
  fill_message_buf(&m, buf.data(), MESSAGE_BUF_SIZE, &len);
  // Cut to the encoded length, so copies of the frame can be laid end to end.
  buf.resize(static_cast<std::size_t>(len));
  return buf;
}

// Writes frames into fd until stop is set.
void writer(int fd, std::atomic<bool> *stop) {
  const std::vector<uint8_t> f = data_frame();
  std::vector<uint8_t> block;
  // 32 copies back to back, so one write can carry many frames.
  for (int i = 0; i < 32; ++i) {
    block.insert(block.end(), f.begin(), f.end());
  }
  std::size_t off = 0;
  while (!stop->load()) {
    pollfd p = {fd, POLLOUT, 0};
    // The 20 ms wait keeps the stop flag checked while the pipe is full.
    if (poll(&p, 1, 20) <= 0) {
      continue;
    }
    const ssize_t n = write(fd, block.data() + off, block.size() - off);
    if (n > 0) {
      // The offset wraps modulo the block size, so a partial write resumes mid-frame and the
      // stream stays an unbroken run of whole frames.
      off = (off + static_cast<std::size_t>(n)) % block.size();
    }
  }
}

double receiver_ours(double seconds) {
  int p[2];
  if (pipe(p) != 0) {
    return 0;
  }
  // Only the write end is made nonblocking.
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  shared_data sd;
  sd.fd_in = p[0];
  queue_cleanup();
  std::thread rx([&] { pipe_io_rx_thread(&sd); });
  // The receiver first drains what was there until 500 ms of silence.
  std::this_thread::sleep_for(std::chrono::milliseconds(650));
  std::atomic<bool> stop{false};
  std::thread w(writer, p[1], &stop);
  const auto t0 = clk::now();
  long frames = 0;
  while (secs_since(t0) < seconds) {
    event ev{};
    // Every event popped during the measurement counts as one frame, and its message is deleted
    // here.
    if (queue_pop_timeout(&ev, 100)) {
      delete static_cast<message *>(ev.data);
      ++frames;
    }
  }
  // Divided by the real elapsed time, which can run past seconds by up to one 100 ms pop wait.
  const double rate = static_cast<double>(frames) / secs_since(t0);
  // set_quit asks the receiver to end. The loop below keeps popping until the pipe-in EV_QUIT
  // arrives and then joins the thread.
  set_quit(&sd);
  stop = true;
  w.join();
  // The receiver may wait for room in the queue: keep emptying it.
  while (rx.joinable()) {
    event ev{};
    if (queue_pop_timeout(&ev, 10)) {
      if (ev.source == SOURCE_PIPE_IN && ev.type == EV_QUIT) {
        rx.join();
        break;
      }
      delete static_cast<message *>(ev.data);
    }
  }
  queue_cleanup();
  close(p[0]);
  close(p[1]);
  return rate;
}

// The references: poll + read of one byte, or reads of up to 4 KiB, with the
// framing and decoding of every frame in user space.
double receiver_ref(double seconds, bool bulk) {
  int p[2];
  if (pipe(p) != 0) {
    return 0;
  }
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  std::atomic<bool> stop{false};
  std::thread w(writer, p[1], &stop);
  const auto t0 = clk::now();
  long frames = 0;
  uint8_t frame[MESSAGE_BUF_SIZE];
  // held counts the bytes of the frame being built; expected is its full size, taken from its
  // first byte.
  int held = 0, expected = 0;
  uint8_t buf[4096];
  while (secs_since(t0) < seconds) {
    pollfd pf = {p[0], POLLIN, 0};
    if (poll(&pf, 1, 500) <= 0) {
      continue;
    }
    // bulk reads up to 4096 bytes per call; otherwise there is one poll and a one-byte read per
    // byte.
    const ssize_t n = read(p[0], buf, bulk ? sizeof buf : 1);
    for (ssize_t i = 0; i < n; ++i) {
      // At a frame boundary, a byte that get_message_size rejects is skipped, so the reader
      // resynchronises on the next byte it accepts as a frame start.
      if (held == 0 && !get_message_size(buf[i], &expected)) {
        continue;
      }
      frame[held++] = buf[i];
      if (held == expected) {
        // One message is allocated and freed per frame, like the messages receiver_ours frees, so
        // both sides pay for an allocation.
        auto *m = new message{};
        if (parse_message_buf(frame, held, m)) {
          ++frames;
        }
        delete m;
        held = 0;
      }
    }
  }
  const double rate = static_cast<double>(frames) / secs_since(t0);
  stop = true;
  w.join();
  close(p[0]);
  close(p[1]);
  return rate;
}

void bench_receiver() {
  std::vector<double> ours, byte, bulk;
  // The three receivers take turns within each run, so a change in machine load affects them
  // alike. The row compares ours with the bulk reader and notes the byte reader's rate.
  for (int i = 0; i < runs; ++i) {
    ours.push_back(receiver_ours(0.6));
    byte.push_back(receiver_ref(0.6, false));
    bulk.push_back(receiver_ref(0.6, true));
  }
  add({"receiver, 516-byte frames/s (vs bulk reader)", "f/s", median(ours), median(bulk), true,
       ">= 0.5x", "byte reader " + std::to_string(static_cast<long>(median(byte))) + " f/s"});
}

// A 21-signal range: key "b" to the last log line.
void bench_range() {
  // Two sessions, each with its own simulator and directory, so the two clients never share pipes.
  Session so, sr;
  Child &o = so.start(true);
  Child &r = sr.start(false, {"bulk"});
  std::vector<double> ours, ref;
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < 2; ++k) {
      Child &c = k == 0 ? o : r;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const auto t0 = clk::now();
      c.key('b');
      // The range is done when signal 20 of 0--20, the 21st, is logged. On a 30 s time-out the
      // elapsed time, about 30000 ms, is still recorded.
      if (!c.wait_line("Received signal 20 of the range 0--20", 30)) {
        std::fprintf(stderr, "bench: range did not finish\n");
      }
      (k == 0 ? ours : ref).push_back(secs_since(t0) * 1000);
    }
  }
  add({"21-signal range, key to last log line", "ms", median(ours), median(ref), false, "<= 1.3x",
       ""});
}

// One signal: key "r" until the new trace is on the X server.
double key_to_pixels(Child &c, Window w) {
  // Let every redraw of the last signal (and the idle upgrade) finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  const std::vector<int> before = trace_signature(w);
  const auto t0 = clk::now();
  c.key('r');
  while (secs_since(t0) < 5) {
    // Reads the pixels again and again with no sleep, so the delay is as fine as the image reads
    // allow. The result is 5000 ms when the trace never changes.
    if (trace_signature(w) != before) {
      return secs_since(t0) * 1000;
    }
  }
  return 5000;
}

void bench_key_to_pixels() {
  Session so, sr;
  Child &o = so.start(true);
  Child &r = sr.start(false, {"byte", "window"});
  Window wo = 0, wr = 0;
  // Up to 200 × 20 ms = 4 s to find both windows by title; a window not found stays 0.
  for (int i = 0; i < 200 && (wo == 0 || wr == 0); ++i) {
    wo = find_window(DefaultRootWindow(xdpy), "Glim");
    wr = find_window(DefaultRootWindow(xdpy), "refclient");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::vector<double> ours, ref;
  // An odd count, 2*runs+1, gives the median one middle sample: runs 5 gives 11.
  for (int i = 0; i < 2 * runs + 1; ++i) {
    ours.push_back(key_to_pixels(o, wo));
    ref.push_back(key_to_pixels(r, wr));
  }
  char note[96];
  std::snprintf(note, sizeof note, "95th percentile ours %.1f ms, ref %.1f ms",
                percentile(ours, 0.95), percentile(ref, 0.95));
  add({"one signal, key r to the trace on screen", "ms", median(ours), median(ref), false, "<= 2x",
       note});
}

// Frames per second printed by a plot program run with the given arguments.
double fps_of(const std::vector<std::string> &argv) {
  // Arguments are joined with spaces and handed to the shell unquoted, so none may contain blanks
  // or shell characters.
  std::string cmd;
  for (const std::string &a : argv) {
    cmd += a + " ";
  }
  FILE *p = popen((cmd + "2>/dev/null").c_str(), "r");
  double fps = 0;
  char line[256];
  while (p != nullptr && std::fgets(line, sizeof line, p) != nullptr) {
    // Every line is tried, and the last line of the form "fps <number>" wins; fps stays 0 when
    // there is none.
    std::sscanf(line, "fps %lf", &fps);
  }
  if (p != nullptr) {
    pclose(p);
  }
  return fps;
}

void bench_plot() {
  struct variant {
    const char *what, *level, *ref, *target;
  };
  const variant vs[] = {{"plot redraw 640x480, level 0", "0", "plain", ">= 0.9x"},
                        {"plot redraw, level 1 (vs GL line smoothing)", "1", "smooth", ">= 0.9x"},
                        {"plot redraw, 9-pass accumulation (level 2)", "2", "accum9", ">= 30 f/s"}};
  for (const variant &v : vs) {
    std::vector<double> ours, ref;
    for (int i = 0; i < runs; ++i) {
      ours.push_back(fps_of({bin_dir + "/plot_ours", "fps", v.level, "1.0"}));
      ref.push_back(fps_of({bin_dir + "/plot_ref", "fps", v.ref, "1.0"}));
    }
    add({v.what, "f/s", median(ours), median(ref), true, v.target, ""});
  }
}

double first_frame(const std::string &prog, const char *title) {
  Child c({bin_dir + "/" + prog, "first-frame"});
  const auto t0 = c.started();
  Window w = 0;
  // The title is searched for until found, then the frame check runs each round, with no sleep.
  // After 10 s the result is 10000 ms, and the child is killed when c goes out of scope.
  while (secs_since(t0) < 10) {
    if (w == 0) {
      w = find_window(DefaultRootWindow(xdpy), title);
    }
    if (w != 0 && frame_visible(w)) {
      return secs_since(t0) * 1000;
    }
  }
  return 10000;
}

void bench_startup() {
  std::vector<double> ours, ref;
  for (int i = 0; i < 2 * runs + 1; ++i) {
    ours.push_back(first_frame("plot_ours", "Glim"));
    ref.push_back(first_frame("plot_ref", "refplot"));
  }
  add({"start-up to the first frame on the X server", "ms", median(ours), median(ref), false,
       "<= 1.2x", ""});
}

void bench_idle() {
  Session so, sr;
  Child &o = so.start(true);
  Child &r = sr.start(false, {"bulk", "window"});
  // Each client computes one signal and then gets 2 s to settle, so the window holds a plot and no
  // redraw is pending when CPU time is sampled.
  o.key('r');
  r.key('r');
  o.wait_line("Plot y range", 10);
  r.wait_line("Signal done", 10);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // Empties the client's standard error, the stream wait_line read above, so the log pipe has room
  // during the measured span.
  o.drain_other(true);
  const double o0 = o.cpu_seconds(), r0 = r.cpu_seconds();
  const double span = 5.0;
  std::this_thread::sleep_for(std::chrono::duration<double>(span));
  // CPU seconds over the span, as a percent of one core: 0.002 s in 5 s gives 0.04 %.
  const double ou = (o.cpu_seconds() - o0) / span * 100, ru = (r.cpu_seconds() - r0) / span * 100;
  add({"idle, window open, % of a core", "%", ou, ru, false, "< 0.1 %", ""});
}

void bench_memory() {
  const int ranges_small = 5, ranges_big = 143; // 105 and 3003 signals
  std::vector<double> growth;
  for (int k = 0; k < 2; ++k) {
    Session s;
    Child &c = k == 0 ? s.start(true) : s.start(false, {"bulk", "window"});
    long small = 0;
    for (int i = 1; i <= ranges_big; ++i) {
      c.key('b');
      if (!c.wait_line("Received signal 20 of the range 0--20", 30)) {
        std::fprintf(stderr, "bench: range did not finish\n");
        break;
      }
      // RSS is sampled after range 5 and again after the last range. Growth is their difference
      // over the first sample: 10000 to 10150 KiB is 1.5 %.
      if (i == ranges_small) {
        small = c.rss_kb();
      }
    }
    const long big = c.rss_kb();
    growth.push_back(100.0 * static_cast<double>(big - small) / static_cast<double>(small));
    std::printf("  %s: RSS %ld KiB after %d signals, %ld KiB after %d\n", k == 0 ? "ours" : "ref",
                small, ranges_small * 21, big, ranges_big * 21);
  }
  add({"resident memory growth, 105 -> 3003 signals", "%", growth[0], growth[1], false, "<= 2 %",
       ""});
}

} // namespace

int main(int argc, char **argv) {
  // With SIGPIPE ignored, a write to a child that has died returns an error, which key() reports.
  std::signal(SIGPIPE, SIG_IGN);
  std::string self = argv[0];
  // Everything before the last slash of argv[0]. With no slash, the whole name is taken as the
  // directory.
  bin_dir = self.substr(0, self.rfind('/'));
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    // --runs N sets the run count. Every other argument names a row to run; with none, all rows
    // run in the listed order.
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      only.emplace_back(argv[i]);
    }
  }
  xdpy = XOpenDisplay(nullptr);
  if (xdpy == nullptr) {
    std::fprintf(stderr, "vessik-bench: no X display\n");
    return 1;
  }
  XSetErrorHandler(ignore_x_errors);
  const std::vector<std::pair<std::string, std::function<void()>>> rows = {
      {"receiver", bench_receiver}, {"range", bench_range},     {"key", bench_key_to_pixels},
      {"plot", bench_plot},         {"startup", bench_startup}, {"idle", bench_idle},
      {"memory", bench_memory}};
  std::printf("vessik-bench: medians of %d interleaved runs; ratio = ours / reference\n", runs);
  for (const auto &[name, fn] : rows) {
    if (only.empty() || std::find(only.begin(), only.end(), name) != only.end()) {
      fn();
    }
  }
  return 0;
}
