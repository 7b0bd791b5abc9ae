// shared_data.cpp - the quit flag, read and set under the shared mutex.
#include "shared_data.h"

bool quit_requested(shared_data *sd) {
  pthread_mutex_lock(&sd->mutex);
  const bool quit = sd->quit != 0;
  pthread_mutex_unlock(&sd->mutex);
  return quit;
}

void set_quit(shared_data *sd) {
  pthread_mutex_lock(&sd->mutex);
  sd->quit = 1;
  pthread_mutex_unlock(&sd->mutex);
}
