// shared_data.h - the one record the control thread shares with the
// "Keyboard" and "Pipe In" threads, and the quit flag's two accessors.
#pragma once

#include "signal_param.h"

#include <pthread.h>

// One instance, owned by main and handed to both worker threads. `mutex`
// guards `quit`, the signal parameters and every frame written to `fd_out`;
// it is never held together with the event queue's lock.
struct shared_data {
  unsigned char quit = 0;
  int fd_in = -1;
  int fd_out = -1;
  ::signal_param signal_param = DEFAULT_SIGNAL_PARAM;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  // The path of fd_in, so the receiver can reopen it when the peer restarts.
  const char *path_in = nullptr;
  // A pipe that set_quit writes to, so a thread waiting in poll for its own
  // input can wait on the quit too instead of waking up to look at the flag;
  // -1 until quit_wake_open.
  int quit_wake[2] = {-1, -1};
};

// Makes sd->quit_wake; false (and the ends stay -1) when no pipe can be made.
bool quit_wake_open(shared_data *sd);
void quit_wake_close(shared_data *sd);

// Reads and sets sd->quit under sd->mutex; for all three threads.
bool quit_requested(shared_data *sd);
void set_quit(shared_data *sd);
