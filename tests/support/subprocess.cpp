// subprocess.cpp - child processes and scratch directories for tests.
#include "subprocess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Read by the constructor to copy the parent's environment into the child.
extern char **environ;

namespace testsupport {

// Each env entry "NAME=value" replaces any inherited NAME. An entry with no '=' only removes it:
// {"DISPLAY"} drops DISPLAY, and {"A=1"} overrides A.
Subprocess::Subprocess(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                       int stdin_fd) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    std::abort();
  }
  // Build the child's environment before fork: only async-signal-safe calls after it.
  std::vector<std::string> envs;
  for (char **e = environ; *e != nullptr; ++e) {
    envs.emplace_back(*e);
  }
  for (const std::string &entry : env) {
    const auto eq = entry.find('=');
    const std::string name = entry.substr(0, eq);
    // Matching on name plus '=' keeps "A" from removing "AB=...".
    std::erase_if(
        envs, [&](const std::string &s) { return s.compare(0, name.size() + 1, name + "=") == 0; });
    if (eq != std::string::npos) {
      envs.push_back(entry);
    }
  }
  std::vector<char *> cenv, cargv;
  for (auto &s : envs) {
    cenv.push_back(s.data());
  }
  cenv.push_back(nullptr);
  // The copy gives non-const char pointers that stay valid until execve.
  std::vector<std::string> args = argv;
  for (auto &s : args) {
    cargv.push_back(s.data());
  }
  cargv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    if (stdin_fd == kClosedStdin) {
      close(0);
    } else {
      dup2(stdin_fd >= 0 ? stdin_fd : in[0], 0);
    }
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child keeps only 0, 1 and 2. Without this, a copy of in[1] held open in the child would
    // stop it from ever seeing end of input on its stdin.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      close(fd);
    }
    execve(cargv[0], cargv.data(), cenv.data());
    // 127 is the status the parent sees when execve fails.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  // When stdin is not the pipe, the write end is dropped, so write_stdin does nothing.
  if (stdin_fd >= 0 || stdin_fd == kClosedStdin) {
    close(in_);
    in_ = -1;
  }
  out_ = out[0];
  err_ = err[0];
  // Non-blocking, so the read loops in pump stop once a pipe is empty instead of hanging.
  fcntl(out_, F_SETFL, O_NONBLOCK);
  fcntl(err_, F_SETFL, O_NONBLOCK);
  // SIGPIPE is ignored for the whole test process, so a write to a child that has exited fails
  // with an error instead of killing the test.
  signal(SIGPIPE, SIG_IGN);
}

Subprocess::~Subprocess() {
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_, err_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

// Loops over partial writes and retries on EINTR. Any other failure, such as EPIPE after the child
// exits, silently abandons the rest.
void Subprocess::write_stdin(const std::string &bytes) {
  if (in_ < 0) {
    return;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    done += static_cast<size_t>(n);
  }
}

void Subprocess::close_stdin() {
  if (in_ >= 0) {
    close(in_);
    in_ = -1;
  }
}

// Waits up to timeout_ms for either pipe. Once either is ready it drains both until read stops
// returning data.
void Subprocess::pump(int timeout_ms) {
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) <= 0) {
    return;
  }
  char buf[4096];
  for (int i = 0; i < 2; ++i) {
    std::string &dst = i == 0 ? out_buf_ : err_buf_;
    ssize_t n;
    while ((n = ::read(fds[i].fd, buf, sizeof buf)) > 0) {
      dst.append(buf, static_cast<size_t>(n));
    }
  }
}

// Reaps without blocking and records the exit code, or 128 plus the signal number. It then
// collects what is left in the pipes.
bool Subprocess::running() {
  if (reaped_) {
    return false;
  }
  int st = 0;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    reaped_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    pump(0);
    pump(0);
    return false;
  }
  return true;
}

// After the deadline the child is killed and the status is -1. The final pump picks up output
// written just before exit.
int Subprocess::wait(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (running()) {
    if (std::chrono::steady_clock::now() > end) {
      kill_with(SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
      status_ = -1;
      break;
    }
    pump(20);
  }
  pump(0);
  return status_;
}

void Subprocess::kill_with(int sig) {
  if (!reaped_) {
    ::kill(pid_, sig);
  }
}

std::string Subprocess::out() {
  pump(0);
  return out_buf_;
}

std::string Subprocess::err() {
  pump(0);
  return err_buf_;
}

// The buffer is searched before pumping, so text already collected returns at once.
bool Subprocess::wait_for_err(const std::string &text, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (err_buf_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    pump(20);
  }
  return true;
}

bool Subprocess::wait_for_out(const std::string &text, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (out_buf_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    pump(20);
  }
  return true;
}

size_t Subprocess::wait_for_err_from(const std::string &text, size_t from,
                                     std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const size_t at = err_buf_.find(text, from);
    if (at != std::string::npos || std::chrono::steady_clock::now() > end) {
      return at;
    }
    // Only the new bytes can complete a match that was not there.
    from = err_buf_.size() >= text.size() ? std::max(from, err_buf_.size() - text.size()) : from;
    pump(20);
  }
}

// Clears both buffers, so offsets that callers kept from earlier no longer refer to the same text.
void Subprocess::drop_output() {
  pump(0);
  out_buf_.clear();
  err_buf_.clear();
}

// Recounts over the whole buffer on every pass.
bool Subprocess::wait_for_err_count(const std::string &text, int n,
                                    std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (count_of(err_buf_, text) < n) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    pump(20);
  }
  return true;
}

TempDir::TempDir() {
  std::string tmpl = "/tmp/vessik-test-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    std::abort();
  }
  path_ = tmpl;
}

// The error_code form keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Counts matches that do not overlap: needle "aa" in "aaaa" gives 2, and in "aaa" gives 1.
int count_of(const std::string &hay, const std::string &needle) {
  int n = 0;
  for (size_t pos = hay.find(needle); pos != std::string::npos;
       pos = hay.find(needle, pos + needle.size())) {
    ++n;
  }
  return n;
}

} // namespace testsupport
