// input_key_thrd.h - the "Keyboard" thread: single keys from standard input
// change the signal parameters or become command events.
#pragma once

struct shared_data;

// The thread body; arg is the shared_data. Returns null.
void *input_keyboard_thread(void *arg);

// Acts on one key: parameter keys change sd's parameters under its mutex and
// print them; command keys queue their event. Returns false for the keys that
// end the thread ("q" and NUL).
bool handle_key(shared_data *sd, int key);
