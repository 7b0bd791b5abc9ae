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
  // Set by send_message (control thread only) when vorix left a frame
  // waiting for room until the time-out; cleared when a frame goes out.
  bool out_stalled = false;
};

// Reads and sets sd->quit under sd->mutex; for all three threads.
bool quit_requested(shared_data *sd);
void set_quit(shared_data *sd);
