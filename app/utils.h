// utils.h - terminal raw mode, parameter clamping and printing, and the
// fatal assertion of the control application.
#pragma once

#include "signal_param.h"

#include <cstddef>
#include <cstdint>
#include <string>

// 0: save the settings of standard input and switch it to raw mode (output
// post-processing stays on); any other value: put the saved settings back.
// Returns the result of the final set call. The first switch to raw mode also
// arranges that the settings come back on exit() and on SIGTERM, SIGHUP,
// SIGINT and SIGQUIT.
int call_termios(int reset);

// Clamps *v to low .. high in place.
void limit_value(double *v, double low, double high);

// Prints the four parameters as one INFO line on standard error.
void print_signal_param(const signal_param *p);

// The bytes as text safe for a terminal: printable ASCII stays, every other
// byte (and the backslash) becomes \xNN, so no byte from the peer can act on
// the terminal.
std::string printable_bytes(const uint8_t *bytes, size_t len);

// Ends the process with status 255 and a message naming the place when cond
// is false.
void my_assert(bool cond, const char *fcname, int line, const char *fname);
