// soak_main.cpp - vessik asked for thousands of signals in a row by vorix-sim,
// with its window on the X server named by DISPLAY (scripts/soak.sh runs it
// under Xvfb). Checks that no signal is missed, that descriptors and threads
// at the end are those of the start, that resident memory after the last
// signal is within the allowed growth of what it was after the 100th, and
// that the last signal is the one on screen. Prints the figures; exit status
// 0 when every check holds.
//
//   vessik-soak [signals]      (default 3000)
#include "ecg_model.h"
#include "session.h"
#include "subprocess.h"
#include "x_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Rgb;
using testsupport::Snapshot;

constexpr int kDefaultSignals = 3000;
constexpr int kMemoryBaseSignal = 100;
constexpr double kMaxMemoryGrowth = 0.02;
// The sessions's generator seed; computation k uses seed + k - 1.
constexpr unsigned kSeed = 7;

struct Usage {
  int fds = 0;
  int threads = 0;
  long rss_kib = 0;
};

Usage usage_of(int pid) {
  Usage u;
  const std::string dir = "/proc/" + std::to_string(pid);
  if (DIR *d = opendir((dir + "/fd").c_str())) {
    while (const dirent *e = readdir(d)) {
      u.fds += e->d_name[0] != '.' ? 1 : 0;
    }
    closedir(d);
  }
  std::ifstream status(dir + "/status");
  std::string key;
  while (status >> key) {
    if (key == "Threads:") {
      status >> u.threads;
    } else if (key == "VmRSS:") {
      status >> u.rss_kib;
    }
  }
  return u;
}

// The client's use once it has been idle long enough for its memory to stop
// changing: the toolkit refines an idle picture (the accumulation buffer of
// its render quality comes and goes with it), so memory is compared between
// like states. Gives up waiting after 10 s.
Usage settled_usage_of(int pid) {
  Usage last = usage_of(pid);
  for (int same = 0, i = 0; same < 5 && i < 50; ++i) {
    std::this_thread::sleep_for(200ms);
    const Usage now = usage_of(pid);
    same = now.rss_kib == last.rss_kib ? same + 1 : 0;
    last = now;
  }
  return last;
}

bool is_red(const Rgb &c) { return c.r > 150 && c.g < 100 && c.b < 100; }
bool is_yellow(const Rgb &c) { return c.r > 150 && c.g > 150 && c.b < 100; }

// The plot frame: the outermost rows and columns that are mostly yellow.
struct Frame {
  int top = -1, bottom = -1, left = -1, right = -1;
};

Frame find_frame(const Snapshot &s) {
  Frame f;
  for (int x = 0; x < s.width; ++x) {
    int n = 0;
    for (int y = 0; y < s.height; ++y) {
      n += is_yellow(s.at(x, y)) ? 1 : 0;
    }
    if (n > s.height / 2) {
      f.left = f.left < 0 ? x : f.left;
      f.right = x;
    }
  }
  for (int y = 0; y < s.height; ++y) {
    int n = 0;
    for (int x = 0; x < s.width; ++x) {
      n += is_yellow(s.at(x, y)) ? 1 : 0;
    }
    if (n > s.width / 2) {
      f.top = f.top < 0 ? y : f.top;
      f.bottom = y;
    }
  }
  return f;
}

// Column of the highest red pixel inside the frame, or -1.
int column_of_peak(const Snapshot &s, const Frame &f) {
  for (int y = f.top + 2; y <= f.bottom - 2; ++y) {
    for (int x = f.left + 2; x <= f.right - 2; ++x) {
      if (is_red(s.at(x, y))) {
        return x;
      }
    }
  }
  return -1;
}

std::vector<float> signal_of(int k) {
  return vorix_sim::generate_ecg(DEFAULT_SIGNAL_PARAM, kSeed + static_cast<unsigned>(k) - 1);
}

// Where the tallest sample of computation k must be drawn.
double expected_peak_column(int k, const Frame &f) {
  const std::vector<float> v = signal_of(k);
  const auto peak = std::max_element(v.begin(), v.end()) - v.begin();
  return f.left + 1 + static_cast<double>(peak) * (f.right - f.left - 2) / 722.0;
}

// Mean distance in rows between the top of the red trace in each column and
// where computation k's samples in that column put it, for the plot range
// low .. high. The signal on screen is the one with the smallest distance.
double trace_distance(const Snapshot &s, const Frame &f, int k, float low, float high) {
  const std::vector<float> v = signal_of(k);
  const double top = f.top + 1.0, bottom = f.bottom - 1.0;
  const double width = f.right - f.left - 2;
  double sum = 0;
  int columns = 0;
  for (int x = f.left + 3; x <= f.right - 3; ++x) {
    int seen = -1;
    for (int y = f.top + 2; y <= f.bottom - 2 && seen < 0; ++y) {
      seen = is_red(s.at(x, y)) ? y : -1;
    }
    float most = -1e30f;
    for (size_t i = 0; i < v.size(); ++i) {
      const double at = f.left + 1 + static_cast<double>(i) * width / 722.0;
      if (at >= x - 1.0 && at <= x + 1.0) {
        most = std::max(most, v[i]);
      }
    }
    if (seen < 0 || most < -1e29f) {
      continue;
    }
    sum += std::abs(seen - (top + (high - most) / (high - low) * (bottom - top)));
    ++columns;
  }
  return columns > 0 ? sum / columns : 1e9;
}

} // namespace

