// subprocess.h - test helpers: run a program with its standard streams on
// pipes, wait for it with a deadline, and make scratch directories.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// A child process whose stdin, stdout and stderr are pipes. The destructor
// kills and reaps a child that is still running.
class Subprocess {
public:
  static constexpr int kClosedStdin = -2;
  // env entries "NAME=value" are added to (or replace) the environment;
  // an entry "NAME" alone removes NAME.
  // stdin_fd >= 0: the child reads that descriptor (a terminal, say) instead
  // of a pipe; kClosedStdin: the child starts with descriptor 0 closed.
  // write_stdin then does nothing.
  Subprocess(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
             int stdin_fd = -1);
  ~Subprocess();
  Subprocess(const Subprocess &) = delete;
  Subprocess &operator=(const Subprocess &) = delete;

  void write_stdin(const std::string &bytes);
  void close_stdin();
  // Waits for the exit; returns the exit status, 128 + signal when killed by
  // a signal, or -1 when the deadline passed (the child is then killed).
  int wait(std::chrono::milliseconds deadline = std::chrono::seconds(30));
  bool running();
  void kill_with(int sig);
  int pid() const { return pid_; }

  // Output read so far; both are drained in the background while it runs.
  std::string out();
  std::string err();
  // Waits until stderr (or stdout) holds the text; false on time-out.
  bool wait_for_err(const std::string &text, std::chrono::milliseconds deadline);
  bool wait_for_out(const std::string &text, std::chrono::milliseconds deadline);
  // Waits until stderr holds the text at or after offset `from`; returns
  // its offset, or std::string::npos on time-out. Cheap on a long log.
  size_t wait_for_err_from(const std::string &text, size_t from,
                           std::chrono::milliseconds deadline);
  // Reads and forgets what the child has written so far, so that a chatty
  // child never blocks on a full pipe while nobody looks at its output.
  void drop_output();
  // Waits until stderr holds the text at least n times; false on time-out.
  bool wait_for_err_count(const std::string &text, int n, std::chrono::milliseconds deadline);

private:
  void pump(int timeout_ms);
  int pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string out_buf_, err_buf_;
  int status_ = -1;
  bool reaped_ = false;
};

// A fresh directory under /tmp, removed with its contents by the destructor.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Number of non-overlapping occurrences of needle in hay.
int count_of(const std::string &hay, const std::string &needle);

} // namespace testsupport
