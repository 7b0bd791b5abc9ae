// utils.h - terminal raw mode, parameter clamping and printing, and the
// fatal assertion of the control application.
#pragma once

#include "messages.h"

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

// Limits and steps of the signal parameters.
inline constexpr double HEART_RATE_MIN = 10.0;
inline constexpr double HEART_RATE_MAX = 200.0;
inline constexpr double LOW_FREQ_MIN = 0.1;
inline constexpr double LOW_FREQ_MAX = 0.5;
inline constexpr double HIGH_FREQ_MIN = 0.25;
inline constexpr double HIGH_FREQ_MAX = 1.0;
inline constexpr double FREQ_RATIO_MIN = 0.0;
inline constexpr double FREQ_RATIO_MAX = 1.0;
inline constexpr signal_param DEFAULT_SIGNAL_PARAM = {60.0, 0.1, 0.25, 0.5};
