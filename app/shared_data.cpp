// shared_data.cpp - the quit flag, read and set under the shared mutex.
#include "shared_data.h"

#include <fcntl.h>
#include <unistd.h>

bool quit_requested(shared_data *sd) {
  pthread_mutex_lock(&sd->mutex);
  const bool quit = sd->quit != 0;
  pthread_mutex_unlock(&sd->mutex);
  return quit;
}

void set_quit(shared_data *sd) {
  pthread_mutex_lock(&sd->mutex);
  sd->quit = 1;
  const int wake = sd->quit_wake[1];
  pthread_mutex_unlock(&sd->mutex);
  if (wake >= 0) {
    const char b = 1;
    // A full pipe is already readable, which is all a waiter needs.
    [[maybe_unused]] const ssize_t n = write(wake, &b, 1);
  }
}

bool quit_wake_open(shared_data *sd) {
  int fds[2];
  if (pipe(fds) != 0) {
    return false;
  }
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  pthread_mutex_lock(&sd->mutex);
  sd->quit_wake[0] = fds[0];
  sd->quit_wake[1] = fds[1];
  pthread_mutex_unlock(&sd->mutex);
  return true;
}

void quit_wake_close(shared_data *sd) {
  pthread_mutex_lock(&sd->mutex);
  for (int &fd : sd->quit_wake) {
    if (fd >= 0) {
      close(fd);
      fd = -1;
    }
  }
  pthread_mutex_unlock(&sd->mutex);
}