int main(int argc, char **argv) {
  const int signals = argc > 1 ? std::atoi(argv[1]) : kDefaultSignals;
  if (signals <= kMemoryBaseSignal) {
    std::fprintf(stderr, "usage: %s [signals, more than %d]\n", argv[0], kMemoryBaseSignal);
    return 2;
  }
  testsupport::XConnection x;
  if (!x.ok()) {
    std::fprintf(stderr, "soak: no X server (DISPLAY)\n");
    return 2;
  }
  testsupport::Session session({"--chunk-delay-ms", "0"});
  auto client = session.client();
  if (client->wait_for_err_from("DEBUG: Stale input drained", 0, 20s) == std::string::npos) {
    std::fprintf(stderr, "soak: the client did not start:\n%s\n", client->err().c_str());
    return 1;
  }
  unsigned long win = 0;
  for (int i = 0; i < 250 && win == 0; ++i) {
    win = x.find_by_title("Glim");
    std::this_thread::sleep_for(20ms);
  }
  const Usage start = settled_usage_of(client->pid());
  Usage base{};
  const auto t0 = std::chrono::steady_clock::now();

  const std::string plotted = "DEBUG: Plot y range ";
  size_t at = 0;
  int done = 0;
  for (int k = 1; k <= signals; ++k) {
    client->write_stdin("r");
    const size_t found = client->wait_for_err_from(plotted, at, 20s);
    session.sim().drop_output(); // it logs every chunk; nobody reads that
    if (found == std::string::npos) {
      std::fprintf(stderr, "soak: signal %d was not plotted within 20 s\n", k);
      break;
    }
    at = found + plotted.size();
    done = k;
    if (k == kMemoryBaseSignal) {
      base = settled_usage_of(client->pid());
    }
    if (k % 500 == 0) {
      std::printf("soak: %d signals, resident memory %ld KiB\n", k,
                  usage_of(client->pid()).rss_kib);
      std::fflush(stdout);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const Usage end = settled_usage_of(client->pid());

  // The last signal on screen: its tallest peak where the picture's is.
  Snapshot shot;
  Frame frame;
  int peak = -1;
  double want = 0;
  for (int i = 0; i < 100 && win != 0; ++i) {
    shot = x.grab(win);
    if (shot.width > 0) {
      frame = find_frame(shot);
      peak = column_of_peak(shot, frame);
      want = expected_peak_column(done, frame);
      if (peak >= 0 && std::abs(peak - want) <= 3.0) {
        break;
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  shot.save_ppm("soak-last-signal.ppm");
  const double before = done > 1 ? expected_peak_column(done - 1, frame) : -1;
  // The whole trace, against the last signal and the one before it.
  float low = 0, high = 0;
  {
    const std::string log = client->err();
    const size_t r = log.rfind(plotted);
    if (r != std::string::npos) {
      std::sscanf(log.c_str() + r + plotted.size(), "%f .. %f", &low, &high);
    }
  }
  const double off_last =
      shot.width > 0 && high > low ? trace_distance(shot, frame, done, low, high) : 1e9;
  const double off_before = shot.width > 0 && high > low && done > 1
                                ? trace_distance(shot, frame, done - 1, low, high)
                                : 1e9;

  client->write_stdin("q");
  const int status = client->wait(20s);
  const std::string log = client->err();
  const size_t warnings = static_cast<size_t>(testsupport::count_of(log, "WARN: ")) +
                          static_cast<size_t>(testsupport::count_of(log, "ERROR: "));

  const double growth =
      base.rss_kib > 0 ? static_cast<double>(end.rss_kib - base.rss_kib) / base.rss_kib : 1.0;
  const bool ok_signals = done == signals && warnings == 0;
  const bool ok_fds = end.fds == start.fds;
  const bool ok_threads = end.threads == start.threads;
  const bool ok_memory = growth <= kMaxMemoryGrowth;
  const bool ok_screen =
      peak >= 0 && std::abs(peak - want) <= 3.0 && off_last <= 5.0 && 2 * off_last < off_before;
  const bool ok_exit = status == 0;

  const auto mark = [](bool ok) { return ok ? "ok" : "FAIL"; };
  std::printf("soak: %d of %d signals plotted in %.1f s (%.1f per second), %zu warning or error "
              "lines: %s\n",
              done, signals, seconds, done / seconds, warnings, mark(ok_signals));
  std::printf("soak: descriptors %d at the start, %d at the end: %s\n", start.fds, end.fds,
              mark(ok_fds));
  std::printf("soak: threads %d at the start, %d at the end: %s\n", start.threads, end.threads,
              mark(ok_threads));
  std::printf("soak: resident memory %ld KiB at the start, %ld KiB after signal %d, %ld KiB after "
              "signal %d (%+.2f %%, at most %+.0f %%): %s\n",
              start.rss_kib, base.rss_kib, kMemoryBaseSignal, end.rss_kib, done, 100.0 * growth,
              100.0 * kMaxMemoryGrowth, mark(ok_memory));
  std::printf("soak: last signal on screen: peak at column %d, expected %.1f (the signal before: "
              "%.1f); trace %.2f rows from the last signal, %.2f from the one before; picture "
              "in soak-last-signal.ppm: %s\n",
              peak, want, before, off_last, off_before, mark(ok_screen));
  std::printf("soak: client exit status %d: %s\n", status, mark(ok_exit));
  const bool ok = ok_signals && ok_fds && ok_threads && ok_memory && ok_screen && ok_exit;
  if (!ok && warnings > 0) {
    const size_t w = std::min(log.find("WARN: "), log.find("ERROR: "));
    std::printf("soak: first warning: %s\n", log.substr(w, log.find('\n', w) - w).c_str());
  }
  std::printf("soak: %s\n", ok ? "passed" : "FAILED");
  return ok ? 0 : 1;
}
